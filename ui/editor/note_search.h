#pragma once

#include <QString>

#include <vector>

namespace nivora {

// A maximal run of text with the same marks, at its document position. Matches never span
// pieces, so a query running across a formatting change or a hard break is not found.
struct SearchPiece {
    QString text;
    int position = 0;
};

// A match in document positions (UTF-16 units, as the document counts them).
struct NoteSearchMatch {
    int position = 0;
    int length = 0;

    bool operator==(const NoteSearchMatch&) const = default;
};

// Occurrences of the query in each piece, both lower-cased by Japanese rules, left to right
// without overlaps, in piece order. An empty query finds nothing.
std::vector<NoteSearchMatch> findNoteMatches(const std::vector<SearchPiece>& pieces, const QString& query);

// The index after Enter and Shift+Enter; unchanged when there is no match.
int nextMatchIndex(int index, int count);
int previousMatchIndex(int index, int count);
// Which match is active for an index: ((index mod count) + count) mod count; 0 without matches.
int activeMatchNumber(int index, int count);
// The counter beside the search field, as a source text to be shown through translate: empty
// for an empty query, "0件" without matches, else the active number, "/" and the count.
QString searchCounterText(const QString& query, int index, int count);
// The previous and next buttons appear only with more than one match.
bool showsMatchNavigation(int count);

} // namespace nivora
