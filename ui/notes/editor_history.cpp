#include "ui/notes/editor_history.h"

#include <utility>

namespace nivora {

void EditorHistory::reset(Body current, EditorSelection)
{
    m_undo.clear();
    m_redo.clear();
    m_current = std::move(current);
    m_groupOpen = false;
    m_lastChangeMillis = 0;
}

void EditorHistory::record(Body after, EditorSelection selectionBefore,
    EditorSelection selectionAfter, qint64 nowMillis)
{
    // A clock that went backwards never joins a step: grouping must not swallow a change
    // whose order we cannot tell.
    const qint64 elapsed = nowMillis - m_lastChangeMillis;
    const bool joins = m_groupOpen && !m_undo.empty() && elapsed >= 0 && elapsed < groupMillis;
    if (joins) {
        m_undo.back().after = HistoryEntry{after, selectionAfter};
    } else {
        m_undo.push_back(Step{HistoryEntry{std::move(m_current), selectionBefore},
            HistoryEntry{after, selectionAfter}});
        if (int(m_undo.size()) > maxSteps)
            m_undo.pop_front();
    }
    m_current = std::move(after);
    m_redo.clear();
    m_groupOpen = true;
    m_lastChangeMillis = nowMillis;
}

void EditorHistory::closeGroup() { m_groupOpen = false; }

std::optional<HistoryEntry> EditorHistory::undo()
{
    if (m_undo.empty())
        return std::nullopt;
    m_redo.push_back(std::move(m_undo.back()));
    m_undo.pop_back();
    m_current = m_redo.back().before.body;
    // Typing after an undo is a new step, never a continuation of the undone one.
    m_groupOpen = false;
    return m_redo.back().before;
}

std::optional<HistoryEntry> EditorHistory::redo()
{
    if (m_redo.empty())
        return std::nullopt;
    m_undo.push_back(std::move(m_redo.back()));
    m_redo.pop_back();
    m_current = m_undo.back().after.body;
    m_groupOpen = false;
    return m_undo.back().after;
}

} // namespace nivora
