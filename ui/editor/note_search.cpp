#include "ui/editor/note_search.h"

#include "ui/text/locale_lower.h"

namespace nivora {

namespace {

// A piece lower-cased, with the original range of every lowered unit. Lower-casing can change
// the length ("İ" becomes "i" and a combining dot), so lowered offsets are not original ones.
struct LoweredPiece {
    QString text;
    std::vector<int> sourceStart; // empty: the lowered text lines up unit for unit
    std::vector<int> sourceEnd;

    int startOf(qsizetype lowered) const
    {
        return sourceStart.empty() ? int(lowered) : sourceStart[std::size_t(lowered)];
    }
    int endOf(qsizetype lowered) const
    {
        return sourceEnd.empty() ? int(lowered) + 1 : sourceEnd[std::size_t(lowered)];
    }
};

LoweredPiece lowerPiece(const QString& text)
{
    LoweredPiece piece{lowerJapanese(text), {}, {}};
    // Lower-case mappings keep UTF-16 length except for a few expansions, so an equal length
    // means every unit maps to itself.
    if (piece.text.size() == text.size()) return piece;

    QString joined;
    joined.reserve(piece.text.size());
    for (qsizetype i = 0; i < text.size();) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const qsizetype width = pair ? 2 : 1;
        const QString lowered = lowerJapanese(text.mid(i, width));
        joined += lowered;
        for (qsizetype k = 0; k < lowered.size(); ++k) {
            piece.sourceStart.push_back(int(i));
            piece.sourceEnd.push_back(int(i + width));
        }
        i += width;
    }
    // Lowering code point by code point loses context rules (a final sigma), so keep the whole
    // text's lowering when it lines up with the map, else the joined one the map was built from.
    if (joined.size() != piece.text.size()) piece.text = joined;
    return piece;
}

} // namespace

std::vector<NoteSearchMatch> findNoteMatches(const std::vector<SearchPiece>& pieces, const QString& query)
{
    std::vector<NoteSearchMatch> matches;
    if (query.isEmpty()) return matches;
    const QString needle = lowerJapanese(query);
    for (const SearchPiece& source : pieces) {
        if (source.text.isEmpty()) continue;
        const LoweredPiece piece = lowerPiece(source.text);
        qsizetype from = 0;
        while (true) {
            const qsizetype found = piece.text.indexOf(needle, from);
            if (found < 0) break;
            // A match that begins or ends inside one character's expansion covers that whole
            // character.
            const int start = piece.startOf(found);
            const int end = piece.endOf(found + needle.size() - 1);
            matches.push_back({source.position + start, end - start});
            // Go on after the original characters just covered, so matches never share one.
            from = found + needle.size();
            while (from < piece.text.size() && piece.startOf(from) < end) ++from;
        }
    }
    return matches;
}

int nextMatchIndex(int index, int count)
{
    return count > 0 ? activeMatchNumber(index + 1, count) : index;
}

int previousMatchIndex(int index, int count)
{
    return count > 0 ? activeMatchNumber(index - 1 + count, count) : index;
}

int activeMatchNumber(int index, int count)
{
    return count > 0 ? ((index % count) + count) % count : 0;
}

QString searchCounterText(const QString& query, int index, int count)
{
    if (query.isEmpty()) return {};
    if (count <= 0) return QStringLiteral("0件");
    return QString::number(activeMatchNumber(index, count) + 1) + u'/' + QString::number(count);
}

bool showsMatchNavigation(int count)
{
    return count > 1;
}

} // namespace nivora
