#pragma once

#include "ui/editor/editor_state.h"
#include "ui/editor/widgets/note_body_decorations.h"
#include "ui/editor/widgets/note_image_geometry.h"
#include "ui/images/image_conversion.h"

#include <QTextEdit>

#include <functional>
#include <optional>
#include <string>

namespace nivora {

class EditorEngine;
struct PreparedPaste;
class ImageResizeHandle;
class NotePictureObject;
class SpellingMarks;
class NoteBlockLook;
class NoteTableLook;

// The text view over the engine's document. Typing, keys, pastes and undo go through the engine
// (its commands, typed shortcuts and history); the view only mirrors the engine's selection and
// draws. Search highlights are extra selections, never document changes.
class NoteBodyView : public QTextEdit {
    Q_OBJECT

public:
    explicit NoteBodyView(EditorEngine& engine, QWidget* parent = nullptr);
    ~NoteBodyView() override;

    // Large pastes converting in the background, to be inserted when done.
    int pendingPastes() const { return m_pendingPastes; }
    // Inserts a converted paste as one step, at `at` when given, else at the selection.
    void insertPrepared(const PreparedPaste& prepared, std::optional<EditorSelection> at);

    // Read-only or editable as the engine is, with selection and copy kept in a locked note.
    void syncEditability();
    // Shows the engine's selection in the view (after a command, undo or load).
    void showEngineSelection();
    // Text size in pixels and tab stops of `tabWidth` digit-zero widths.
    void setTextSize(qreal pixels, int tabWidth);
    void setPlaceholderSource(const QString& text)
    {
        m_placeholder = text;
        updatePlaceholder();
    }
    void updatePlaceholder();
    // Asked on a primary press with the character under the pointer; true takes the click (a
    // followed link), so the view neither moves the cursor nor starts a selection.
    void setPrimaryClickHandler(std::function<bool(int character)> handler) { m_primaryClick = std::move(handler); }
    // Asked on a context-menu request with the character under the pointer (or -1) and the
    // pointer in viewport coordinates; true when it opened its own menu instead of the standard one.
    void setContextMenuHandler(std::function<bool(int character, const QPoint& viewportPoint)> handler)
    {
        m_contextMenu = std::move(handler);
    }
    // Told after a paste into an empty note which theme the note takes and whether the theme
    // suggestion shows with it.
    void setPasteThemeHandler(std::function<void(const std::string& theme, bool suggest)> handler)
    {
        m_pasteTheme = std::move(handler);
    }
    // Told when a paste was refused, with the message's source text.
    void setPasteRefusalHandler(std::function<void(const QString& message)> handler)
    {
        m_pasteRefused = std::move(handler);
    }
    // Takes a pasted image file (its name not kept); the ordinary paste does not run.
    void setImagePasteHandler(std::function<void(ImageFile file)> handler) { m_pasteImage = std::move(handler); }
    // A primary click on a picture (also in a locked note), with its block's position.
    void setImageClickHandler(std::function<void(int blockPosition)> handler) { m_imageClick = std::move(handler); }
    // A right-click on a picture: the standard menu is not shown.
    void setImageMenuHandler(std::function<void(int blockPosition, const QPoint& viewportPoint)> handler)
    {
        m_imageMenu = std::move(handler);
    }
    // Local files dropped on the text, with the viewport point of the drop; true when taken.
    void setFileDropHandler(std::function<bool(const QStringList& paths, const QPoint& viewportPoint)> handler)
    {
        m_fileDrop = std::move(handler);
    }
    ImageResizeHandle* resizeHandle() const { return m_handle; }
    // The spelling marks of the words on screen; the owner gives them a checker.
    SpellingMarks* spelling() const { return m_spelling; }
    // The in-note search's highlights and the spelling marks, drawn together (search on top).
    void setSearchHighlights(QList<QTextEdit::ExtraSelection> highlights);
    void setSpellingMarks(QList<QTextEdit::ExtraSelection> marks);
    // The picture under a viewport point, in viewport coordinates.
    std::optional<ImageBlockBox> imageAt(const QPoint& viewportPoint) const;
    // The width text can take, which is as wide as a picture may be dragged.
    qreal textAreaWidth() const;
    // The character under a viewport point, or -1 off the text.
    int characterAt(const QPoint& viewportPoint) const;
    // Colours of list markers, quotation bars and code backgrounds.
    void setDecorationLook(const BodyDecorationLook& look);

signals:
    // A key, command or typed text went through the engine (the toolbar's states follow).
    void engineActed();
    // The view moved the selection itself (a click, a drag), not the engine.
    void viewSelectionMoved();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void relayoutPictureBlocks();
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The view's selection into the engine before it acts.
    void takeViewSelection();
    // Runs a native edit of the text view and hands the result to the engine as one change.
    template <class Edit>
    void nativeEdit(Edit edit);
    // The resize handle over the picture under the pointer (editable notes only).
    void hoverImage(const std::optional<ImageBlockBox>& image);
    void placeHandle();
    void startResize(qreal x);
    void moveResize(qreal x);

    EditorEngine& m_engine;
    NoteBlockLook* m_look = nullptr;
    NoteTableLook* m_tables = nullptr;
    BodyDecorationLook m_decorations;
    QString m_placeholder;
    bool m_mirroring = false;
    std::function<bool(int)> m_primaryClick;
    bool m_clickTaken = false;
    std::function<bool(int, const QPoint&)> m_contextMenu;
    std::function<void(const std::string&, bool)> m_pasteTheme;
    int m_pendingPastes = 0;
    std::function<void(const QString&)> m_pasteRefused;
    std::function<void(ImageFile)> m_pasteImage;
    std::function<void(int)> m_imageClick;
    std::function<void(int, const QPoint&)> m_imageMenu;
    std::function<bool(const QStringList&, const QPoint&)> m_fileDrop;
    ImageResizeHandle* m_handle = nullptr;
    SpellingMarks* m_spelling = nullptr;
    NotePictureObject* m_pictures = nullptr;
    QList<QTextEdit::ExtraSelection> m_searchHighlights;
    QList<QTextEdit::ExtraSelection> m_spellingMarks;
    int m_hoveredImage = -1; // block position of the picture with the handle
    struct ResizeDrag {
        int blockPosition = -1;
        qreal startX = 0;
        qreal startWidth = 0;
        qreal upperBound = 0;
    };
    std::optional<ResizeDrag> m_resize;
};

} // namespace nivora
