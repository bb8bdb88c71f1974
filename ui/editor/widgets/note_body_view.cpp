/*
 * Shows the engine's document in a QTextEdit and routes input through the engine while keeping
 * both selections in step. Keys, committed input-method text and pastes first hand the view's
 * selection to the engine; after an engine command showEngineSelection brings the result back,
 * while edits left to QTextEdit run inside nativeEdit, which reports them afterwards. m_mirroring
 * marks the stretches in which cursor signals come from this class and not from the user. Painting
 * puts backgrounds under the text and markers and badges over it. A hovered picture gets a handle
 * whose drags become width commands.
 */
#include "ui/editor/widgets/note_body_view.h"

#include "ui/editor/commands/editor_copy_out.h"
#include "ui/editor/commands/editor_insert.h"
#include "ui/editor/commands/editor_keymap.h"
#include "ui/editor/commands/editor_paste.h"
#include "ui/images/image_async.h"
#include "ui/editor/editor_engine.h"
#include "ui/editor/editor_images.h"
#include "ui/editor/widgets/image_resize_handle.h"
#include "ui/editor/widgets/note_block_look.h"
#include "ui/editor/widgets/note_table_look.h"
#include "ui/editor/widgets/note_picture_object.h"
#include "ui/editor/widgets/spelling/spelling_marks.h"
#include "ui/editor/widgets/spelling/spelling_menu.h"
#include "ui/look/widgets/symbols.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QUrl>
#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QScrollBar>
#include <QThreadPool>
#include <QGuiApplication>
#include <QScopedValueRollback>
#include <QTextBlock>

namespace nivora {

namespace {

// Keeps the order of the URLs and drops those that are not local files; null data gives an empty
// list.
QStringList localFiles(const QMimeData* data)
{
    QStringList paths;
    if (!data || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) paths.push_back(url.toLocalFile());
    return paths;
}

} // namespace

NoteBodyView::NoteBodyView(EditorEngine& engine, QWidget* parent) : QTextEdit(parent), m_engine(engine)
{
    // The view works on the engine's own document, not on a copy, so changes from either side are
    // at once there for both.
    setDocument(&engine.document());
    // Layout formats only: the engine never hears of them.
    m_look = new NoteBlockLook(engine.document());
    m_tables = new NoteTableLook(engine.document());
    setFrameShape(QFrame::NoFrame);
    setAcceptRichText(true);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
        // Signals raised while the engine acts or its selection is being shown are no choice of
        // the user's; taking them would overwrite the engine's selection halfway through.
        if (m_mirroring || m_engine.isActing()) return;
        takeViewSelection();
        emit viewSelectionMoved();
    });
    // The anchor can change while the position stays, which cursorPositionChanged does not report.
    connect(this, &QTextEdit::selectionChanged, this, [this] {
        if (m_mirroring || m_engine.isActing()) return;
        takeViewSelection();
        emit viewSelectionMoved();
    });
    // Pictures fit the note's width and a share of the window's height, by layout alone.
    m_pictures = new NotePictureObject(this);
    document()->documentLayout()->registerHandler(QTextFormat::ImageObject, m_pictures);
    m_spelling = new SpellingMarks(*this);
    connect(m_spelling, &SpellingMarks::marksChanged, this, [this] { setSpellingMarks(m_spelling->selections()); });
    // A child of the viewport, so that it is placed in viewport coordinates and lies over the
    // text.
    m_handle = new ImageResizeHandle(viewport());
    // Without tracking, moves arrive only while a button is held, and hovering would go unnoticed.
    viewport()->setMouseTracking(true);
    connect(m_handle, &ImageResizeHandle::dragStarted, this, &NoteBodyView::startResize);
    connect(m_handle, &ImageResizeHandle::dragMoved, this, &NoteBodyView::moveResize);
    connect(m_handle, &ImageResizeHandle::dragEnded, this, [this] { m_resize.reset(); });
    // Edits move pictures; the handle stays at its picture's corner.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::update, this, [this] {
        if (m_handle->isVisible()) placeHandle();
    });
    syncEditability();
    showEngineSelection();
}

void NoteBodyView::setDecorationLook(const BodyDecorationLook& look)
{
    m_decorations = look;
    m_handle->setAccent(look.accent);
    viewport()->update();
}

void NoteBodyView::setSearchHighlights(QList<QTextEdit::ExtraSelection> highlights)
{
    m_searchHighlights = std::move(highlights);
    // setExtraSelections replaces the whole list, so both kinds are kept and joined on every
    // change; otherwise setting one would wipe out the other.
    setExtraSelections(m_spellingMarks + m_searchHighlights);
}

void NoteBodyView::setSpellingMarks(QList<QTextEdit::ExtraSelection> marks)
{
    m_spellingMarks = std::move(marks);
    setExtraSelections(m_spellingMarks + m_searchHighlights);
}

qreal NoteBodyView::textAreaWidth() const
{
    // A viewport 400 wide with a document margin of 4 leaves 392; one narrower than its margins
    // gives 0.
    return std::max<qreal>(0, viewport()->width() - 2 * document()->documentMargin());
}

std::optional<ImageBlockBox> NoteBodyView::imageAt(const QPoint& viewportPoint) const
{
    // Pictures are looked up in document coordinates: the scroll offset is added to the point and
    // taken off the box again, so callers stay in viewport coordinates.
    const QPointF scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    std::optional<ImageBlockBox> box = imageBlockAt(*document(), QPointF(viewportPoint) + scroll);
    if (box) box->picture.translate(-scroll);
    return box;
}

void NoteBodyView::hoverImage(const std::optional<ImageBlockBox>& image)
{
    // During a drag the handle stays with its picture, whatever else the pointer crosses.
    if (m_resize) return;
    if (!image || !m_engine.isEditable()) {
        // The handle stays while the pointer is on it, or it would vanish before it could be
        // pressed.
        if (m_handle->underMouse()) return;
        m_hoveredImage = -1;
        m_handle->hide();
        return;
    }
    m_hoveredImage = image->blockPosition;
    placeHandle();
}

void NoteBodyView::placeHandle()
{
    // Looked up afresh each time, since edits, scrolling and resizing all move the picture. The
    // hovered picture is known only by its block position, and the handle goes away when there is
    // no picture there.
    const std::optional<ImageBlockBox> box = imageBlockBox(*document(), m_hoveredImage);
    if (!box || !m_engine.isEditable()) {
        m_handle->hide();
        return;
    }
    const QPointF scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    m_handle->move(resizeHandleRect(box->picture.translated(-scroll)).topLeft().toPoint());
    m_handle->show();
    m_handle->raise();
}

void NoteBodyView::startResize(qreal x)
{
    // A locked note keeps its pictures as they are; the selection is left alone.
    const std::optional<ImageBlockBox> box = imageBlockBox(*document(), m_hoveredImage);
    if (!m_engine.isEditable() || !box) return;
    const qreal upper = textAreaWidth();
    // Keeps the pointer and the width of the start, against which every move is measured. The
    // upper bound is the text width, or the picture's own width when there is no text area.
    m_resize = ResizeDrag{box->blockPosition, x, box->picture.width(), upper > 0 ? upper : box->picture.width()};
}

void NoteBodyView::moveResize(qreal x)
{
    if (!m_resize || !m_engine.isEditable()) return;
    // A drag begun at x 500 with the pointer now at 540 passes an offset of 40 from the start
    // width; adding up the single moves would let their rounding pile up.
    const int width = draggedImageWidth(m_resize->startWidth, x - m_resize->startX, m_resize->upperBound);
    if (m_engine.run(setImageWidth(m_resize->blockPosition, width))) emit engineActed();
    // The new width moves the picture's corner, so the handle follows at once.
    placeHandle();
}

void NoteBodyView::syncEditability()
{
    const bool editable = m_engine.isEditable();
    // setReadOnly sets interaction flags of its own, so the flags below must come after it.
    setReadOnly(!editable);
    // A locked note still selects and copies, by mouse and by keyboard.
    setTextInteractionFlags(editable ? Qt::TextEditorInteraction
                                     : Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    updatePlaceholder();
}

void NoteBodyView::updatePlaceholder()
{
    const QTextDocument* doc = document();
    const QTextBlock first = doc->firstBlock();
    // A block's length includes its separator, so an empty paragraph has length 1. QTextEdit shows
    // its placeholder in any empty document, which is why an empty block of another kind needs the
    // text taken away.
    const bool emptyParagraph = doc->blockCount() == 1 && first.length() <= 1 && kindOf(first) == BlockKind::Paragraph;
    const QString wanted = m_engine.isEditable() && emptyParagraph ? m_placeholder : QString();
    if (placeholderText() != wanted) setPlaceholderText(wanted);
}

void NoteBodyView::setTextSize(qreal pixels, int tabWidth)
{
    QFont f = font();
    f.setPixelSize(std::max(1, qRound(pixels)));
    setFont(f);
    // Set before the looks are redone, because NoteBlockLook::apply measures the badges' room with
    // the document's default font.
    document()->setDefaultFont(f);
    // Passes on the rounded size, so that headings scale from the size the body really has.
    m_look->setBasePixels(f.pixelSize());
    m_tables->refitAll();
    // A tab is measured in digit widths: a tab width of 4 with digits 8 pixels wide gives 32.
    setTabStopDistance(tabWidth * QFontMetricsF(f).horizontalAdvance(QLatin1Char('0')));
}

void NoteBodyView::takeViewSelection()
{
    const QTextCursor cursor = textCursor();
    m_engine.setSelection(cursor.anchor(), cursor.position());
}

void NoteBodyView::showEngineSelection()
{
    const EditorSelection selection = m_engine.selection();
    QTextCursor cursor(document());
    // The character count includes the final separator, so a document holding five letters counts
    // 6 and its last position is 5. Clamping keeps setPosition within the document.
    const int last = document()->characterCount() - 1;
    cursor.setPosition(std::clamp(selection.anchor, 0, last));
    cursor.setPosition(std::clamp(selection.position, 0, last), QTextCursor::KeepAnchor);
    // Keeps the signals of setTextCursor from writing the clamped selection back to the engine and
    // being announced as a move by the user.
    QScopedValueRollback<bool> mirroring(m_mirroring, true);
    setTextCursor(cursor);
    ensureCursorVisible();
}

// Wraps an edit that QTextEdit carries out itself. The cursor signals are muted meanwhile, so the
// selection is handed over by hand before and after, and the engine is told of the edit together
// with the selection it started from.
template <class Edit>
void NoteBodyView::nativeEdit(Edit edit)
{
    takeViewSelection();
    const EditorSelection before = m_engine.selection();
    {
        QScopedValueRollback<bool> mirroring(m_mirroring, true);
        edit();
    }
    takeViewSelection();
    m_engine.nativeEditDone(before);
    updatePlaceholder();
    emit engineActed();
}

// Tries the bound command first, then the locked note, paste and printable text in turn; a key
// that none of them takes becomes a native edit.
void NoteBodyView::keyPressEvent(QKeyEvent* event)
{
    takeViewSelection();
    const EditorKeyBinding binding = editorKeyBinding(event->key(), event->modifiers());
    const auto acted = [this] {
        showEngineSelection();
        updatePlaceholder();
        emit engineActed();
    };
    switch (binding.action) {
        case EditorKeyAction::Undo:
            m_engine.undo();
            acted();
            return;
        case EditorKeyAction::Redo:
            m_engine.redo();
            acted();
            return;
        case EditorKeyAction::Run:
            // A command that does not apply here swallows the key, unless its binding lets the key
            // fall through to the handling below.
            if (m_engine.applies(binding.command)) {
                m_engine.run(binding.command);
                acted();
                return;
            }
            if (!binding.nativeWhenNotApplying) return;
            break;
        case EditorKeyAction::None: break;
    }
    // In a locked note QTextEdit still gets the key, for selecting and copying; there is no edit
    // to report.
    if (!m_engine.isEditable()) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        // The paste handler reports to the engine itself: no native edit around it.
        paste();
        return;
    }
    const QString text = event->text();
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    // Return, Tab and Backspace carry control characters as their text; these are not printable
    // and go on to the native edit.
    if (!command && !text.isEmpty() && text.at(0).isPrint()) {
        m_engine.typeText(text);
        acted();
        return;
    }
    nativeEdit([&] { QTextEdit::keyPressEvent(event); });
}

void NoteBodyView::inputMethodEvent(QInputMethodEvent* event)
{
    // Without committed text only the composition has changed, and QTextEdit shows that by itself.
    if (!m_engine.isEditable() || event->commitString().isEmpty()) {
        QTextEdit::inputMethodEvent(event);
        return;
    }
    // The committed text is typed like keys (typed shortcuts included); the composition left
    // over is the view's to show.
    takeViewSelection();
    m_engine.typeText(event->commitString());
    showEngineSelection();
    // Carries no commit string, or QTextEdit would insert the same text a second time.
    QInputMethodEvent rest(event->preeditString(), event->attributes());
    QTextEdit::inputMethodEvent(&rest);
    updatePlaceholder();
    emit engineActed();
}

namespace {

// The first image on the clipboard, as the file it would be: its media type and bytes.
std::optional<ImageFile> pastedImage(const QMimeData& source)
{
    // Encoded bytes are passed on as they are, and the first image format listed wins. The media
    // type is lowercased, but the data is fetched under the name the source gave it.
    for (const QString& format : source.formats()) {
        if (format.toLower().startsWith(QStringLiteral("image/")))
            return ImageFile{std::string(), format.toLower().toStdString(), source.data(format)};
    }
    if (!source.hasImage()) return std::nullopt;
    // An in-process picture without encoded bytes travels as PNG.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!qvariant_cast<QImage>(source.imageData()).save(&buffer, "PNG")) return std::nullopt;
    return ImageFile{std::string(), "image/png", png};
}

} // namespace

// QTextEdit asks this before it offers a paste or accepts a drag.
bool NoteBodyView::canInsertFromMimeData(const QMimeData* source) const
{
    return m_engine.isEditable() && (source->hasText() || source->hasHtml() || source->hasImage());
}

void NoteBodyView::insertFromMimeData(const QMimeData* source)
{
    if (!m_engine.isEditable()) return;
    // With a handler set, an image wins over text or HTML that comes along with it.
    if (m_pasteImage) {
        if (std::optional<ImageFile> image = pastedImage(*source)) {
            takeViewSelection();
            m_pasteImage(std::move(*image));
            return;
        }
    }
    takeViewSelection();
    PastedText clipboard{source->hasHtml() ? source->html().toStdString() : std::string(),
                         source->hasText() ? source->text().toStdString() : std::string()};
    // Small content is converted and inserted right here, at the current selection.
    if (!convertsInBackground(clipboard)) {
        insertPrepared(preparePaste(clipboard), std::nullopt);
        return;
    }
    // The note stays usable while a large paste converts; it goes in whole, where it was pasted
    // (a cursor of the document follows the edits made meanwhile).
    QTextCursor at(document());
    at.setPosition(m_engine.selection().anchor);
    at.setPosition(m_engine.selection().position, QTextCursor::KeepAnchor);
    // Several pastes can be converting at once. Override cursors stack, so only the first paste
    // sets one and only the last to finish takes it off.
    if (m_pendingPastes++ == 0) QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    const ResultHandOver<PreparedPaste> handOver(this, [this, at](PreparedPaste prepared) {
        if (--m_pendingPastes == 0) QGuiApplication::restoreOverrideCursor();
        // The note may have been locked since the paste began; its content is then dropped, but
        // the busy cursor is given back all the same.
        if (m_engine.isEditable()) insertPrepared(prepared, EditorSelection{at.anchor(), at.position()});
    });
    // The worker converts a text it owns and needs neither the view nor the document; the result
    // goes to the callback above.
    QThreadPool::globalInstance()->start(
        [clipboard = std::move(clipboard), handOver] { handOver.deliver(preparePaste(clipboard)); });
}

// The busy cursor belongs to the whole application, so a view that goes away with pastes still
// pending has to take it off itself.
NoteBodyView::~NoteBodyView()
{
    if (m_pendingPastes > 0) QGuiApplication::restoreOverrideCursor();
}

// Inserts converted content as a single engine command: at the given place for a background paste,
// at the engine's current selection otherwise.
void NoteBodyView::insertPrepared(const PreparedPaste& prepared, std::optional<EditorSelection> at)
{
    PasteOutcome outcome;
    m_engine.run([&](EditorState& state, Dispatch* dispatch) {
        // Called without a dispatch, the command only answers that it applies and leaves the state
        // alone.
        if (!dispatch) return true;
        if (at) {
            const int last = state.document->characterCount() - 1;
            state.select(std::clamp(at->anchor, 0, last), std::clamp(at->position, 0, last));
        }
        outcome = applyPaste(state, prepared);
        // Content that is too large returns here as well, so it is not tried again as an ordinary
        // paste; the refusal is reported below.
        if (outcome.handled || outcome.tooLarge) return outcome.handled;
        // Declined: the ordinary paste, one paragraph per line.
        return applyOrdinaryPaste(state, prepared);
    });
    showEngineSelection();
    updatePlaceholder();
    emit engineActed();
    // The handlers run last, when view and engine agree again.
    if (outcome.theme && m_pasteTheme) m_pasteTheme(*outcome.theme, outcome.suggestTheme);
    if (outcome.tooLarge && m_pasteRefused) m_pasteRefused(QString::fromUtf8(kPasteTooLargeMessage));
}

// Builds HTML and plain text from the engine's state instead of QTextEdit's own export. QTextEdit
// calls this for copying and for dragging text out, and takes over the returned object.
QMimeData* NoteBodyView::createMimeDataFromSelection() const
{
    const CopiedContent copied = copyOutSelection(m_engine.state());
    auto* data = new QMimeData;
    data->setHtml(QString::fromStdString(copied.html));
    data->setText(QString::fromStdString(copied.plainText));
    return data;
}

// Local files are offered to the handler first, even in a locked note. If it declines them, or
// there are none, the drop counts as an edit and needs an editable note.
void NoteBodyView::dropEvent(QDropEvent* event)
{
    if (m_fileDrop) {
        const QStringList files = localFiles(event->mimeData());
        if (!files.isEmpty() && m_fileDrop(files, event->position().toPoint())) {
            event->acceptProposedAction();
            return;
        }
    }
    if (!m_engine.isEditable()) {
        event->ignore();
        return;
    }
    nativeEdit([&] { QTextEdit::dropEvent(event); });
}

void NoteBodyView::paintEvent(QPaintEvent* event)
{
    const QPointF scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QRectF visible = QRectF(viewport()->rect()).translated(scroll);
    {
        // The braces end this painter before QTextEdit opens its own, since a widget can have only
        // one active painter at a time.
        QPainter painter(viewport());
        painter.translate(-scroll);
        paintBodyBackgrounds(painter, *document(), visible, m_decorations);
    }
    QTextEdit::paintEvent(event);
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(-scroll);
    paintBodyMarkers(painter, *document(), visible, m_decorations);
    paintAnchorBadges(painter, *document(), visible, m_decorations);
}

int NoteBodyView::characterAt(const QPoint& viewportPoint) const
{
    const QPointF inDocument(viewportPoint.x() + horizontalScrollBar()->value(),
                             viewportPoint.y() + verticalScrollBar()->value());
    // An exact hit gives -1 beside the text, which the click handling takes as no character.
    return document()->documentLayout()->hitTest(inDocument, Qt::ExactHit);
}

// Offers a plain left click to the picture handler, then to the primary click handler, which may
// decline. Clicks with a modifier go straight to QTextEdit, so Shift still extends a selection.
void NoteBodyView::mousePressEvent(QMouseEvent* event)
{
    m_clickTaken = false;
    if (event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier && m_imageClick) {
        if (const std::optional<ImageBlockBox> image = imageAt(event->position().toPoint())) {
            // The release that follows is swallowed too, or QTextEdit would get a release without
            // its press. The flag is set before the handler runs, so it holds whatever the handler
            // does.
            m_clickTaken = true;
            event->accept();
            m_imageClick(image->blockPosition);
            return;
        }
    }
    if (event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier && m_primaryClick) {
        const int character = characterAt(event->position().toPoint());
        if (character >= 0 && m_primaryClick(character)) {
            m_clickTaken = true;
            event->accept();
            return;
        }
    }
    QTextEdit::mousePressEvent(event);
}

void NoteBodyView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_clickTaken && event->button() == Qt::LeftButton) {
        m_clickTaken = false;
        event->accept();
        return;
    }
    QTextEdit::mouseReleaseEvent(event);
}

void NoteBodyView::mouseMoveEvent(QMouseEvent* event)
{
    QTextEdit::mouseMoveEvent(event);
    // With a button held a selection or drag is under way, and neither handle nor pointer shape
    // should change.
    if (event->buttons() != Qt::NoButton) return;
    const std::optional<ImageBlockBox> image = imageAt(event->position().toPoint());
    hoverImage(image);
    if (!image) {
        viewport()->setCursor(Qt::IBeamCursor);
        return;
    }
    // A linked picture leads somewhere; any other opens at its own size.
    const std::optional<boost::json::object> attrs = imageBlockAttrsWithoutSource(*document(), image->blockPosition);
    // Holds only for an attribute that is there, is a string and is not empty.
    const auto set = [&](const char* key) {
        const boost::json::value* value = attrs ? attrs->if_contains(key) : nullptr;
        return value && value->is_string() && !value->as_string().empty();
    };
    if (set("targetNodeId") || set("linkHref")) {
        viewport()->setCursor(Qt::PointingHandCursor);
    } else {
        // Made once, as this runs on every mouse move over a picture.
        static const QCursor magnifier(
            symbolPixmap(QStringLiteral("zoom-in"), QColor(0x33, 0x33, 0x33), QSize(20, 20), devicePixelRatioF()), 8, 8);
        viewport()->setCursor(magnifier);
    }
}

bool NoteBodyView::viewportEvent(QEvent* event)
{
    // No further move arrives once the pointer has left, so hovering has to be ended here.
    if (event->type() == QEvent::Leave) hoverImage(std::nullopt);
    return QTextEdit::viewportEvent(event);
}

void NoteBodyView::scrollContentsBy(int dx, int dy)
{
    QTextEdit::scrollContentsBy(dx, dy);
    // The handle's place is worked out from the scroll bar values, which have just changed.
    if (m_handle->isVisible()) placeHandle();
}

void NoteBodyView::dragEnterEvent(QDragEnterEvent* event)
{
    // With a handler set, local files are accepted while they hover; whether the handler wants
    // them is asked only at the drop.
    if (m_fileDrop && !localFiles(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
        return;
    }
    QTextEdit::dragEnterEvent(event);
}

void NoteBodyView::dragMoveEvent(QDragMoveEvent* event)
{
    // Answers as dragEnterEvent does, so that files accepted on entry are not judged by
    // QTextEdit's own rules while they move.
    if (m_fileDrop && !localFiles(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
        return;
    }
    QTextEdit::dragMoveEvent(event);
}

// Asks the picture handler first, then the general handler, which may decline; only then does the
// standard menu open.
void NoteBodyView::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_imageMenu) {
        if (const std::optional<ImageBlockBox> image = imageAt(event->pos())) {
            event->accept();
            m_imageMenu(image->blockPosition, event->pos());
            return;
        }
    }
    if (m_contextMenu && m_contextMenu(characterAt(event->pos()), event->pos())) {
        event->accept();
        return;
    }
    // The platform's text menu, with the checker's suggestions for a marked word on top.
    QMenu* menu = createStandardContextMenu(event->pos());
    // popup returns while the menu is still open, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (m_engine.isEditable()) {
        addSpellingSuggestions(*menu, *m_spelling, event->pos(), [this](int from, int to, const QString& word) {
            // Asked again, because the note may have been locked while the menu was open.
            if (!m_engine.isEditable()) return;
            nativeEdit([&] {
                QTextCursor cursor(document());
                cursor.setPosition(from);
                // Selects the word first, so that insertText replaces it.
                cursor.setPosition(to, QTextCursor::KeepAnchor);
                cursor.insertText(word);
            });
        });
    }
    menu->popup(event->globalPos());
    event->accept();
}

// The height limit is renewed on every resize, since setMaxHeight stands before the width
// comparison in the condition; a window 800 high allows pictures of 560.
void NoteBodyView::resizeEvent(QResizeEvent* event)
{
    // No picture taller than 70 % of the window. A width change lays the note out again anyway;
    // after a height change alone, only the blocks holding pictures are.
    const bool refit = window() && m_pictures->setMaxHeight(0.7 * window()->height())
                       && event->size().width() == event->oldSize().width();
    QTextEdit::resizeEvent(event);
    // Waits until QTextEdit has dealt with the new size.
    if (refit) relayoutPictureBlocks();
    m_tables->setTextWidth(textAreaWidth());
}

void NoteBodyView::relayoutPictureBlocks()
{
    QTextDocument* doc = document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (!it.fragment().charFormat().isImageFormat()) continue;
            // Outside an edit this relays out without announcing a change.
            doc->markContentsDirty(block.position(), block.length());
            // The whole block is marked already, so further pictures in it need no look.
            break;
        }
    }
}

void NoteBodyView::showEvent(QShowEvent* event)
{
    m_engine.setShown(true);
    QTextEdit::showEvent(event);
}

} // namespace nivora
