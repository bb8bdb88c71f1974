#pragma once

#include "ui/editor/widgets/note_body_decorations.h"
#include "ui/images/image_conversion.h"

#include <QTextEdit>

#include <functional>
#include <string>

namespace nivora {

class EditorEngine;
class NoteBlockLook;

// The text view over the engine's document. Typing, keys, pastes and undo go through the engine
// (its commands, typed shortcuts and history); the view only mirrors the engine's selection and
// draws. Search highlights are extra selections, never document changes.
class NoteBodyView : public QTextEdit {
    Q_OBJECT

public:
    explicit NoteBodyView(EditorEngine& engine, QWidget* parent = nullptr);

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
    // Takes a pasted image file (its name not kept); the ordinary paste does not run.
    void setImagePasteHandler(std::function<void(ImageFile file)> handler) { m_pasteImage = std::move(handler); }
    // The character under a viewport point, or -1 off the text.
    int characterAt(const QPoint& viewportPoint) const;
    // Colours of list markers, quotation bars and code backgrounds.
    void setDecorationLook(const BodyDecorationLook& look)
    {
        m_decorations = look;
        viewport()->update();
    }

signals:
    // A key, command or typed text went through the engine (the toolbar's states follow).
    void engineActed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The view's selection into the engine before it acts.
    void takeViewSelection();
    // Runs a native edit of the text view and hands the result to the engine as one change.
    template <class Edit>
    void nativeEdit(Edit edit);

    EditorEngine& m_engine;
    NoteBlockLook* m_look = nullptr;
    BodyDecorationLook m_decorations;
    QString m_placeholder;
    bool m_mirroring = false;
    std::function<bool(int)> m_primaryClick;
    bool m_clickTaken = false;
    std::function<bool(int, const QPoint&)> m_contextMenu;
    std::function<void(const std::string&, bool)> m_pasteTheme;
    std::function<void(ImageFile)> m_pasteImage;
};

} // namespace nivora
