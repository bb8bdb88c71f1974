/*
 * Carries the behaviour the header menus share: it makes translated, coloured rows, fits the panel
 * under its button and walks the focus through the entries. openBelow() stores the button in
 * m_anchor, and place() does nothing without it. Changes of content and of the window's size both
 * go through contentChanged() to place(), which works out the geometry afresh. Rows are found by
 * searching the child widgets, not kept in a list, so rows nested deeper are re-coloured,
 * re-labelled and focused too.
 */
#include "ui/shell/widgets/menus/header_menu.h"

#include "ui/shell/widgets/menus/menu_entry.h"
#include "ui/shell/widgets/menus/menu_label.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace nivora {

namespace {

constexpr int kGapBelowButton = 4;
constexpr int kWindowMargin = 8;

} // namespace

HeaderMenu::HeaderMenu(QWidget* window) : PopupFrame(window)
{
    Q_ASSERT(window);
    // Clicks and wheel turns on the panel must not reach what lies under it.
    setAttribute(Qt::WA_NoMousePropagation);
    // Without this the panel would appear together with the window, as child widgets not hidden
    // explicitly do.
    hide();
    window->installEventFilter(this);
}

void HeaderMenu::setPalette(const Palette& palette)
{
    PopupFrame::setPalette(palette);
    for (MenuEntry* entry : findChildren<MenuEntry*>()) entry->setColors(palette);
    for (MenuLabel* label : findChildren<MenuLabel*>()) label->setColors(palette);
    paletteChanged();
}

void HeaderMenu::openBelow(QWidget* button)
{
    m_anchor = button;
    // Called directly, as contentChanged() passes over a panel that is not visible yet.
    place();
    show();
    raise();
}

void HeaderMenu::focusFirstEntry()
{
    moveFocus(+1);
}

// Without a source the entry starts with no text and relabelFromSources() leaves its text alone;
// the caller sets it, as for file names.
MenuEntry* HeaderMenu::makeEntry(QWidget* parent, const char* source)
{
    auto* entry = new MenuEntry(framePalette(), parent);
    if (source) {
        entry->setSource(source);
        entry->setText(translated(source));
    }
    return entry;
}

MenuLabel* HeaderMenu::makeDivider(QWidget* parent, const char* source)
{
    auto* label = new MenuLabel(MenuLabel::Kind::Divider, framePalette(), parent);
    label->setSource(source);
    label->setText(translated(source));
    return label;
}

MenuLabel* HeaderMenu::makeNote(QWidget* parent, const char* source)
{
    auto* label = new MenuLabel(MenuLabel::Kind::Note, framePalette(), parent);
    label->setSource(source);
    label->setText(translated(source));
    return label;
}

MenuEntry* HeaderMenu::addEntry(const char* source, const QString& symbol)
{
    MenuEntry* entry = makeEntry(this, source);
    entry->setSymbol(symbol);
    contentLayout()->addWidget(entry);
    return entry;
}

MenuLabel* HeaderMenu::addDivider(const char* source)
{
    MenuLabel* label = makeDivider(this, source);
    contentLayout()->addWidget(label);
    return label;
}

QString HeaderMenu::translated(const char* source) const
{
    const QString text = QString::fromUtf8(source);
    return m_translate ? m_translate(text) : text;
}

void HeaderMenu::relabelFromSources()
{
    for (MenuEntry* entry : findChildren<MenuEntry*>()) {
        if (!entry->source().isEmpty()) entry->setText(translated(entry->source().constData()));
        if (!entry->toolTipSource().isEmpty()) entry->setToolTip(translated(entry->toolTipSource().constData()));
    }
    for (MenuLabel* label : findChildren<MenuLabel*>())
        if (!label->source().isEmpty()) label->setText(translated(label->source().constData()));
    contentChanged();
}

void HeaderMenu::choose(const std::function<void()>& action)
{
    emit closeRequested();
    action();
}

void HeaderMenu::setCardWidthRange(int minimum, int maximum)
{
    // The widget is wider than the visible card: with side shadows of 12 each, a range of 180 to
    // 320 becomes 204 to 344.
    const QMargins shadow = shadowMargins();
    setMinimumWidth(minimum + shadow.left() + shadow.right());
    setMaximumWidth(maximum + shadow.left() + shadow.right());
}

void HeaderMenu::contentChanged()
{
    if (isVisible() && m_anchor) place();
}

void HeaderMenu::place()
{
    QWidget* window = parentWidget();
    if (!m_anchor || !window) return;
    const QMargins shadow = shadowMargins();
    const QPoint below = m_anchor->mapTo(window, QPoint(0, m_anchor->height() + kGapBelowButton));

    // Applies pending layout changes now, so the size hints below count rows just added or
    // removed.
    layout()->activate();
    const QSize wanted = sizeHint().expandedTo(minimumSizeHint()).expandedTo(minimumSize()).boundedTo(maximumSize());
    const int cardWidth = wanted.width() - shadow.left() - shadow.right();
    int cardLeft = below.x();
    // Example: in a window 1000 wide, a card of 240 under a button at 900 would end at 1140, past
    // 992; if the button is 80 wide, the card moves to 740 and both right edges meet at 980.
    if (cardLeft + cardWidth > window->width() - kWindowMargin) cardLeft = below.x() + m_anchor->width() - cardWidth;
    cardLeft = std::max(0, cardLeft);

    // A long list scrolls inside the panel rather than running off the window's bottom.
    const int roomBelow = window->height() - kWindowMargin - below.y() + shadow.top() + shadow.bottom();
    // The layout's minimum height wins over the room below, so a very low window does not squash
    // the panel.
    const int height = std::max(minimumSizeHint().height(), std::min(wanted.height(), roomBelow));
    setGeometry(cardLeft - shadow.left(), below.y() - shadow.top(), wanted.width(), height);
}

void HeaderMenu::moveFocus(int step)
{
    QList<MenuEntry*> entries;
    for (MenuEntry* entry : findChildren<MenuEntry*>())
        if (entry->isVisibleTo(this) && entry->isEnabled()) entries.append(entry);
    if (entries.isEmpty()) return;
    // Child order is not display order; sorting by y and then x makes Down follow what is seen and
    // go left to right through buttons in one line.
    std::stable_sort(entries.begin(), entries.end(), [this](MenuEntry* a, MenuEntry* b) {
        const QPoint pa = a->mapTo(this, QPoint(0, 0));
        const QPoint pb = b->mapTo(this, QPoint(0, 0));
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });

    // This is -1 when no listed entry has the focus: Down then starts at the first and Up at the
    // last. Otherwise the step wraps; with 5 entries, Up from 0 gives (0 - 1 + 5) % 5 = 4.
    const qsizetype current = entries.indexOf(qobject_cast<MenuEntry*>(window()->focusWidget()));
    qsizetype next = 0;
    if (current >= 0)
        next = (current + step + entries.size()) % entries.size();
    else if (step < 0)
        next = entries.size() - 1;
    MenuEntry* target = entries.at(next);
    target->setFocus(Qt::TabFocusReason);
    // An entry inside a scroll area may be out of view, so the nearest such area is scrolled to
    // it.
    for (QWidget* up = target->parentWidget(); up && up != this; up = up->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
            scroll->ensureWidgetVisible(target, 0, 0);
            break;
        }
    }
}

bool HeaderMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) contentChanged();
    return PopupFrame::eventFilter(watched, event);
}

void HeaderMenu::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) {
        moveFocus(event->key() == Qt::Key_Down ? +1 : -1);
        event->accept();
        return;
    }
    PopupFrame::keyPressEvent(event);
}

void HeaderMenu::contextMenuEvent(QContextMenuEvent* event)
{
    // Only the program's own menus appear on a right click.
    event->accept();
}

} // namespace nivora
