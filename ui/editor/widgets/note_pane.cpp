/*
 * Shows one node's icon, title and note as plain text, read afresh from the workspace state. The
 * constructor builds the widgets, subscribes to the state's signals and loads once; after that
 * each relevant signal runs the same full load. The node is looked up by id every time, so no
 * pointer into the project outlives a load. Colours are applied separately, through a style sheet
 * keyed to the object names set in the constructor.
 */
#include "ui/editor/widgets/note_pane.h"

#include "ui/body/copy_out.h"
#include "ui/look/widgets/fonts.h"
#include "ui/shell/workspace_state.h"

#include <QLabel>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace nivora {

NotePane::NotePane(WorkspaceState& state, const std::string& nodeId, QWidget* parent)
    : QWidget(parent), m_state(state), m_nodeId(nodeId)
{
    setObjectName(QStringLiteral("notePane"));
    // A plain QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 22, 28, 18);
    column->setSpacing(12);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("noteTitle"));
    m_title->setFont(headingFont(22));
    m_title->setWordWrap(true);
    column->addWidget(m_title);
    m_body = new QTextBrowser(this);
    m_body->setObjectName(QStringLiteral("noteBody"));
    m_body->setFrameShape(QFrame::NoFrame);
    // A clicked link must not make the browser replace the note with the link's target.
    m_body->setOpenLinks(false);
    column->addWidget(m_body, 1);
    setFocusProxy(m_body);

    // The other signals reload unconditionally; this one names a node, so changes to other notes
    // are skipped.
    connect(&state, &WorkspaceState::noteChanged, this, [this](const std::string&, const std::string& id) {
        if (id == m_nodeId) load();
    });
    connect(&state, &WorkspaceState::nodesChanged, this, [this] { load(); });
    connect(&state, &WorkspaceState::contentRefreshRequested, this, [this] { load(); });
    connect(&state, &WorkspaceState::zoomChanged, this, [this] { load(); });
    load();
}

void NotePane::load()
{
    const OutlineNode* node = nullptr;
    for (const OutlineNode& candidate : m_state.activeProject().nodes)
        if (candidate.id == m_nodeId) node = &candidate;
    // If the node is gone from the active project, the pane keeps what it last showed.
    if (!node) return;
    QString title = QString::fromStdString(node->icon.value_or(std::string()));
    if (!title.isEmpty()) title += QLatin1Char(' ');
    m_title->setText(title + QString::fromStdString(node->title));
    // Zoom is a percentage: 150 gives a size of 21.
    m_body->setFont(interfaceFont(14.0 * m_state.workspace().zoom / 100.0));
    const boost::json::value& body = node->bodyValue();
    // The checks run in this order because as_object() and at() throw on a wrong type or a missing
    // key. A body of another shape shows as empty text.
    const boost::json::array* blocks = body.is_object() && body.as_object().contains("content")
            && body.as_object().at("content").is_array()
        ? &body.as_object().at("content").as_array()
        : nullptr;
    const QString text = blocks
        ? QString::fromStdString(copySelection(std::span(blocks->data(), blocks->size())).plainText)
        : QString();
    // Setting the text resets cursor, selection and scroll position, so a reload that changes
    // nothing leaves them alone.
    if (m_body->toPlainText() != text) m_body->setPlainText(text);
}

void NotePane::setPalette(const Palette& palette)
{
    setStyleSheet(QStringLiteral("#notePane { background: %1; }"
                                 "#noteTitle { color: %2; }"
                                 "#noteBody { background: %3; color: %2; border: 1px solid %4; border-radius: 10px;"
                                 "  padding: 14px; }")
                      .arg(palette.chrome.name(), palette.ink.name(), palette.sheet.name(), palette.line.name()));
}

} // namespace nivora
