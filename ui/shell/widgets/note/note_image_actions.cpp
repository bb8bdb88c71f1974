/*
 * Handles clicks, context menus and file drops on the images of a note body. The body reports a
 * block position; click and requestMenu read that block's attributes and send a request through
 * WorkspaceState, and the constructor's connections to its notification signals do the actual
 * opening, preview or menu. Edits chosen in the menu or in a link picker run as engine commands,
 * and run() reports those that applied. Block positions, not image data, are passed along, so the
 * source is looked up again when an action needs it.
 */
#include "ui/shell/widgets/note/note_image_actions.h"

#include "ui/editor/editor_engine.h"
#include "ui/editor/editor_images.h"
#include "ui/editor/widgets/note_body_view.h"
#include "ui/host_client/download_offer.h"
#include "ui/images/image_clipboard.h"
#include "ui/images/image_data_url.h"
#include "ui/images/image_download.h"
#include "ui/look/widgets/symbols.h"
#include "ui/shell/dialog_service.h"
#include "ui/shell/widgets/note/note_link_pickers.h"
#include "ui/shell/workspace_state.h"
#include "ui/text/web_address.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>

namespace nivora {

namespace {

// A missing key and a value that is not a string both read as empty, which the callers take as "no
// link".
QString attrText(const boost::json::object& attrs, const char* key)
{
    const boost::json::value* value = attrs.if_contains(key);
    if (!value || !value->is_string()) return {};
    return QString::fromUtf8(value->as_string().data(), qsizetype(value->as_string().size()));
}

// Only a positive integer counts as a size. Zero, a negative number or a value stored as a double
// gives nullopt, and click then measures the image instead.
std::optional<int> attrSize(const boost::json::object& attrs, const char* key)
{
    const boost::json::value* value = attrs.if_contains(key);
    if (!value || !value->is_int64() || value->as_int64() <= 0) return std::nullopt;
    return int(value->as_int64());
}

// The picture's own size, read from its header without decoding the pixels.
QSize naturalSize(std::string_view src)
{
    const std::optional<QByteArray> bytes = decodeDataUrl(src);
    if (!bytes) return {};
    QBuffer buffer;
    buffer.setData(*bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).size();
}

} // namespace

// The pane is the QObject parent and so owns this object. Any handler may be left empty: each one
// is tested before it is called.
NoteImageActions::NoteImageActions(Parts parts, Handlers handlers, QWidget* pane)
    : QObject(pane), m_parts(parts), m_handlers(std::move(handlers)), m_pane(pane),
      m_translate(parts.state.translator())
{
    m_parts.body.setImageClickHandler([this](int blockPosition) { click(blockPosition); });
    m_parts.body.setImageMenuHandler(
        [this](int blockPosition, const QPoint& point) { requestMenu(blockPosition, point); });

    WorkspaceState& state = m_parts.state;
    connect(&state, &WorkspaceState::openExternalNotified, this, [this](const QString& href) {
        // Only http and https leave the program.
        const std::string address = normalizeWebAddress(href.toStdString());
        if (!address.empty() && m_handlers.openExternal) m_handlers.openExternal(QString::fromStdString(address));
    });
    connect(&state, &WorkspaceState::imagePreviewNotified, this, [this](const ImagePreviewNotice& notice) {
        if (!notice.src.isEmpty() && m_handlers.showOriginal) m_handlers.showOriginal(notice);
    });
    connect(&state, &WorkspaceState::imageContextMenuNotified, this, &NoteImageActions::openMenu);
    connect(&state, &WorkspaceState::imageFileDropNotified, this, [this](const ImageFileDropNotice& notice) {
        if (!m_parts.engine.isEditable() || !m_handlers.insertImages) return;
        // The drop point arrives in window coordinates and is mapped to the viewport, then shifted
        // by the scroll offsets to reach document coordinates. A point 40 pixels down the viewport
        // with the vertical bar at 300 is tested at 340.
        const QPoint inView = m_parts.body.viewport()->mapFrom(m_pane->window(), notice.position);
        const QPointF inDocument(inView.x() + m_parts.body.horizontalScrollBar()->value(),
                                 inView.y() + m_parts.body.verticalScrollBar()->value());
        const int position = m_parts.body.document()->documentLayout()->hitTest(inDocument, Qt::FuzzyHit);
        // hitTest returns -1 when it finds no position; the images then go to the start of the
        // document.
        m_handlers.insertImages(notice.files, std::max(0, position));
    });

    connect(&m_parts.webLinkDialog, &WebLinkPicker::linkChosen, this,
            [this](PickerRange range, const std::string& href) {
                // Only range.from matters here. openMenu opens the picker on {at, at + 1}, so for
                // an image at position 12 the link is set on block 12.
                run(m_parts.engine.run(setImageWebLink(range.from, href)));
            });
    connect(&m_parts.nodeLinkDialog, &NodeLinkPicker::linkChosen, this,
            [this](PickerRange range, const std::string& nodeId, const std::string& anchorId) {
                run(m_parts.engine.run(setImageNodeLink(range.from, nodeId, anchorId)));
            });
}

// Takes the result of an engine command, so the changed handler is not called for a command that
// did nothing.
void NoteImageActions::run(bool applied)
{
    if (applied && m_handlers.changed) m_handlers.changed();
}

// Tries the node link first, then the web address, and falls back to a preview of the image. A
// position without image attributes is ignored.
void NoteImageActions::click(int blockPosition)
{
    const QTextDocument& document = *m_parts.body.document();
    const std::optional<boost::json::object> attrs = imageBlockAttrsWithoutSource(document, blockPosition);
    if (!attrs) return;
    // A node target wins over a web address an older body may still carry.
    if (const QString target = attrText(*attrs, "targetNodeId"); !target.isEmpty()) {
        m_parts.state.sendNodeLink({target, attrText(*attrs, "targetAnchorId"), QString()});
        return;
    }
    if (const QString href = attrText(*attrs, "linkHref"); !href.isEmpty()) {
        m_parts.state.sendOpenExternal(href);
        return;
    }
    // The source is fetched only now, as neither kind of link needs it.
    const SharedSrc src = imageBlockSource(document, blockPosition);
    if (!src) return;
    const std::string_view data(src->data(), src->size());
    std::optional<int> width = attrSize(*attrs, "originalWidth");
    std::optional<int> height = attrSize(*attrs, "originalHeight");
    // If either stored size is missing, both are replaced by the measured ones, so width and
    // height come from the same place.
    if (!width || !height) {
        const QSize natural = naturalSize(data);
        width = natural.width();
        height = natural.height();
    }
    m_parts.state.sendImagePreview({QString::fromUtf8(data.data(), qsizetype(data.size())), width, height});
}

void NoteImageActions::requestMenu(int blockPosition, const QPoint& viewportPoint)
{
    const std::optional<boost::json::object> attrs = imageBlockAttrsWithoutSource(*m_parts.body.document(), blockPosition);
    if (!attrs) return;
    ImageContextMenuNotice notice;
    // Window coordinates, because openMenu clamps the point against the window's size and maps it
    // to the screen from there.
    notice.position = m_parts.body.viewport()->mapTo(m_pane->window(), viewportPoint);
    notice.documentPosition = blockPosition;
    notice.linkHref = attrText(*attrs, "linkHref");
    notice.targetNodeId = attrText(*attrs, "targetNodeId");
    notice.targetAnchorId = attrText(*attrs, "targetAnchorId");
    m_parts.state.sendImageContextMenu(notice);
}

// Builds a new menu for each request, so labels, enabled states and the icon colour match the
// moment of opening. The actions keep the block position and look up the source or run their
// command when triggered.
void NoteImageActions::openMenu(const ImageContextMenuNotice& notice)
{
    if (m_menu) m_menu->close();
    const int at = notice.documentPosition;
    const bool editable = m_parts.engine.isEditable();
    const SharedSrc src = imageBlockSource(*m_parts.body.document(), at);
    // Decides the wording of the save entry only. Anything other than a PNG data URL, including a
    // missing source, gets the JPEG label.
    const bool png = src && std::string_view(*src).starts_with("data:image/png");
    auto* menu = new QMenu(m_pane);
    menu->setObjectName(QStringLiteral("imageMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_menu = menu;
    connect(menu->addAction(m_translate(QStringLiteral("画像をコピー"))), &QAction::triggered, this,
            [this, at] { copyImage(at); });
    connect(menu->addAction(m_translate(png ? QStringLiteral("画像を保存(PNG)") : QStringLiteral("画像を保存(JPEG)"))),
            &QAction::triggered, this, [this, at] { saveImage(at); });
    menu->addSeparator();
    QAction* web = menu->addAction(m_translate(QStringLiteral("外部リンクを設定")));
    web->setEnabled(editable);
    connect(web, &QAction::triggered, this, [this, at, href = notice.linkHref] {
        m_parts.nodeLinkDialog.hide();
        // popup() does not block, so the note may have changed state since the menu was built; the
        // picker is given the editability as it is now. The node link action does the same.
        m_parts.webLinkDialog.openOn({at, at + 1}, !m_parts.engine.isEditable());
        m_parts.webLinkDialog.presetAddress(href);
    });
    QAction* node = menu->addAction(m_translate(QStringLiteral("ノードリンクを設定")));
    node->setEnabled(editable);
    connect(node, &QAction::triggered, this,
            [this, at, target = notice.targetNodeId.toStdString(), anchor = notice.targetAnchorId.toStdString()] {
                m_parts.webLinkDialog.hide();
                // Targets are fetched when the picker opens, so the list is as fresh as the
                // handler can make it.
                if (m_handlers.linkTargets) m_parts.nodeLinkDialog.setTargets(m_handlers.linkTargets());
                m_parts.nodeLinkDialog.preset(target, anchor);
                m_parts.nodeLinkDialog.openOn({at, at + 1}, !m_parts.engine.isEditable());
            });
    // The entry for removing a link appears only if the image has a web address or a node target.
    if (!notice.linkHref.isEmpty() || !notice.targetNodeId.isEmpty()) {
        QAction* clear = menu->addAction(m_translate(QStringLiteral("画像リンクを削除")));
        clear->setEnabled(editable);
        connect(clear, &QAction::triggered, this, [this, at] { run(m_parts.engine.run(clearImageLink(at))); });
    }
    menu->addSeparator();
    QAction* remove = menu->addAction(m_translate(QStringLiteral("画像を削除")));
    remove->setIcon(QIcon(symbolPixmap(QStringLiteral("trash-2"), m_pane->palette().color(QPalette::Text),
                                       QSize(16, 16), m_pane->devicePixelRatioF())));
    remove->setEnabled(editable);
    connect(remove, &QAction::triggered, this, [this, at] { run(m_parts.engine.run(removeImageBlock(at))); });

    // Kept inside the window: the left edge at most 228 and the top at most 238 pixels from
    // the far edges, and 8 from the near ones.
    QWidget* frame = m_pane->window();
    // The outer max is applied last, so the near edge wins in a small window. In a window 1000
    // wide, a click at x 900 gives min(900, 772) = 772; in one 200 wide the limit is -28 and the
    // result is 8.
    const QPoint place(std::max(8, std::min(notice.position.x(), frame->width() - 228)),
                       std::max(8, std::min(notice.position.y(), frame->height() - 238)));
    menu->popup(frame->mapToGlobal(place));
}

void NoteImageActions::copyImage(int blockPosition)
{
    const SharedSrc src = imageBlockSource(*m_parts.body.document(), blockPosition);
    if (!src) return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The clipboard gets PNG data whatever format the source has, and a failed conversion leaves
    // its present content alone.
    const Result<QByteArray> png = imageClipboardPng(std::string_view(*src), clipboard != nullptr);
    if (!png) {
        if (m_dialogs)
            m_dialogs->showMessage(m_translate(QString::fromUtf8(kCopyImageFailedLead)) + QStringLiteral(": ")
                                   + QString::fromStdString(png.error()));
        return;
    }
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/png"), *png);
    // The clipboard takes ownership of the mime data, so it must not be deleted here.
    clipboard->setMimeData(data);
}

void NoteImageActions::saveImage(int blockPosition)
{
    const SharedSrc src = imageBlockSource(*m_parts.body.document(), blockPosition);
    // Without a source or a download service there is nothing to offer, and the action ends
    // quietly; the same holds when imageDownload returns no result.
    if (!src || !m_downloads) return;
    if (const std::optional<ImageDownload> download = imageDownload(std::string_view(*src)))
        offerImageDownload(*m_downloads, *download);
}

} // namespace nivora
