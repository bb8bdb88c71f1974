/*
 * Runs a modal prompt as a child widget covering its host. showPrompt hands the texts to the card
 * and keeps the actions in m_actions, matched to the buttons by index; clicks, Enter and Escape
 * all end in trigger, which decides whether an action may run. Two pointers steer the focus:
 * m_focusBefore is the host's widget to return to, m_lastFocused the prompt button to go back to.
 * The host's resize events lead through followHost to layoutCard, which centres the card.
 */
#include "ui/shell/widgets/prompt/prompt_overlay.h"

#include "ui/look/widgets/pointer_input.h"
#include "ui/shell/widgets/prompt/prompt_card.h"
#include "ui/shell/widgets/prompt/prompt_card_button.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace nivora {

namespace {

constexpr int kCardMaximumWidth = 680;
constexpr int kCardSideSpace = 36;

QColor backdropColour()
{
    return QColor::fromRgbF(10 / 255.0, 12 / 255.0, 16 / 255.0, 0.42);
}

} // namespace

PromptOverlay::PromptOverlay(QWidget* host) : QWidget(host), m_host(host), m_card(new PromptCard(this))
{
    Q_ASSERT(host);
    setObjectName(QStringLiteral("promptOverlay"));
    // Unhandled input would otherwise travel on to the host.
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::NoFocus);
    // An explicit hide keeps the overlay from appearing together with its host when that is shown.
    hide();
    host->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { keepFocusInside(now); });
    followHost();
}

QWidget* PromptOverlay::card() const
{
    return m_card;
}

QList<QAbstractButton*> PromptOverlay::buttons() const
{
    QList<QAbstractButton*> out;
    for (PromptCardButton* button : m_card->buttons()) out.append(button);
    return out;
}

void PromptOverlay::showPrompt(const PromptContent& content)
{
    const bool wasShowing = m_showing;
    // Recorded only when the prompt opens. When the content is replaced the focus is already
    // inside, and the place to return to must survive.
    if (!wasShowing) {
        QWidget* focused = window()->focusWidget();
        m_focusBefore = (focused && focused != this && !isAncestorOf(focused)) ? focused : nullptr;
    }

    QStringList texts;
    m_actions.clear();
    for (const PromptButton& button : content.buttons) {
        texts.append(button.text);
        m_actions.push_back(button.action);
    }
    // Set before the content changes, so that keepFocusInside already watches the focus moves that
    // swapping the buttons can cause.
    m_showing = true;
    m_lastFocused = nullptr;
    m_card->setContent(content.title, content.message, content.symbol, texts);
    const auto& cardButtons = m_card->buttons();
    for (std::size_t index = 0; index < cardButtons.size(); ++index) {
        // Busy carries over to replaced content: new buttons start disabled until setBusy(false).
        cardButtons[index]->setEnabled(!m_busy);
        connect(cardButtons[index], &QAbstractButton::clicked, this,
                [this, index] { trigger(static_cast<int>(index)); });
    }

    // The layout needs the new content, and the focus needs visible buttons, so this order
    // matters.
    followHost();
    show();
    raise();
    focusInside();
    if (!wasShowing) emit shown();
}

void PromptOverlay::closePrompt()
{
    if (!m_showing) return;
    // Cleared before hide(), because hiding moves the focus and keepFocusInside would otherwise
    // pull it back into the prompt.
    m_showing = false;
    m_busy = false;
    m_lastFocused = nullptr;
    hide();
    // The pointer turns null by itself if that widget was destroyed while the prompt was up.
    if (m_focusBefore && m_focusBefore->isVisible() && m_focusBefore->isEnabled())
        m_focusBefore->setFocus(Qt::OtherFocusReason);
    m_focusBefore = nullptr;
    // Emitted last, when the state is settled, so a slot may open the next prompt straight away.
    emit closed();
}

void PromptOverlay::setBusy(bool busy)
{
    if (busy == m_busy) return;
    m_busy = busy;
    if (busy) {
        // Park the focus on the card first: a disabled button would hand it to the next widget in
        // the window's chain, which may lie underneath.
        const int focused = focusedButtonIndex();
        // Remembered so that the end of busy returns to the same button and not to the first one.
        if (focused >= 0) m_lastFocused = m_card->buttons()[focused];
        if (m_showing) m_card->setFocus(Qt::OtherFocusReason);
    }
    // Enabling has to precede focusInside, which passes over disabled buttons.
    for (PromptCardButton* button : m_card->buttons()) button->setEnabled(!busy);
    if (!busy && m_showing) focusInside();
}

void PromptOverlay::setColors(const QColor& sheet, const QColor& ink, const QColor& muted, const QColor& line)
{
    m_card->setColors(sheet, ink, muted, line);
}

void PromptOverlay::trigger(int index)
{
    // Callers may pass an index that does not exist: with no buttons, Escape asks for -1 and Enter
    // for 0, and both are refused here.
    if (!m_showing || m_busy || index < 0 || index >= static_cast<int>(m_actions.size())) return;
    const auto& cardButtons = m_card->buttons();
    // The keys do not go through the button's own click handling, so its enabled state has to be
    // checked here.
    if (index >= static_cast<int>(cardButtons.size()) || !cardButtons[index]->isEnabled()) return;
    // A copy: the action may replace the content, and with it the function being run.
    const std::function<void()> action = m_actions[index];
    if (action) action();
}

// Answers -1 when no prompt button has the focus, for example while it is parked on the card.
// Asking the window for its focus widget also works while the window is inactive.
int PromptOverlay::focusedButtonIndex() const
{
    const QWidget* focused = window()->focusWidget();
    const auto& cardButtons = m_card->buttons();
    const auto found = std::find(cardButtons.begin(), cardButtons.end(), focused);
    return found == cardButtons.end() ? -1 : static_cast<int>(found - cardButtons.begin());
}

// Tries the last focused button, then the first one, and falls back to the card when neither can
// take the focus.
void PromptOverlay::focusInside()
{
    QWidget* target = m_card;
    const auto& cardButtons = m_card->buttons();
    if (m_lastFocused && m_lastFocused->isEnabled() && m_lastFocused->isVisible()) {
        target = m_lastFocused;
    } else if (!cardButtons.empty() && cardButtons.front()->isEnabled()) {
        target = cardButtons.front();
    }
    target->setFocus(Qt::OtherFocusReason);
}

void PromptOverlay::keepFocusInside(QWidget* now)
{
    // A null widget means the application has lost the focus altogether; there is nothing to pull
    // back.
    if (!m_showing || !now) return;
    if (now == m_card || m_card->isAncestorOf(now)) {
        // The card itself is not recorded, so parking the focus there during busy does not
        // overwrite the remembered button.
        if (qobject_cast<QAbstractButton*>(now)) m_lastFocused = now;
        return;
    }
    // Other windows (a file dialog a save opens, a message box) take the focus freely.
    if (now->window() != window()) return;
    focusInside();
}

void PromptOverlay::followHost()
{
    if (!m_host) return;
    setGeometry(m_host->rect());
    layoutCard();
}

void PromptOverlay::layoutCard()
{
    // A host 1000 wide gives a card of 680 at x = 160; one of 500 gives 464 at x = 18. Below 36
    // the width stays at 0.
    const int cardWidth = std::max(0, std::min(kCardMaximumWidth, width() - kCardSideSpace));
    const int cardHeight = m_card->fitToWidth(cardWidth);
    const int x = (width() - cardWidth) / 2;
    // A card taller than the host is pinned to the top, so its title stays in view and the
    // overflow is at the bottom.
    const int y = std::max(0, (height() - cardHeight) / 2);
    m_card->setGeometry(x, y, cardWidth, cardHeight);
}

bool PromptOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_host) {
        switch (event->type()) {
            case QEvent::Resize: followHost(); break;
            // A widget added to the host later would stack above the backdrop.
            case QEvent::ChildAdded:
                if (m_showing) raise();
                break;
            default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool PromptOverlay::event(QEvent* event)
{
    if (isPointerInput(event->type())) {
        event->accept();
        return true;
    }
    // Accepting the override turns a would-be window shortcut into a plain key press, which ends
    // here unused.
    if (event->type() == QEvent::ShortcutOverride && m_showing) {
        event->accept();
        return true;
    }
    // Either can change the height of the text without any resize that would lay the card out
    // again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) layoutCard();
    return QWidget::event(event);
}

void PromptOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), backdropColour());
}

void PromptOverlay::keyPressEvent(QKeyEvent* event)
{
    // Every key ends here, so nothing under the prompt reacts to typing.
    event->accept();
    if (event->isAutoRepeat()) return; // a held key must not confirm a follow-up prompt
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            const int focused = focusedButtonIndex();
            // With the focus on the card, Enter stands for the first button.
            trigger(focused >= 0 ? focused : 0);
            break;
        }
        // With a single button this is index 0, so Escape and Enter then run the same action.
        case Qt::Key_Escape: trigger(static_cast<int>(m_actions.size()) - 1); break;
        default: break;
    }
}

} // namespace nivora
