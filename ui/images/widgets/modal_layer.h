#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

namespace nivora {

// A modal layer drawn inside a window: it covers its host widget, follows its size, paints a
// backdrop and keeps pointer input, window shortcuts and keyboard focus from the widgets under
// it. A press on the backdrop outside contentRect() is reported; the owner decides what it means.
// A widget that covers the window as a modal layer without being a ModalLayer sets this
// property to true, so that the window's shortcuts leave the project under it alone.
inline constexpr const char* kModalLayerProperty = "nivoraModalLayer";

class ModalLayer : public QWidget {
    Q_OBJECT
public:
    explicit ModalLayer(QWidget* host, QColor backdrop);

    // Shows the layer above everything of the host and takes the focus.
    void open();
    // Hides it and hands the focus back to where it was.
    void dismiss();
    bool isOpen() const { return m_open; }

    void setBackdrop(const QColor& colour);

signals:
    void backdropPressed();
    void dismissed();

protected:
    // What is not backdrop, in the layer's coordinates; the whole layer by default.
    virtual QRect contentRect() const { return rect(); }
    virtual void hostResized() {}

    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void followHost();
    void keepFocusInside(QWidget* now);

    QWidget* m_host = nullptr;
    QColor m_backdrop;
    bool m_open = false;
    QPointer<QWidget> m_focusBefore;
};

} // namespace nivora
