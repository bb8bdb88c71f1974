/*
 * Shows six labels whose texts statusTexts() builds from the workspace state. Each connected state
 * signal leads to the same refresh(), which rereads the state and keeps only the note totals
 * between calls. Colours and narrow mode come in through their own setters and leave the texts
 * alone.
 */
#include "ui/shell/widgets/window/status_line.h"

#include "ui/shell/status_texts.h"
#include "ui/look/widgets/fonts.h"
#include "ui/shell/workspace_state.h"

#include <QHBoxLayout>
#include <QLabel>

namespace nivora {

StatusLine::StatusLine(WorkspaceState& state, QLocale numbers, QWidget* parent)
    : QWidget(parent), m_state(state), m_numbers(std::move(numbers))
{
    setObjectName(QStringLiteral("statusLine"));
    // Without this attribute a QWidget subclass does not paint the background and border that
    // setPalette() puts in the style sheet.
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(25);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(18, 1, 18, 0);
    row->setSpacing(18);
    for (int i = 0; i < 6; ++i) {
        m_items[i] = new QLabel(this);
        m_items[i]->setFont(interfaceFont(9.5));
        // A narrow window clips the figures rather than growing past the screen.
        m_items[i]->setMinimumWidth(1);
        // The stretch before the last label pushes it to the right edge, apart from the other
        // five.
        if (i == 5) row->addStretch(1);
        row->addWidget(m_items[i]);
    }
    m_items[4]->setObjectName(QStringLiteral("statusEncryption"));
    // The path may be long; it gives way first.
    m_items[3]->setMaximumWidth(480);

    const auto update = [this] { refresh(); };
    connect(&state, &WorkspaceState::workspaceReplaced, this, update);
    connect(&state, &WorkspaceState::tabsChanged, this, update);
    connect(&state, &WorkspaceState::activeProjectChanged, this, update);
    connect(&state, &WorkspaceState::nodesChanged, this, update);
    connect(&state, &WorkspaceState::noteChanged, this, update);
    connect(&state, &WorkspaceState::selectionChanged, this, update);
    connect(&state, &WorkspaceState::cursorMetricsChanged, this, update);
    connect(&state, &WorkspaceState::languageChanged, this, update);
    refresh();
}

void StatusLine::refresh()
{
    const OutlineNode* selected = m_state.selectedNode();
    const void* body = selected ? static_cast<const void*>(&selected->bodyValue()) : nullptr;
    // The totals are counted again only when the selected body's address differs from the last
    // one; the pointer is compared, never read. With no selection at the first call both are null,
    // so the initial 0 characters and 1 line stand.
    if (body != m_countedBody) {
        const NoteTotals totals = selected ? noteTotals(selected->bodyValue()) : NoteTotals{};
        m_characters = totals.characters;
        m_lines = totals.lines;
        m_countedBody = body;
    }
    const StatusTexts texts = statusTexts(m_state.activeProject(), selected, NoteTotals{m_characters, m_lines},
                                          m_state.cursorMetrics(), m_numbers, m_state.translator());
    m_items[0]->setText(texts.nodes);
    m_items[1]->setText(texts.note);
    m_items[2]->setText(texts.selection);
    m_items[3]->setText(texts.path);
    // The label is at most 480 pixels wide, so the tooltip gives the path in full.
    m_items[3]->setToolTip(texts.path);
    m_items[4]->setText(texts.encryption);
    m_items[5]->setText(texts.hint);
}

// `index` must be 0 to 5, in the order refresh() fills the labels.
QString StatusLine::itemText(int index) const
{
    return m_items[index]->text();
}

void StatusLine::setNarrow(bool narrow)
{
    m_items[5]->setVisible(!narrow);
}

void StatusLine::setPalette(const Palette& palette)
{
    setStyleSheet(QStringLiteral("#statusLine { background: %1; border-top: 1px solid %2; }"
                                 "#statusLine QLabel { color: %3; background: transparent; }"
                                 "#statusLine QLabel#statusEncryption { color: #a66a3e; }")
                      .arg(palette.panel.name(), palette.line.name(), palette.muted.name()));
}

} // namespace nivora
