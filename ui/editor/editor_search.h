#pragma once

// The in-note search: the query, its matches in the open document and the active match. It only
// reads the document, so it works the same in a locked note; the widget draws the highlights,
// scrolls to the active match and calls recompute() after every document change.

#include "ui/editor/note_search.h"

#include <QString>

#include <optional>
#include <vector>

class QTextDocument;

namespace nivora {

// The text pieces of a document: maximal runs of characters with the same marks inside one
// block, cut at every hard break and image. A line feed inside text stays in its piece.
std::vector<SearchPiece> documentSearchPieces(const QTextDocument& document);

class EditorSearch {
public:
    EditorSearch() = default;
    explicit EditorSearch(const QTextDocument& document);

    // Typing in the search field: a new query, the first match active.
    void setQuery(const QString& query);
    // Escape.
    void clear() { setQuery(QString()); }
    // The `nivora-editor-search` hand-over, exactly as typing the text.
    void receiveEditorSearch(const QString& text) { setQuery(text); }

    // Enter and Shift+Enter, cyclic; false (nothing moves) without matches.
    bool next();
    bool previous();

    // After every document change; the first form also switches to another document.
    void recompute(const QTextDocument& document);
    void recompute();

    const QString& query() const { return m_query; }
    int index() const { return m_index; }
    const std::vector<NoteSearchMatch>& matches() const { return m_matches; }
    int count() const { return int(m_matches.size()); }
    // The position of the active match in matches().
    int activeMatchNumber() const;
    std::optional<NoteSearchMatch> activeMatch() const;
    // The source text of the counter (shown through translate); empty for an empty query.
    QString counterText() const;
    bool showsNavigation() const;

private:
    const QTextDocument* m_document = nullptr;
    QString m_query;
    int m_index = 0;
    std::vector<NoteSearchMatch> m_matches;
};

} // namespace nivora
