#pragma once

// The note editor's own undo history: whole bodies with the selection around each step. Steps
// share every top-level element they have in common, so a step costs the elements a change
// touched, not a copy of the document.

#include "host/records.h"

#include <QtGlobal>

#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace nivora {

struct EditorSelection {
    int anchor = 0;
    int position = 0;

    friend bool operator==(const EditorSelection&, const EditorSelection&) = default;
};

template <class Content>
struct BasicHistoryEntry {
    Content body;
    EditorSelection selection;
};

// The history over any shared, immutable form of a body.
template <class Content>
class BasicEditorHistory {
public:
    using Entry = BasicHistoryEntry<Content>;
    static constexpr int maxSteps = 100;
    static constexpr qint64 groupMillis = 500;

    // Start from the loaded content (no step). The selection at load needs no keeping: the first
    // change brings its own selection before it.
    void reset(Content current, EditorSelection)
    {
        m_undo.clear();
        m_redo.clear();
        m_current = std::move(current);
        m_groupOpen = false;
        m_lastChangeMillis = 0;
    }

    // A change happened at `nowMillis`: the content before it (known to the history) with
    // `selectionBefore` is what undo restores, `after` with `selectionAfter` the new content.
    // A change less than `groupMillis` after the previous recorded change joins its step (the
    // step keeps its oldest content and selection). Clears redo.
    void record(Content after, EditorSelection selectionBefore, EditorSelection selectionAfter, qint64 nowMillis)
    {
        // A clock that went backwards never joins a step: grouping must not swallow a change
        // whose order we cannot tell.
        const qint64 elapsed = nowMillis - m_lastChangeMillis;
        const bool joins = m_groupOpen && !m_undo.empty() && elapsed >= 0 && elapsed < groupMillis;
        if (joins) {
            m_undo.back().after = Entry{after, selectionAfter};
        } else {
            m_undo.push_back(Step{Entry{std::move(m_current), selectionBefore}, Entry{after, selectionAfter}});
            if (int(m_undo.size()) > maxSteps) m_undo.pop_front();
        }
        m_current = std::move(after);
        m_redo.clear();
        m_groupOpen = true;
        m_lastChangeMillis = nowMillis;
    }

    // The next change starts a new step even when it comes quickly.
    void closeGroup() { m_groupOpen = false; }

    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }

    // The entry to show after the move (body + selection), or nullopt when there is none.
    std::optional<Entry> undo()
    {
        if (m_undo.empty()) return std::nullopt;
        m_redo.push_back(std::move(m_undo.back()));
        m_undo.pop_back();
        m_current = m_redo.back().before.body;
        // Typing after an undo is a new step, never a continuation of the undone one.
        m_groupOpen = false;
        return m_redo.back().before;
    }

    std::optional<Entry> redo()
    {
        if (m_redo.empty()) return std::nullopt;
        m_undo.push_back(std::move(m_redo.back()));
        m_redo.pop_back();
        m_current = m_undo.back().after.body;
        m_groupOpen = false;
        return m_undo.back().after;
    }

    int undoDepth() const { return int(m_undo.size()); }
    int redoDepth() const { return int(m_redo.size()); }

private:
    // Both ends of a step: undo shows `before`, redo shows `after`, each with its own selection.
    struct Step {
        Entry before;
        Entry after;
    };

    std::deque<Step> m_undo;
    std::vector<Step> m_redo;
    Content m_current;
    bool m_groupOpen = false;
    qint64 m_lastChangeMillis = 0;
};

using HistoryEntry = BasicHistoryEntry<Body>;
using EditorHistory = BasicEditorHistory<Body>;

} // namespace nivora
