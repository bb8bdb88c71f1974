#include "ui/editor/widgets/note_body_view.h"

#include "ui/editor/commands/editor_copy_out.h"
#include "ui/editor/commands/editor_insert.h"
#include "ui/editor/commands/editor_keymap.h"
#include "ui/editor/commands/editor_paste.h"
#include "ui/editor/editor_engine.h"
#include "ui/editor/widgets/note_block_look.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QContextMenuEvent>
#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QScrollBar>
#include <QScopedValueRollback>
#include <QTextBlock>

namespace nivora {

NoteBodyView::NoteBodyView(EditorEngine& engine, QWidget* parent) : QTextEdit(parent), m_engine(engine)
{
    setDocument(&engine.document());
    // Layout formats only: the engine never hears of them.
    m_look = new NoteBlockLook(engine.document());
    setFrameShape(QFrame::NoFrame);
    setAcceptRichText(true);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
        if (!m_mirroring) takeViewSelection();
    });
    connect(this, &QTextEdit::selectionChanged, this, [this] {
        if (!m_mirroring) takeViewSelection();
    });
    syncEditability();
    showEngineSelection();
}

void NoteBodyView::syncEditability()
{
    const bool editable = m_engine.isEditable();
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
    const bool emptyParagraph = doc->blockCount() == 1 && first.length() <= 1 && kindOf(first) == BlockKind::Paragraph;
    const QString wanted = m_engine.isEditable() && emptyParagraph ? m_placeholder : QString();
    if (placeholderText() != wanted) setPlaceholderText(wanted);
}

void NoteBodyView::setTextSize(qreal pixels, int tabWidth)
{
    QFont f = font();
    f.setPixelSize(std::max(1, qRound(pixels)));
    setFont(f);
    document()->setDefaultFont(f);
    m_look->setBasePixels(f.pixelSize());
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
    const int last = document()->characterCount() - 1;
    cursor.setPosition(std::clamp(selection.anchor, 0, last));
    cursor.setPosition(std::clamp(selection.position, 0, last), QTextCursor::KeepAnchor);
    QScopedValueRollback<bool> mirroring(m_mirroring, true);
    setTextCursor(cursor);
    ensureCursorVisible();
}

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
            if (m_engine.applies(binding.command)) {
                m_engine.run(binding.command);
                acted();
                return;
            }
            if (!binding.nativeWhenNotApplying) return;
            break;
        case EditorKeyAction::None: break;
    }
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
    if (!command && !text.isEmpty() && text.at(0).isPrint()) {
        m_engine.typeText(text);
        acted();
        return;
    }
    nativeEdit([&] { QTextEdit::keyPressEvent(event); });
}

void NoteBodyView::inputMethodEvent(QInputMethodEvent* event)
{
    if (!m_engine.isEditable() || event->commitString().isEmpty()) {
        QTextEdit::inputMethodEvent(event);
        return;
    }
    // The committed text is typed like keys (typed shortcuts included); the composition left
    // over is the view's to show.
    takeViewSelection();
    m_engine.typeText(event->commitString());
    showEngineSelection();
    QInputMethodEvent rest(event->preeditString(), event->attributes());
    QTextEdit::inputMethodEvent(&rest);
    updatePlaceholder();
    emit engineActed();
}

namespace {

// The first image on the clipboard, as the file it would be: its media type and bytes.
std::optional<ImageFile> pastedImage(const QMimeData& source)
{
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

bool NoteBodyView::canInsertFromMimeData(const QMimeData* source) const
{
    return m_engine.isEditable() && (source->hasText() || source->hasHtml() || source->hasImage());
}

void NoteBodyView::insertFromMimeData(const QMimeData* source)
{
    if (!m_engine.isEditable()) return;
    if (m_pasteImage) {
        if (std::optional<ImageFile> image = pastedImage(*source)) {
            takeViewSelection();
            m_pasteImage(std::move(*image));
            return;
        }
    }
    takeViewSelection();
    const PastedText clipboard{source->hasHtml() ? source->html().toStdString() : std::string(),
                               source->hasText() ? source->text().toStdString() : std::string()};
    PasteOutcome outcome;
    m_engine.run([&](EditorState& state, Dispatch* dispatch) {
        if (!dispatch) return true;
        outcome = pasteIntoNote(state, clipboard);
        if (outcome.handled) return true;
        // Declined: the ordinary paste, one paragraph per line.
        return !clipboard.plainText.empty() && pastePlainText(state, QString::fromStdString(clipboard.plainText));
    });
    showEngineSelection();
    updatePlaceholder();
    emit engineActed();
    if (outcome.theme && m_pasteTheme) m_pasteTheme(*outcome.theme, outcome.suggestTheme);
}

QMimeData* NoteBodyView::createMimeDataFromSelection() const
{
    const CopiedContent copied = copyOutSelection(m_engine.state());
    auto* data = new QMimeData;
    data->setHtml(QString::fromStdString(copied.html));
    data->setText(QString::fromStdString(copied.plainText));
    return data;
}

void NoteBodyView::dropEvent(QDropEvent* event)
{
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
    return document()->documentLayout()->hitTest(inDocument, Qt::ExactHit);
}

void NoteBodyView::mousePressEvent(QMouseEvent* event)
{
    m_clickTaken = false;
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

void NoteBodyView::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_contextMenu && m_contextMenu(characterAt(event->pos()), event->pos())) {
        event->accept();
        return;
    }
    QTextEdit::contextMenuEvent(event);
}

void NoteBodyView::showEvent(QShowEvent* event)
{
    m_engine.setShown(true);
    QTextEdit::showEvent(event);
}

} // namespace nivora
