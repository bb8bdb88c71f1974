#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace nivora {

class WindowView;

// The window-wide key handler, installed once on the application for the window's lifetime:
// it sees every key press inside the window before the focused widget does, runs the
// window's Control shortcuts and keeps them from the widget. It also keeps the platform's
// own context menu from text fields outside the note pane (the program's own menus stay).
class WindowKeys : public QObject {
    Q_OBJECT

public:
    // `window` is the top-level widget whose events count; `view` runs the shortcuts.
    WindowKeys(QWidget* window, WindowView* view);
    ~WindowKeys() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool inWindow(QObject* object) const;

    QPointer<QWidget> m_window;
    QPointer<WindowView> m_view;
};

} // namespace nivora
