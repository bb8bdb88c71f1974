#pragma once

// The note editor's own undo history: whole-body snapshots with the selection around each step.
// Bodies are shared, so a step costs a pointer, not a copy of the document.

#include "host/records.h"

#include <QtGlobal>

#include <deque>
#include <optional>
#include <vector>

namespace nivora {

struct EditorSelection {
    int anchor = 0;
    int position = 0;

    friend bool operator==(const EditorSelection&, const EditorSelection&) = default;
};

struct HistoryEntry {
    Body body;
    EditorSelection selection;
};

class EditorHistory {
public:
    static constexpr int maxSteps = 100;
    static constexpr qint64 groupMillis = 500;

    // Start from the loaded content (no step). The selection at load needs no keeping: the first
    // change brings its own selection before it.
    void reset(Body current, EditorSelection selection);
    // A change happened at `nowMillis`: the content before it (known to the history) with
    // `selectionBefore` is what undo restores, `after` with `selectionAfter` the new content.
    // A change less than `groupMillis` after the previous recorded change joins its step (the
    // step keeps its oldest content and selection). Clears redo.
    void record(Body after, EditorSelection selectionBefore, EditorSelection selectionAfter,
        qint64 nowMillis);
    // The next change starts a new step even when it comes quickly.
    void closeGroup();

    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    // The entry to show after the move (body + selection), or nullopt when there is none.
    std::optional<HistoryEntry> undo();
    std::optional<HistoryEntry> redo();

    int undoDepth() const { return int(m_undo.size()); }
    int redoDepth() const { return int(m_redo.size()); }

private:
    // Both ends of a step: undo shows `before`, redo shows `after`, each with its own selection.
    struct Step {
        HistoryEntry before;
        HistoryEntry after;
    };

    std::deque<Step> m_undo;
    std::vector<Step> m_redo;
    Body m_current;
    bool m_groupOpen = false;
    qint64 m_lastChangeMillis = 0;
};

} // namespace nivora
