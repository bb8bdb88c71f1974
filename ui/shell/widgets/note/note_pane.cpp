/*
 * Shows one note for editing and keeps it in step with the workspace. Edits run through the
 * engine, whose onChange stores the new body in the active project; tags and theme are stored by
 * their own handlers. In the other direction the workspace's signals lead to followNode, which
 * refreshes lock, tags and theme, or to reload, which replaces the body. After a command the pane
 * shows the engine's selection in the view and refreshes the toolbar. Link pickers, picture
 * insertion and anchor jumps finish later, so they carry their own range, cursor or request until
 * then.
 */
#include "ui/shell/widgets/note/note_pane.h"

#include "ui/editor/commands/editor_commands.h"
#include "ui/editor/commands/editor_insert.h"
#include "ui/images/image_insert.h"
#include "ui/body/body_anchors.h"
#include "ui/editor/editor_engine.h"
#include "ui/editor/note_mark_lookup.h"
#include "ui/editor/note_node_edits.h"
#include "ui/editor/widgets/note_body_view.h"
#include "ui/editor/widgets/theme_suggestion_strip.h"
#include "ui/editor/spelling/spell_checker.h"
#include "ui/editor/spelling/spell_checker_loading.h"
#include "ui/editor/widgets/spelling/spelling_marks.h"
#include "ui/images/widgets/original_size_view.h"
#include "ui/shell/widgets/note/note_image_actions.h"
#include "ui/shell/window_file_drop.h"
#include "ui/shell/widgets/note/note_link_pickers.h"
#include "ui/editor/widgets/note_search_bar.h"
#include "ui/editor/widgets/note_tags_row.h"
#include "ui/export/printable_page.h"
#include "ui/host_client/host_api.h"
#include "ui/look/widgets/fonts.h"
#include "ui/shell/dialog_service.h"
#include "ui/shell/settings.h"
#include "ui/shell/workspace_state.h"
#include "ui/text/allowed_addresses.h"
#include "ui/text/web_address.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QWidgetAction>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTimer>
#include <QTextCursor>
#include <QVBoxLayout>

#include <memory>

namespace nivora {

namespace {

// The body's text size at 100 % zoom.
constexpr qreal kBodyPixels = 15.0;

// The length is passed along because a string_view need not end in a zero byte.
QColor accentOf(const std::string& theme)
{
    const std::string_view colour = themeAccentColour(theme);
    return QColor(QString::fromLatin1(colour.data(), qsizetype(colour.size())));
}

// Handed to linkTargets as the way to read a note's anchors out of its body. The strings are moved
// out of the collected list, which is not used again.
std::vector<LinkAnchor> anchorsOf(const boost::json::value& body)
{
    std::vector<LinkAnchor> anchors;
    for (BodyAnchor& anchor : collectAnchors(body)) anchors.push_back({std::move(anchor.id), std::move(anchor.label)});
    return anchors;
}

// A selection made backwards has its position before its anchor: anchor 9 and position 4 give 4 to
// 9. Without the ordering PickerRange would count it as empty.
PickerRange rangeOf(const EditorSelection& selection)
{
    return {std::min(selection.anchor, selection.position), std::max(selection.anchor, selection.position)};
}

} // namespace

// The engine opens the note before the search bar and the view take hold of its document, and its
// callbacks are set after the widgets they touch exist. The first followNode, near the end, fills
// in tags, lock and theme.
NotePane::NotePane(WorkspaceState& state, const std::string& nodeId, QWidget* parent)
    : QWidget(parent), m_state(state), m_nodeId(nodeId), m_engine(std::make_unique<EditorEngine>())
{
    setObjectName(QStringLiteral("notePane"));
    setAttribute(Qt::WA_StyledBackground);
    const Translate translate = state.translator();
    if (const OutlineNode* shown = node()) m_engine->open(shown->body, shown->locked);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 12, 24, 16);
    column->setSpacing(10);

    m_topRow = new QHBoxLayout;
    m_topRow->setSpacing(8);
    m_toolbar = new NoteToolbar(translate, this);
    m_topRow->addWidget(m_toolbar);
    m_topRow->addStretch(1);
    // The page search and the theme selector: beside the toolbar, or under it in a narrow pane.
    m_pageTools = new QWidget(this);
    auto* pageTools = new QHBoxLayout(m_pageTools);
    pageTools->setContentsMargins(0, 0, 0, 0);
    pageTools->setSpacing(8);
    m_search = new NoteSearchBar(m_engine->document(), translate, m_pageTools);
    pageTools->addWidget(m_search);
    m_themeLabel = new QLabel(translate(QStringLiteral("表示")), m_pageTools);
    pageTools->addWidget(m_themeLabel);
    m_theme = new QComboBox(m_pageTools);
    m_theme->setObjectName(QStringLiteral("noteThemeSelector"));
    m_theme->setAccessibleName(m_themeLabel->text());
    m_themeLabel->setBuddy(m_theme);
    // The item's data holds the theme id and its text the translated label. Storing a choice and
    // finding the stored theme both go by the id, so they work in each interface language.
    for (const NoteTheme& theme : kNoteThemes)
        m_theme->addItem(translate(QString::fromUtf8(theme.label)), QString::fromLatin1(theme.id));
    pageTools->addWidget(m_theme);
    m_topRow->addWidget(m_pageTools);
    column->addLayout(m_topRow);
    // Empty while the page tools fit beside the toolbar; placePageTools moves them here and back.
    m_secondRow = new QHBoxLayout;
    m_secondRow->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_secondRow);

    // The pickers open between the toolbar and the sheet.
    m_nodeLinkPicker = new NodeLinkPicker(translate, this);
    m_webLinkPicker = new WebLinkPicker(translate, this);
    m_anchorPicker = new AnchorPicker(translate, this);
    column->addWidget(m_nodeLinkPicker);
    column->addWidget(m_webLinkPicker);
    column->addWidget(m_anchorPicker);
    // Separate from the text pickers above: NoteImageActions drives these two. An unusable address
    // for a picture is explained in the picker, while the text picker keeps its button disabled.
    m_imageWebLinkDialog = new WebLinkPicker(
        translate,
        {QStringLiteral("画像の外部リンクを設定"), QStringLiteral("画像の外部リンクを設定"),
         QStringLiteral("httpまたはhttpsのURLを入力してください。"), QStringLiteral("リンクを設定")},
        WebLinkPicker::InvalidAddress::Explain, this);
    m_imageNodeLinkDialog = new NodeLinkPicker(
        translate,
        {QStringLiteral("画像のノードリンクを設定"), QStringLiteral("画像のノードリンクを設定"),
         QStringLiteral("移動先ノードとページ内IDを選んでください。"), QStringLiteral("リンクを設定")},
        this);
    column->addWidget(m_imageWebLinkDialog);
    column->addWidget(m_imageNodeLinkDialog);

    m_sheet = new QFrame(this);
    m_sheet->setObjectName(QStringLiteral("noteSheet"));
    auto* sheet = new QVBoxLayout(m_sheet);
    sheet->setContentsMargins(28, 18, 28, 12);
    sheet->setSpacing(8);
    auto* headingRow = new QHBoxLayout;
    headingRow->setSpacing(8);
    m_headingBar = new QFrame(m_sheet);
    m_headingBar->setFixedSize(22, 3);
    headingRow->addWidget(m_headingBar, 0, Qt::AlignVCenter);
    m_heading = new QLabel(m_sheet);
    m_heading->setObjectName(QStringLiteral("noteThemeHeading"));
    m_heading->setFont(interfaceFont(11, QFont::DemiBold));
    headingRow->addWidget(m_heading);
    headingRow->addStretch(1);
    sheet->addLayout(headingRow);
    m_tags = new NoteTagsRow(translate, m_sheet);
    sheet->addWidget(m_tags);
    m_body = new NoteBodyView(*m_engine, m_sheet);
    m_body->setObjectName(QStringLiteral("noteBody"));
    m_body->setPlaceholderSource(translate(QStringLiteral("ここに書き始めるか、会話ログを貼り付けてください…")));
    sheet->addWidget(m_body, 1);
    column->addWidget(m_sheet, 1);
    // Focus given to the pane goes on to the text.
    setFocusProxy(m_body);
    m_body->setPrimaryClickHandler([this](int character) { return followLinkAt(character); });
    m_body->setContextMenuHandler(
        [this](int character, const QPoint& point) { return openMarkMenu(character, point); });
    // A pasted picture replaces the current selection and doesn't keep its name; dropped pictures,
    // further down, keep theirs.
    m_body->setImagePasteHandler([this](ImageFile file) {
        std::vector<ImageFile> files;
        files.push_back(std::move(file));
        insertImages(std::move(files), m_engine->selection(), false);
    });
    m_strip = new ThemeSuggestionStrip(translate, m_sheet);
    m_strip->watchPressesOn(m_sheet);
    // The strip lies over the sheet outside its layout, so the pane watches the sheet's resizes to
    // keep it in the corner.
    m_sheet->installEventFilter(this);
    connect(m_strip, &ThemeSuggestionStrip::themeChosen, this, [this](const QString& theme) {
        m_state.updateActiveProject(replaceNodeTheme(m_nodeId, theme.toStdString()));
    });
    m_body->setPasteRefusalHandler([this](const QString& message) {
        if (m_dialogs) m_dialogs->showMessage(m_state.translator()(message));
    });
    m_body->setPasteThemeHandler([this](const std::string& theme, bool suggest) {
        // The theme is stored either way; suggest decides between offering the strip and
        // dismissing it.
        m_themeSuggested = suggest;
        m_state.updateActiveProject(replaceNodeTheme(m_nodeId, theme));
        if (suggest) {
            placeStrip();
            m_strip->suggest();
        } else {
            m_strip->dismiss();
        }
    });
    m_body->setFileDropHandler([this](const QStringList& paths, const QPoint& point) {
        // Without the services from setHost the drop is reported as not handled. The point is
        // converted from the viewport's to the window's coordinates before it is passed on.
        if (!m_host || !m_dialogs) return false;
        handleWindowFileDrop(m_state, *m_host, *m_dialogs, paths, m_body->viewport()->mapTo(window(), point), this);
        return true;
    });
    m_imageActions = new NoteImageActions(
        {state, *m_engine, *m_body, *m_imageWebLinkDialog, *m_imageNodeLinkDialog},
        {[this](const QString& address) { openExternal(address); },
         [this](const ImagePreviewNotice& notice) {
             // Made at the first use and then kept for later previews. It is given the window and
             // not the pane, so the destructor deletes it explicitly.
             if (!m_original) m_original = new OriginalSizeView(window(), m_state.translator());
             m_original->showDataUrl(notice.src.toStdString(),
                                     QSize(notice.width.value_or(0), notice.height.value_or(0)));
         },
         [this](std::vector<ImageFile> files, int position) {
             // Both ends at the same position: dropped pictures are inserted there and replace
             // nothing.
             insertImages(std::move(files), {position, position}, true);
         },
         [this] { return linkTargets(m_state.activeProject(), anchorsOf); },
         [this] {
             m_body->showEngineSelection();
             refreshToolbar();
         }},
        this);

    // The engine reports to the state owner from now on.
    m_engine->onChange = [this](const Body& body) { m_state.updateActiveProject(replaceNodeBody(m_nodeId, body)); };
    // The node id goes with the figures, so the state knows which note they belong to.
    m_engine->onCursorMetricsChange = [this](const EditorCursorMetrics& figures) {
        m_state.setCursorMetrics(
            {m_nodeId, figures.positionCharacters, figures.positionLine, figures.selectionCharacters});
    };
    m_engine->onDocumentChange = [this] {
        // New text can add, move or remove matches; the search bar's matchesChanged then redraws
        // the highlights.
        m_search->recompute();
        m_body->updatePlaceholder();
    };
    // The note was opened before the callback was set, so the first figures are sent by hand.
    const EditorCursorMetrics figures = m_engine->cursorMetrics();
    m_state.setCursorMetrics({m_nodeId, figures.positionCharacters, figures.positionLine, figures.selectionCharacters});

    connect(m_body, &NoteBodyView::engineActed, this, &NotePane::refreshToolbar);
    // Engine actions report once through engineActed; only the view's own moves come here.
    connect(m_body, &NoteBodyView::viewSelectionMoved, this, &NotePane::refreshToolbar);
    connect(m_toolbar, &NoteToolbar::pressed, this, &NotePane::runTool);
    connect(m_search, &NoteSearchBar::matchesChanged, this, &NotePane::refreshHighlights);
    connect(m_body->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        // Scrolling brings other matches into the drawn stretch. The false matters: centring the
        // active match here would pull the view back from where the user scrolls.
        if (m_search->search().count() > 0) refreshHighlights(false);
    });
    connect(m_tags, &NoteTagsRow::tagsChanged, this, [this](const std::vector<std::string>& tags) {
        m_state.updateActiveProject(replaceNodeTags(m_nodeId, tags));
    });
    // activated answers the user's choice and not setCurrentIndex, so followNode can set the box
    // without storing the theme again.
    connect(m_theme, &QComboBox::activated, this, [this](int index) {
        m_state.updateActiveProject(replaceNodeTheme(m_nodeId, m_theme->itemData(index).toString().toStdString()));
    });

    connect(&state, &WorkspaceState::noteChanged, this, [this](const std::string&, const std::string& id) {
        if (id == m_nodeId) followNode();
    });
    // A change to the list of nodes may concern this note's lock, tags or theme. followNode leaves
    // the body alone unless the lock differs.
    connect(&state, &WorkspaceState::nodesChanged, this, [this] { followNode(); });
    connect(&state, &WorkspaceState::contentRefreshRequested, this, [this] { reload(); });
    connect(&state, &WorkspaceState::zoomChanged, this, [this] { applyTextSize(); });
    connect(&state, &WorkspaceState::settingsChanged, this, [this] { applyTextSize(); });
    connect(&state, &WorkspaceState::editorSearchNotified, this,
            [this](const QString& text) { m_search->receive(text); });

    connect(m_nodeLinkPicker, &NodeLinkPicker::linkChosen, this,
            [this](PickerRange range, const std::string& nodeId, const std::string& anchorId) {
                // Works on the range remembered when the picker opened, not on the present
                // selection. The view is then brought to the engine's selection.
                m_engine->run(setOutlineLink(range.from, range.to, nodeId, anchorId));
                m_body->showEngineSelection();
            });
    connect(m_webLinkPicker, &WebLinkPicker::linkChosen, this, [this](PickerRange range, const std::string& href) {
        m_engine->run(setExternalLink(range.from, range.to, href));
        m_body->showEngineSelection();
    });
    connect(m_anchorPicker, &AnchorPicker::anchorChosen, this, [this](PickerRange range, const std::string& id) {
        m_engine->run(setOutlineAnchor(range.from, range.to, id));
        m_body->showEngineSelection();
    });

    // Two zero-delay timers split an anchor jump over two turns of the event loop: the first
    // places the cursor, the second scrolls to it once the view has had a chance to settle. Being
    // single-shot and stoppable, they let a newer request cancel an older one.
    m_anchorFrame = new QTimer(this);
    m_anchorFrame->setSingleShot(true);
    m_anchorFrame->setInterval(0);
    connect(m_anchorFrame, &QTimer::timeout, this, &NotePane::placeOnAnchor);
    m_anchorScroll = new QTimer(this);
    m_anchorScroll->setSingleShot(true);
    m_anchorScroll->setInterval(0);
    connect(m_anchorScroll, &QTimer::timeout, this, &NotePane::scrollToCursor);
    connect(&state, &WorkspaceState::anchorRequested, this,
            [this](const QString& anchorId, int) { requestAnchor(anchorId); });

    // Marks come a moment after the note: the dictionary is read once, after start-up.
    sharedSpellChecker(state.language(), m_body, 1500,
                       [this](const SpellChecker* checker) { m_body->spelling()->setChecker(checker); });

    applyTextSize();
    followNode();
    refreshToolbar();
    // Picks up an anchor that was requested before this pane existed to hear anchorRequested.
    requestAnchor(QString::fromStdString(state.searchLinks().anchorRequestId));
}

// The callbacks are cleared before the view is deleted, so that nothing the engine does from here
// on reaches the state or widgets already gone. The view is deleted by hand because child widgets
// would otherwise outlive the engine member, whose document it shows.
NotePane::~NotePane()
{
    delete m_original.data();
    // The view shows the engine's document: it goes first.
    m_engine->onChange = nullptr;
    m_engine->onCursorMetricsChange = nullptr;
    m_engine->onDocumentChange = nullptr;
    delete m_body;
}

// Looked up afresh at each call and not stored. It is null when the active project has no node
// with this id, so callers test it.
const OutlineNode* NotePane::node() const
{
    return findNode(m_state.activeProject(), m_nodeId);
}

// Brings everything but the text up to date with the stored node. The text came from this engine
// in the first place, and reloading it at each change would disturb the editing; just a changed
// lock makes the body load again.
void NotePane::followNode()
{
    const OutlineNode* shown = node();
    if (!shown) return;
    if (shown->locked != m_engine->isLocked()) {
        // The lock changed while the note is open: the stored body again, in the new mode.
        m_engine->reload(shown->body, shown->locked);
        m_body->syncEditability();
        m_body->showEngineSelection();
    }
    m_tags->setTags(shown->tags, shown->locked);
    m_nodeLinkPicker->setLocked(shown->locked);
    m_webLinkPicker->setLocked(shown->locked);
    m_anchorPicker->setLocked(shown->locked);
    m_imageWebLinkDialog->setLocked(shown->locked);
    m_imageNodeLinkDialog->setLocked(shown->locked);
    m_theme->setEnabled(!shown->locked);
    const int index = m_theme->findData(QString::fromStdString(shown->theme));
    // A theme id missing from the box gives -1, which becomes the first entry.
    m_theme->setCurrentIndex(std::max(0, index));
    // Restyling sets several style sheets, so it is done just when the theme differs from the one
    // shown.
    if (shown->theme != m_themeShown) {
        m_themeShown = shown->theme;
        applyTheme();
    }
    refreshToolbar();
}

// Replaces the engine's body with the stored one without comparing them, unlike followNode. It
// answers an explicit request to refresh the content.
void NotePane::reload()
{
    const OutlineNode* shown = node();
    if (!shown) return;
    m_engine->reload(shown->body, shown->locked);
    m_body->syncEditability();
    m_body->showEngineSelection();
    refreshToolbar();
}

void NotePane::applyTextSize()
{
    // At 150 % zoom the text is 15 × 150 / 100 = 22.5 pixels. The tab width travels along, so a
    // changed setting takes effect through the same call.
    m_body->setTextSize(kBodyPixels * m_state.workspace().zoom / 100.0, m_state.settings().tabWidth());
}

void NotePane::applyTheme()
{
    m_heading->setText(nivora::themeHeading(m_themeShown));
    // Before the first setPalette there are no colours to apply, so just the heading text is set.
    // setPalette calls this method again and completes the rest.
    if (!m_palette) return;
    const QColor accent = accentOf(m_themeShown);
    m_headingBar->setStyleSheet(QStringLiteral("background: %1; border-radius: 1px;").arg(accent.name()));
    m_heading->setStyleSheet(QStringLiteral("color: %1; letter-spacing: 1px;").arg(m_palette->muted.name()));
    m_toolbar->setPalette(*m_palette, accent);
    m_tags->setPalette(*m_palette, accent);
    // The ink colour at 16 of 255, about 6 % opaque, so the code background is a faint tint of the
    // palette's own ink.
    QColor codeBackground = m_palette->ink;
    codeBackground.setAlpha(16);
    const bool chatTheme = m_themeShown == "chatgpt" || m_themeShown == "claude" || m_themeShown == "gemini"
        || m_themeShown == "grok";
    m_body->setDecorationLook({accent, m_palette->ink, codeBackground, chatTheme});
}

void NotePane::refreshToolbar()
{
    const EditorState& state = m_engine->state();
    // Starts all false, so tools without a state of their own, such as undo or the link tools,
    // stay unlit.
    std::array<bool, kNoteToolCount> active{};
    active[std::size_t(NoteTool::Bold)] = markActive(state, "bold");
    active[std::size_t(NoteTool::Italic)] = markActive(state, "italic");
    active[std::size_t(NoteTool::Code)] = markActive(state, "code");
    active[std::size_t(NoteTool::Heading1)] = headingActive(state, 1);
    active[std::size_t(NoteTool::Heading2)] = headingActive(state, 2);
    // Empty outside a list, and an empty optional equals neither kind, so both list buttons stay
    // off.
    const std::optional<ContainerKind> list = activeListKind(state);
    active[std::size_t(NoteTool::BulletList)] = list == ContainerKind::BulletList;
    active[std::size_t(NoteTool::OrderedList)] = list == ContainerKind::OrderedList;
    active[std::size_t(NoteTool::CodeBlock)] = codeBlockActive(state);
    m_toolbar->setStates(m_engine->isEditable(), active);
}

// Commands that edit share the steps after the switch: the view takes over the engine's selection,
// the placeholder is checked, and focus returns from the toolbar to the text. Opening a picker
// returns early, since it has its own rule for the focus.
void NotePane::runTool(NoteTool tool)
{
    switch (tool) {
        case NoteTool::Undo: m_engine->undo(); break;
        case NoteTool::Redo: m_engine->redo(); break;
        case NoteTool::Bold: m_engine->run(toggleMark("bold")); break;
        case NoteTool::Italic: m_engine->run(toggleMark("italic")); break;
        case NoteTool::Code: m_engine->run(toggleMark("code")); break;
        case NoteTool::Heading1: m_engine->run(toggleHeading(1)); break;
        case NoteTool::Heading2: m_engine->run(toggleHeading(2)); break;
        case NoteTool::BulletList: m_engine->run(toggleBulletList()); break;
        case NoteTool::OrderedList: m_engine->run(toggleOrderedList()); break;
        case NoteTool::CodeBlock: m_engine->run(toggleCodeBlock()); break;
        // The pickers remember the selection; it stays as it is.
        case NoteTool::NodeLink:
        case NoteTool::WebLink:
        case NoteTool::Anchor: openPicker(tool); return;
    }
    m_body->showEngineSelection();
    m_body->updatePlaceholder();
    m_body->setFocus(Qt::OtherFocusReason);
    refreshToolbar();
}

// The node and anchor tools toggle their picker: a second press hides it. The web tool opens or
// reopens its picker on the present selection and fills in the link found there.
void NotePane::openPicker(NoteTool tool)
{
    const PickerRange range = rangeOf(m_engine->selection());
    const bool locked = !m_engine->isEditable();
    if (tool == NoteTool::NodeLink) {
        if (m_nodeLinkPicker->isVisible()) {
            m_nodeLinkPicker->hide();
        } else {
            // Read from the project at each opening, so nodes and anchors added since the last
            // time are offered.
            m_nodeLinkPicker->setTargets(linkTargets(m_state.activeProject(), anchorsOf));
            m_nodeLinkPicker->openOn(range, locked);
        }
    } else if (tool == NoteTool::WebLink) {
        // With a bare cursor the character before it decides: at position 8 the link on character
        // 7 is looked up. With a selection it is the first selected character.
        const int at = range.isEmpty() ? range.from - 1 : range.from;
        const std::optional<boost::json::object> link = markAtCharacter(*m_body->document(), at, "externalLink");
        m_webLinkPicker->openOn(range, locked);
        // Without a link the field is emptied, so an address from an earlier opening doesn't
        // linger.
        m_webLinkPicker->presetAddress(link ? QString::fromStdString(markText(*link, "href")) : QString());
        // The address field keeps the focus: the user types there next.
        refreshToolbar();
        return;
    } else {
        if (m_anchorPicker->isVisible()) {
            m_anchorPicker->hide();
        } else {
            std::vector<std::string> ids;
            // Just this note's ids count as taken; the same id may be used in another note, since
            // a link names its node as well.
            for (const LinkTarget& target : linkTargets(m_state.activeProject(), anchorsOf))
                if (target.nodeId == m_nodeId)
                    for (const LinkAnchor& anchor : target.anchors) ids.push_back(anchor.id);
            m_anchorPicker->setExistingIds(std::move(ids));
            m_anchorPicker->clearField();
            m_anchorPicker->openOn(range, locked);
        }
    }
    m_body->setFocus(Qt::OtherFocusReason);
    refreshToolbar();
}

// Keeps addresses and not copies, so the host and the dialog service must outlive their use here.
// Before this call external links don't open, file drops are declined and messages are dropped.
void NotePane::setHost(const HostApi& host, DialogService& dialogs, DownloadOffer* downloads)
{
    m_host = &host;
    m_dialogs = &dialogs;
    m_imageActions->setServices(&dialogs, downloads);
}

OriginalSizeView* NotePane::originalSizeView() const
{
    return m_original.data();
}

QMenu* NotePane::imageMenu() const
{
    return m_imageActions->menu();
}

void NotePane::placeStrip()
{
    // The size has to be settled first, because the position depends on it. In a sheet 600 wide a
    // strip of 200 starts at 388, leaving 12 on the right; a sheet too narrow for it gives 0.
    m_strip->adjustSize();
    m_strip->move(std::max(0, m_sheet->width() - m_strip->width() - 12), 10);
}

bool NotePane::eventFilter(QObject* watched, QEvent* event)
{
    // A hidden strip needs no moving, as placeStrip runs before it is offered. The event is
    // observed and not consumed, so the sheet still handles its resize.
    if (watched == m_sheet && event->type() == QEvent::Resize && m_strip->isVisible()) placeStrip();
    return QWidget::eventFilter(watched, event);
}

// Tries the marks in a fixed order: node link, web link, then typed address. The first one found
// decides, so a node link without a target returns false and a web link on the same character is
// not tried. True means that something was followed.
bool NotePane::followLinkAt(int character)
{
    const QTextDocument& document = *m_body->document();
    if (const auto link = markAtCharacter(document, character, "outlineLink")) {
        const std::string target = markText(*link, "targetNodeId");
        if (target.empty()) return false;
        // The anchor id and the text go along, so the receiver can look for the place inside the
        // target node.
        m_state.sendNodeLink({QString::fromStdString(target), QString::fromStdString(markText(*link, "targetAnchorId")),
                              QString::fromStdString(markText(*link, "targetText"))});
        return true;
    }
    if (const auto link = markAtCharacter(document, character, "externalLink")) {
        // Only http and https addresses leave the program.
        const std::string address = normalizeWebAddress(markText(*link, "href"));
        if (address.empty()) return false;
        openExternal(QString::fromStdString(address));
        return true;
    }
    // A typed address opens in the browser from an editable note; in a locked one it is text.
    // Only http and https leave the program: other allowed schemes stay unopened.
    if (const auto link = markAtCharacter(document, character, "link"); link && m_engine->isEditable()) {
        const std::string href = markText(*link, "href");
        // Both tests must pass: the address is allowed in a note, and it normalizes to http or
        // https. Otherwise the result is empty and the click is not handled.
        const std::string address = isAllowedLinkAddress(href) ? normalizeWebAddress(href) : std::string();
        if (address.empty()) return false;
        openExternal(QString::fromStdString(address));
        return true;
    }
    return false;
}

QMenu* NotePane::markMenu() const
{
    return m_markMenu.data();
}

// Returns false, opening nothing, where the character carries neither a link nor an anchor. A menu
// still open from an earlier click is closed first.
bool NotePane::openMarkMenu(int character, const QPoint& viewportPoint)
{
    const std::optional<MarkedPiece> piece = markedPieceAt(*m_body->document(), character);
    if (!piece || (!piece->nodeLink && !piece->webLink && !piece->anchor)) return false;
    if (m_markMenu) m_markMenu->close();
    const Translate translate = m_state.translator();
    auto* menu = new QMenu(this);
    // The menu deletes itself on closing, so nobody has to free it and markMenu() has nothing to
    // return afterwards.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_markMenu = menu;
    if (piece->anchor) {
        // The label is rich text, so the id is escaped: "a<b" must appear as written and not be
        // read as markup.
        auto* label = new QLabel(QStringLiteral("ID: <code>%1</code>")
                                     .arg(QString::fromStdString(markText(*piece->anchor, "id")).toHtmlEscaped()),
                                 menu);
        label->setObjectName(QStringLiteral("markMenuAnchorId"));
        label->setTextFormat(Qt::RichText);
        label->setContentsMargins(12, 4, 12, 4);
        auto* holder = new QWidgetAction(menu);
        // The action takes over the label and frees it together with the menu.
        holder->setDefaultWidget(label);
        menu->addAction(holder);
    }
    const bool editable = m_engine->isEditable();
    // Copied out of the piece, which is gone by the time an entry is chosen: popup returns at once
    // and the menu stays open on its own.
    const int from = piece->from;
    const int to = piece->to;
    const auto offer = [&](const char* text, const char* markType) {
        QAction* removal = menu->addAction(translate(QString::fromUtf8(text)));
        // In a locked note the entries are shown but cannot be chosen.
        removal->setEnabled(editable);
        connect(removal, &QAction::triggered, this, [this, from, to, markType] {
            m_engine->run(removeMark(from, to, markType));
            m_body->showEngineSelection();
            refreshToolbar();
        });
    };
    if (piece->nodeLink) offer("ノードリンクを削除", "outlineLink");
    if (piece->webLink) offer("外部リンクを削除", "externalLink");
    if (piece->anchor) offer("ページ内リンクIDを削除", "outlineAnchor");
    // Kept inside the window: its left edge at most 228 pixels, its top at most 100 from the far edges.
    QWidget* frame = window();
    QPoint at = m_body->viewport()->mapTo(frame, viewportPoint);
    // In a window 1000 wide a click at 950 is moved to 772. In one narrower than 228 the limit
    // turns negative and the outer max gives 0.
    at.setX(std::max(0, std::min(at.x(), frame->width() - 228)));
    at.setY(std::max(0, std::min(at.y(), frame->height() - 100)));
    menu->popup(frame->mapToGlobal(at));
    return true;
}

void NotePane::openExternal(const QString& address)
{
    if (!m_host) return;
    // The answer may come after the pane is closed. The callback therefore checks this pointer and
    // works on its own copies of the translator and the dialog pointer.
    QPointer<NotePane> self(this);
    Translate translate = m_state.translator();
    DialogService* dialogs = m_dialogs;
    m_host->openExternalUrl(address, [self, translate, dialogs](Result<void> result) {
        // A true result means the address was opened. The message appears on failure, while the
        // pane still exists and a dialog service was set.
        if (result || !self || !dialogs) return;
        dialogs->showMessage(translate(QStringLiteral("外部リンクを開けませんでした")) + QStringLiteral(": ")
                             + QString::fromStdString(result.error()));
    });
}

// Starts the conversion and returns; the pictures enter the note in the callback. A missing node
// or a locked note ends it before any work is done.
void NotePane::insertImages(std::vector<ImageFile> files, EditorSelection at, bool keepNames)
{
    const OutlineNode* shown = node();
    if (!shown || !m_engine->isEditable()) return;
    ImageInsertionRequest request;
    request.files = std::move(files);
    // The bytes of the pictures already in the note go with the request, beside the new files.
    request.existingImageBytes = noteImageBytes(shown->bodyValue());
    request.settings.jpegQuality = m_state.settings().jpegQuality();
    request.settings.keepNames = keepNames;
    request.settings.quantizeTransparentPng = m_state.settings().transparentPngQuantize();
    // A cursor of the document follows the edits made while the pictures convert.
    QTextCursor place(m_body->document());
    // characterCount includes the closing paragraph mark: a document holding "abc" counts 4, and 3
    // is its last valid position.
    const int last = m_body->document()->characterCount() - 1;
    place.setPosition(std::clamp(at.anchor, 0, last));
    // The anchor is set first and the position moved with KeepAnchor, so a backward selection
    // stays backward.
    place.setPosition(std::clamp(at.position, 0, last), QTextCursor::KeepAnchor);
    startImageInsertion(std::move(request), this, [this, place](ImageInsertionOutcome outcome) {
        // Where the remembered range lies now: five characters typed ahead of it during the
        // conversion have shifted both ends by five.
        const EditorSelection at{place.anchor(), place.position()};
        if (const auto* refusal = std::get_if<ImageInsertionRefusal>(&outcome)) {
            if (!m_dialogs) return;
            const Translate translate = m_state.translator();
            const QString text = QString::fromStdString(refusal->text);
            // One kind of refusal is a complete message and is translated as such. Otherwise a
            // translated lead comes first and the text follows it unchanged.
            m_dialogs->showMessage(refusal->kind == ImageInsertionRefusal::Kind::Message
                                       ? translate(text)
                                       : translate(QString::fromUtf8(kImageConversionLead)) + QStringLiteral(": ")
                                           + text);
            return;
        }
        const auto& blocks = std::get<std::vector<boost::json::value>>(outcome);
        if (blocks.empty()) return;
        // The blocks are copied into a body of their own. insertContent receives both the array
        // inside it and the body that holds that array.
        const Body owner = makeBody(boost::json::value(boost::json::array(blocks.begin(), blocks.end())));
        m_engine->run([&](EditorState& state, Dispatch* dispatch) {
            // Called without a dispatch, the command is just being asked whether it could run, so
            // it answers before touching the selection or the text.
            if (!dispatch) return true;
            // The range taken when the paste started, as far as the note still reaches.
            const int last = state.document->characterCount() - 1;
            state.select(std::clamp(at.anchor, 0, last), std::clamp(at.position, 0, last));
            return insertContent(state, owner->as_array(), owner);
        });
        m_body->showEngineSelection();
        m_body->updatePlaceholder();
        refreshToolbar();
    });
}

// Stops a jump at whichever stage it is: waiting to place the cursor, waiting to scroll, or
// gliding. An empty id therefore cancels the pending jump and starts no other.
void NotePane::requestAnchor(const QString& anchorId)
{
    // A newer request replaces a pending one.
    m_anchorFrame->stop();
    m_anchorScroll->stop();
    if (m_glide) m_glide->stop();
    m_anchorRequest = anchorId.toStdString();
    if (!m_anchorRequest.empty()) m_anchorFrame->start();
}

void NotePane::placeOnAnchor()
{
    const int at = anchorPosition(*m_body->document(), m_anchorRequest);
    // No such anchor in the text: the cursor and the scroll position stay as they are.
    if (at < 0) return;
    m_engine->setSelection(at, at);
    m_body->showEngineSelection();
    refreshToolbar();
    m_anchorScroll->start();
}

void NotePane::scrollToCursor()
{
    glideToMiddle(m_body->cursorRect());
}

// The rectangle is in viewport coordinates, so the present scroll value is added. With the bar at
// 300, a rectangle centred at 500 and a viewport 400 high, the target is 300 + 500 - 200 = 600.
// Near the top or the end the bar's limits win, and the place lies off the middle.
void NotePane::glideToMiddle(const QRect& rect)
{
    QScrollBar* bar = m_body->verticalScrollBar();
    const int target = std::clamp(bar->value() + rect.center().y() - m_body->viewport()->height() / 2, bar->minimum(),
                                  bar->maximum());
    // A newer scroll replaces the one under way.
    if (m_glide) m_glide->stop();
    if (target == bar->value()) return;
    // Smoothly, so the reader sees where the link or the match is.
    m_glide = new QPropertyAnimation(bar, "value", this);
    m_glide->setDuration(220);
    m_glide->setEasingCurve(QEasingCurve::OutCubic);
    // Without a start value the animation begins at the bar's present value, so it carries on from
    // where a stopped glide left off.
    m_glide->setEndValue(target);
    // The animation deletes itself once it ends or is stopped.
    m_glide->start(QAbstractAnimation::DeleteWhenStopped);
}

// Redraws the search highlights and, if scroll is set, brings the active match to the middle. The
// scroll bar's handler passes false.
void NotePane::refreshHighlights(bool scroll)
{
    const EditorSearch& search = m_search->search();
    QList<QTextEdit::ExtraSelection> highlights;
    const int active = search.activeMatchNumber();
    // Only the matches on screen and a page either side are drawn: a query found thousands of
    // times in a long note costs what a screenful costs. Scrolling brings the others.
    const int pageHeight = m_body->viewport()->height();
    // The cursors a page above and a page below the viewport give the stretch of text to draw.
    // With a viewport 800 high it reaches from y -800 to y 1600.
    const int from = m_body->cursorForPosition(QPoint(0, -pageHeight)).position();
    const int to = m_body->cursorForPosition(QPoint(m_body->viewport()->width(), 2 * pageHeight)).position();
    const auto& matches = search.matches();
    // The binary search relies on the matches being in document order. With from at 100, a match
    // at 95 of length 3 ends at 98 and is skipped, while one of length 5 reaches 100 and is kept.
    const auto first = std::lower_bound(matches.begin(), matches.end(), from,
                                        [](const NoteSearchMatch& m, int at) { return m.position + m.length < at; });
    for (auto it = first; it != matches.end() && it->position <= to; ++it) {
        // Counted from the start of the whole list and not from the first drawn match, because the
        // active number refers to the whole list.
        const int i = int(it - matches.begin());
        const NoteSearchMatch& match = *it;
        QTextEdit::ExtraSelection highlight;
        highlight.cursor = QTextCursor(m_body->document());
        highlight.cursor.setPosition(match.position);
        highlight.cursor.setPosition(match.position + match.length, QTextCursor::KeepAnchor);
        const bool isActive = i == active;
        highlight.format.setBackground(isActive ? QColor(0xff, 0xd5, 0x4f) : QColor(0xa9, 0x43, 0x32));
        highlight.format.setForeground(isActive ? QColor(0x17, 0x12, 0x0f) : QColor(Qt::white));
        highlights.push_back(highlight);
    }
    // Replaces the former set, also with an empty one, so highlights vanish when a query has no
    // matches left. That is why the early return comes after it.
    m_body->setSearchHighlights(std::move(highlights));
    if (!scroll || search.count() == 0) return;
    // On the next turn, after the layout caught up: the active match to the middle.
    QTimer::singleShot(0, m_body, [this] {
        // Asked for again at that moment, since the search may have changed or ended in between.
        // The timer is tied to the view and is dropped with it.
        const std::optional<NoteSearchMatch> match = m_search->search().activeMatch();
        if (!match) return;
        QTextCursor at(m_body->document());
        at.setPosition(match->position);
        glideToMiddle(m_body->cursorRect(at));
    });
}

void NotePane::setPalette(const Palette& palette)
{
    // Styling again with the same colours would polish every child again for nothing.
    if (m_palette == &palette) return;
    // The address is kept and compared, so the palette must outlive its use here, and a changed
    // palette is noticed when it is another object.
    m_palette = &palette;
    // The rules go by object name: the pickers share "notePicker", so one rule styles them all.
    setStyleSheet(QStringLiteral("#notePane { background: %1; }"
                                 "#noteSheet { background: %2; border: 1px solid %3; border-radius: 10px; }"
                                 "#noteBody { background: %2; color: %4; }"
                                 "#notePicker { background: %2; border: 1px solid %3; border-radius: 8px; }"
                                 "#notePicker QLabel { color: %4; }"
                                 "#themeSuggestionStrip { background: %2; border: 1px solid %3; border-radius: 8px; }"
                                 "#themeSuggestionStrip QLabel, #themeSuggestionStrip QToolButton { color: %4; }")
                      .arg(palette.chrome.name(), palette.sheet.name(), palette.line.name(), palette.ink.name()));
    m_search->setPalette(palette);
    // Comes after m_palette is set, because applyTheme skips its colours without one.
    applyTheme();
}

void NotePane::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placePageTools();
}

// Decides between one row and two. A pane 700 wide has 652 inside its margins; a toolbar of 400,
// the spacing of 8 and page tools of 260 need 668, so the tools go underneath.
void NotePane::placePageTools()
{
    const QMargins margins = layout()->contentsMargins();
    const int room = width() - margins.left() - margins.right();
    const bool beside = room >= m_toolbar->sizeHint().width() + m_topRow->spacing() + m_pageTools->sizeHint().width();
    // indexOf gives -1 when the tools are not in the top row. When they already stand where they
    // belong nothing is touched, which spares the layout during a resize.
    if (beside == (m_topRow->indexOf(m_pageTools) >= 0)) return;
    if (beside) {
        // Deleting the second row's items leaves the widget itself alone.
        while (QLayoutItem* item = m_secondRow->takeAt(0)) delete item;
        m_topRow->addWidget(m_pageTools);
    } else {
        m_topRow->removeWidget(m_pageTools);
        // The stretch pushes the tools to the right edge. It has to go when they move back up, or
        // the row would gather one more at each change; the loop above removes it.
        m_secondRow->addStretch(1);
        m_secondRow->addWidget(m_pageTools);
    }
}

} // namespace nivora
