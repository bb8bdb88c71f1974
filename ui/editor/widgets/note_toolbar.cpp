/*
 * Builds one button per row of a fixed table and turns each click into a NoteTool value. The
 * enum's number is the index into kTools, m_buttons and m_active alike, so their order must agree.
 * A click only emits pressed; whether a button looks active follows from setStates, whose flags
 * meet the colours of setPalette in paintButtons.
 */
#include "ui/editor/widgets/note_toolbar.h"

#include "ui/look/widgets/symbols.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace nivora {

namespace {

struct ToolSpec {
    const char* text;
    const char* symbol;
};

// Row 2 is bold because NoteTool::Bold is 2. A new tool needs its enum value, its row and a higher
// kNoteToolCount together; a missing row would leave null texts.
constexpr ToolSpec kTools[kNoteToolCount] = {
    {"元に戻す", "undo-2"},
    {"やり直す", "redo-2"},
    {"太字", "bold"},
    {"斜体", "italic"},
    {"コード文字", "code"},
    {"見出し1", "heading-1"},
    {"見出し2", "heading-2"},
    {"箇条書き", "list"},
    {"番号付きリスト", "list-ordered"},
    {"コードブロック", "square-code"},
    {"ノードへのリンク", "link-2"},
    {"外部リンクを設定", "external-link"},
    {"ページ内リンクIDを設定", "hash"},
};

} // namespace

NoteToolbar::NoteToolbar(const Translate& translate, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("noteToolbar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    for (int i = 0; i < kNoteToolCount; ++i) {
        auto* button = new QToolButton(this);
        const QString text = translate(QString::fromUtf8(kTools[i].text));
        button->setToolTip(text);
        button->setAccessibleName(text);
        button->setAutoRaise(true);
        button->setIconSize(QSize(16, 16));
        button->setFixedSize(28, 28);
        // The body keeps the focus; the pane hands it back after the press.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, [this, i] { emit pressed(NoteTool(i)); });
        m_buttons[std::size_t(i)] = button;
        row->addWidget(button);
        if (NoteTool(i) == NoteTool::Redo) {
            auto* separator = new QFrame(this);
            separator->setObjectName(QStringLiteral("noteToolSeparator"));
            separator->setFixedSize(1, 18);
            row->addSpacing(4);
            row->addWidget(separator);
            row->addSpacing(4);
        }
    }
}

// The palette is kept by address for later repaints, so it must outlive the toolbar. The active
// rule follows the hover rule and equals it in weight, so an active button keeps its accent wash
// under the mouse. Alpha 38 turns #2563eb into #262563eb.
void NoteToolbar::setPalette(const Palette& palette, const QColor& accent)
{
    m_palette = &palette;
    m_accent = accent;
    setStyleSheet(QStringLiteral("#noteToolSeparator { background: %1; }"
                                 "QToolButton { border: none; border-radius: 6px; }"
                                 "QToolButton:hover { background: %2; }"
                                 "QToolButton[active=\"true\"] { background: %3; }")
                      .arg(palette.line.name(), palette.lineSoft.name(),
                           QColor(accent.red(), accent.green(), accent.blue(), 38).name(QColor::HexArgb)));
    paintButtons();
}

void NoteToolbar::setStates(bool enabled, const std::array<bool, kNoteToolCount>& active)
{
    // Compared before anything is overwritten. Button 0 answers for all, as they are enabled and
    // disabled together; equal states skip the repaint.
    const bool changed = active != m_active || (m_buttons[0] && m_buttons[0]->isEnabled() != enabled);
    m_active = active;
    for (QToolButton* button : m_buttons) button->setEnabled(enabled);
    if (changed) paintButtons();
}

void NoteToolbar::paintButtons()
{
    if (!m_palette) return;
    for (int i = 0; i < kNoteToolCount; ++i) {
        QToolButton* button = m_buttons[std::size_t(i)];
        const bool active = m_active[std::size_t(i)];
        button->setIcon(symbolIcon(QString::fromUtf8(kTools[i].symbol), active ? m_accent : m_palette->muted));
        // The style sheet's active selector is evaluated when a widget is polished, so a changed
        // property shows only after unpolish and polish.
        button->setProperty("active", active);
        button->style()->unpolish(button);
        button->style()->polish(button);
    }
}

} // namespace nivora
