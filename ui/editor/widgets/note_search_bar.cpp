/*
 * Keeps one search over the document and mirrors it in a text field, a counter and two arrow
 * buttons. Typing, Enter, the buttons, a handed-over text and a document change alter m_search
 * first and then go through refresh, which rereads its state and emits matchesChanged. The flag
 * passed along is false for recompute, so editing the note does not pull the view to a match.
 */
#include "ui/editor/widgets/note_search_bar.h"

#include "ui/look/widgets/symbols.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace nivora {

NoteSearchBar::NoteSearchBar(const QTextDocument& document, Translate translate, QWidget* parent)
    : QWidget(parent), m_search(document), m_translate(std::move(translate))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("noteSearchField"));
    const QString name = m_translate(QStringLiteral("このページを検索"));
    m_field->setPlaceholderText(name);
    m_field->setAccessibleName(name);
    m_field->setClearButtonEnabled(true);
    m_field->setMinimumWidth(150);
    m_field->installEventFilter(this);
    row->addWidget(m_field, 1);
    m_counter = new QLabel(this);
    m_counter->setObjectName(QStringLiteral("noteSearchCounter"));
    row->addWidget(m_counter);
    const auto makeButton = [this, row](const char* source) {
        auto* button = new QToolButton(this);
        const QString text = m_translate(QString::fromUtf8(source));
        button->setToolTip(text);
        button->setAccessibleName(text);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        row->addWidget(button);
        return button;
    };
    m_previous = makeButton("前の検索結果");
    m_next = makeButton("次の検索結果");
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text == m_search.query()) return;
        m_search.setQuery(text);
        refresh(true);
    });
    connect(m_previous, &QToolButton::clicked, this, [this] {
        if (m_search.previous()) refresh(true);
    });
    connect(m_next, &QToolButton::clicked, this, [this] {
        if (m_search.next()) refresh(true);
    });
    refresh(false);
}

void NoteSearchBar::setPalette(const Palette& palette)
{
    m_previous->setIcon(symbolIcon(QStringLiteral("chevron-up"), palette.muted));
    m_next->setIcon(symbolIcon(QStringLiteral("chevron-down"), palette.muted));
    m_counter->setStyleSheet(QStringLiteral("color: %1;").arg(palette.muted.name()));
}

void NoteSearchBar::recompute()
{
    m_search.recompute();
    refresh(false);
}

// Sets the query on m_search directly, not through the field, and asks for scrolling even when the
// field already holds the text.
void NoteSearchBar::receive(const QString& text)
{
    m_search.receiveEditorSearch(text);
    if (m_field->text() != text) {
        // Without the blocker, textChanged could run the typing path as well, and listeners would
        // hear of one hand-over twice.
        const QSignalBlocker quiet(m_field);
        m_field->setText(text);
    }
    refresh(true);
}

// An empty counter text hides the label and is not sent through the translation. The signal comes
// last, so listeners find the widgets up to date.
void NoteSearchBar::refresh(bool scroll)
{
    const QString counter = m_search.counterText();
    m_counter->setText(counter.isEmpty() ? QString() : m_translate(counter));
    m_counter->setVisible(!counter.isEmpty());
    const bool navigation = m_search.showsNavigation();
    m_previous->setVisible(navigation);
    m_next->setVisible(navigation);
    emit matchesChanged(scroll);
}

bool NoteSearchBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_field || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        const bool moved = key->modifiers().testFlag(Qt::ShiftModifier) ? m_search.previous() : m_search.next();
        if (moved) refresh(true);
        // Consumed even when nothing moved, so the field does not handle Enter as well.
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        // Clearing emits textChanged, which sets the empty query and refreshes; in an already
        // empty field nothing is emitted, yet the key is still consumed.
        m_field->clear();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace nivora
