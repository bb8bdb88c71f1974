/*
 * Shows tags as clickable chips in front of an entry field and reports wished changes without
 * applying them. A click on a chip or Enter copies m_tags, edits the copy and emits tagsChanged;
 * the chips change only when setTags brings a new list. Colours arrive separately through
 * setPalette, and styleChips joins both, so the two setters work in either order.
 */
#include "ui/editor/widgets/note_tags_row.h"

#include "ui/editor/note_node_edits.h"
#include "ui/look/widgets/symbols.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace nivora {

NoteTagsRow::NoteTagsRow(Translate translate, QWidget* parent) : QWidget(parent), m_translate(std::move(translate))
{
    setObjectName(QStringLiteral("noteTagsRow"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(6);
    m_symbol = new QLabel(this);
    m_symbol->setFixedSize(16, 16);
    m_row->addWidget(m_symbol);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("noteTagField"));
    m_field->setMaxLength(kTagMaxLength);
    m_field->setFrame(false);
    m_field->setMinimumWidth(140);
    m_field->installEventFilter(this);
    m_row->addWidget(m_field);
    m_row->addStretch(1);
}

void NoteTagsRow::setTags(const std::vector<std::string>& tags, bool locked)
{
    // A call that merely changes the lock keeps the chips.
    if (tags != m_tags || m_chips.empty() != tags.empty()) {
        // Not deleted at once: a chip's own click may have led here through tagsChanged, with its
        // handler still running.
        for (QToolButton* chip : m_chips) chip->deleteLater();
        m_chips.clear();
        m_tags = tags;
        for (std::size_t i = 0; i < tags.size(); ++i) {
            const QString tag = QString::fromStdString(tags[i]);
            auto* chip = new QToolButton(this);
            chip->setObjectName(QStringLiteral("noteTagChip"));
            chip->setText(QStringLiteral("#") + tag);
            chip->setToolTip(tag + QLatin1Char(' ') + m_translate(QStringLiteral("を外す")));
            chip->setAccessibleName(chip->toolTip());
            chip->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            // Mirrors the button so that the cross stands to the right of the text.
            chip->setLayoutDirection(Qt::RightToLeft);
            chip->setIconSize(QSize(11, 11));
            chip->setFocusPolicy(Qt::NoFocus);
            connect(chip, &QToolButton::clicked, this, [this, i] {
                // m_tags stays as it is: were it changed here, setTags could find the new list
                // equal and keep the old chips.
                std::vector<std::string> next = m_tags;
                if (i < next.size()) next.erase(next.begin() + std::ptrdiff_t(i));
                emit tagsChanged(next);
            });
            // Index 0 is the symbol, so tags a and b go to 1 and 2 and push the field behind them.
            m_row->insertWidget(int(i) + 1, chip);
            m_chips.push_back(chip);
        }
        styleChips();
    }
    m_tags = tags;
    for (QToolButton* chip : m_chips) chip->setEnabled(!locked);
    m_field->setEnabled(!locked);
    m_field->setPlaceholderText(
        m_translate(tags.empty() ? QStringLiteral("タグを追加して整理") : QStringLiteral("タグを追加")));
}

// Keeps only the palette's address, which later setTags calls read again, so the palette must
// outlive the row.
void NoteTagsRow::setPalette(const Palette& palette, const QColor& accent)
{
    m_palette = &palette;
    m_accent = accent;
    m_symbol->setPixmap(symbolPixmap(QStringLiteral("tag"), palette.muted, QSize(16, 16), devicePixelRatioF()));
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; }").arg(palette.ink.name()));
    styleChips();
}

void NoteTagsRow::styleChips()
{
    if (!m_palette) return;
    // An alpha of 30 out of 255 gives a faint tint; HexArgb keeps it in the name, so #2563eb
    // becomes #1e2563eb.
    const QColor wash(m_accent.red(), m_accent.green(), m_accent.blue(), 30);
    for (QToolButton* chip : m_chips) {
        chip->setIcon(symbolIcon(QStringLiteral("x"), m_accent));
        chip->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: %2; border: none; border-radius: 10px;"
                                           " padding: 2px 8px; }")
                                .arg(m_accent.name(), wash.name(QColor::HexArgb)));
    }
}

bool NoteTagsRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_field || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
        m_field->clear();
        return true;
    }
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return QWidget::eventFilter(watched, event);
    // Read before the field is cleared. Without a value only the clearing remains, and no signal
    // goes out.
    const std::optional<std::string> tag = tagToAdd(m_field->text(), m_tags);
    m_field->clear();
    if (tag) {
        std::vector<std::string> next = m_tags;
        next.push_back(*tag);
        emit tagsChanged(next);
    }
    return true;
}

} // namespace nivora
