#pragma once

// One open note: its document, selection, history, lock and loading state. The editor widget
// drives it; everything here runs without a display.

#include "host/records.h"
#include "host/result.h"
#include "ui/editor/editor_body_cache.h"
#include "ui/editor/editor_history.h"
#include "ui/editor/editor_state.h"
#include "ui/editor/note_document.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace nivora {

class CursorMetricsCache;

struct EditorCursorMetrics {
    int positionCharacters = 0;
    int positionLine = 1;
    int selectionCharacters = 0;

    friend bool operator==(const EditorCursorMetrics&, const EditorCursorMetrics&) = default;
};

class EditorEngine {
public:
    using Clock = std::function<qint64()>;
    explicit EditorEngine(Clock clock = {});
    ~EditorEngine();
    EditorEngine(const EditorEngine&) = delete;
    EditorEngine& operator=(const EditorEngine&) = delete;

    // A view that shows the document turns its layout on; without one it stays off.
    void setShown(bool shown);

    NoteDocument& document() { return *m_document; }
    const NoteDocument& document() const { return *m_document; }
    EditorState& state() { return m_state; }
    const EditorState& state() const { return m_state; }

    // The first load of the editor: no undo step, nothing reported. A body the editor cannot
    // hold leaves it read-only and empty; it never reports anything then.
    Result<void> open(const Body& body, bool locked);
    // A later load (content refresh, lock change): an ordinary undoable step, not reported.
    Result<void> reload(const Body& body, bool locked);
    // Set by a load until the event loop turns once, so that work queued by the load is not
    // reported as a change.
    bool isLoading() const { return m_loading; }
    bool isEditable() const { return !m_state.locked && m_loadable; }
    // Inside a command, typed text, a load or a history step: the document's cursors move with
    // the change, and a view must not mirror them into the selection the change is working on.
    bool isActing() const { return m_acting; }
    bool isLocked() const { return m_state.locked; }
    const QString& unloadableReason() const { return m_unloadableReason; }

    // Runs a command: nothing happens in a locked note; true when it applied.
    bool run(const Command& command);
    // The dry run: whether the command applies here.
    bool applies(const Command& command) const;

    void setSelection(int anchor, int position);
    EditorSelection selection() const { return m_state.selection; }

    // Text typed at the selection, as a keyboard would type it (typed shortcuts included).
    void typeText(const QString& text);
    // The widget edited the document itself (typing, deleting inside a block).
    void nativeEditDone(EditorSelection before);

    bool canUndo() const { return isEditable() && m_history.canUndo(); }
    bool canRedo() const { return isEditable() && m_history.canRedo(); }
    bool undo();
    bool redo();

    // The body as last reported (or loaded), with the pictures' data.
    Body currentBody() const;
    EditorCursorMetrics cursorMetrics() const;

    // Run by typeText after the text is in: typed shortcuts (set by the input rules).
    using TypedRule = std::function<bool(EditorState&, const QString& typed)>;
    void setTypedRule(TypedRule rule) { m_typedRule = std::move(rule); }

    // The owner's callbacks: every reported change with the whole body, the cursor figures,
    // and every change of the document reported or not (search highlights follow it).
    std::function<void(const Body&)> onChange;
    std::function<void(const EditorCursorMetrics&)> onCursorMetricsChange;
    std::function<void()> onDocumentChange;

private:
    Result<void> load(const Body& body);
    void finishChange(EditorSelection before, bool separateStep);
    void ensureTrailingParagraph();
    void reportMetrics();
    void startLoading();
    bool restore(const BasicHistoryEntry<Body>& entry);
    bool show(const std::optional<BasicHistoryEntry<Body>>& entry);
    void changed(const Body& body)
    {
        if (onChange) onChange(body);
    }
    void documentChanged()
    {
        if (onDocumentChange) onDocumentChange();
    }

    Clock m_clock;
    std::unique_ptr<NoteDocument> m_document;
    EditorState m_state;
    // Steps share every top-level element they have in common, and keep pictures by name.
    EditorHistory m_history;
    std::unique_ptr<EditorBodyCache> m_bodies;
    // The stored body when the editor could not load it.
    Body m_unloaded;
    // Set by every change of the document's contents or formats.
    bool m_documentDirty = false;
    bool m_loading = false;
    bool m_acting = false;
    bool m_loadable = true;
    QString m_unloadableReason;
    quint64 m_loadGeneration = 0;
    TypedRule m_typedRule;
    // Context of the deferred clearing of the loading flag; gone with the engine.
    std::unique_ptr<QObject> m_timerContext;
    // The cursor figures are asked after every keystroke; a long note must not cost its length.
    std::unique_ptr<CursorMetricsCache> m_metricsCache;
};

// The cursor figures of a selection in a document: characters and lines of the plain text
// before it, characters of the plain text inside it.
EditorCursorMetrics computeCursorMetrics(const QTextDocument& document, EditorSelection selection);
// The plain text of a range: a line feed before every block but the first met (blocks of a
// table row after its first run on in the row's line), one for every hard break, image and rule.
QString plainTextOfRange(const QTextDocument& document, int from, int to);

} // namespace nivora
