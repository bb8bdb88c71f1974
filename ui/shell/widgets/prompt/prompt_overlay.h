#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace nivora {

class PromptCard;

struct PromptButton {
    QString text;
    std::function<void()> action;
};

// What a prompt shows. The first button acts (Enter); the last one cancels (Escape).
struct PromptContent {
    QString title;
    QString message;
    QString symbol; // lucide icon name, e.g. "triangle-alert"
    std::vector<PromptButton> buttons;
};

// A modal prompt drawn inside the window: a dimmed backdrop over the whole host with a centred
// card. While it is shown, pointer input aimed at the host's other widgets is swallowed, window
// shortcuts do not fire, and keyboard focus stays on the card's buttons.
//
// The overlay never closes itself: a button's action decides (a failed save keeps it open). An
// action may call closePrompt() or showPrompt() from inside; the clicked button outlives the call.
class PromptOverlay : public QWidget {
    Q_OBJECT
public:
    explicit PromptOverlay(QWidget* host);

    // Shows the prompt (or replaces the shown one's content), raises it and focuses the acting
    // button. shown() is emitted only when it was not already showing.
    void showPrompt(const PromptContent& content);
    // Hides the prompt and gives the focus back to where it was; clears busy. Emits closed() when
    // it was showing.
    void closePrompt();
    bool isShowing() const { return m_showing; }

    // While busy every button is disabled and Enter and Escape do nothing.
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

    // The card follows the colour mode.
    void setColors(const QColor& sheet, const QColor& ink, const QColor& muted, const QColor& line);

    QWidget* card() const;
    // The current content's buttons, in order.
    QList<QAbstractButton*> buttons() const;

signals:
    void shown();
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void trigger(int index);
    void followHost();
    void layoutCard();
    void keepFocusInside(QWidget* now);
    void focusInside();
    int focusedButtonIndex() const;

    QWidget* m_host = nullptr;
    PromptCard* m_card = nullptr;
    std::vector<std::function<void()>> m_actions;
    bool m_showing = false;
    bool m_busy = false;
    QPointer<QWidget> m_focusBefore;
    QPointer<QWidget> m_lastFocused;
};

} // namespace nivora
