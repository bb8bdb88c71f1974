/*
 * Reads marks out of a document without changing it. Each lookup turns a character format into a
 * set with marksOf and picks a mark from it by markRank. markAtCharacter inspects a single
 * character, markedPieceAt widens from a character to the neighbours in its block with equal
 * marks, and anchorPosition scans the blocks from the start. Positions are document-wide
 * throughout, not relative to a block.
 */
#include "ui/editor/note_mark_lookup.h"

#include "ui/body/body_schema.h"
#include "ui/editor/editor_format.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <vector>

namespace nivora {

std::optional<boost::json::object> markAtCharacter(const QTextDocument& document, int position,
                                                   std::string_view markType)
{
    // characterCount includes the final block separator, so the last position accepted is
    // characterCount - 2. For a document holding just "abc" the count is 4 and positions 0 to 2
    // pass.
    if (position < 0 || position >= document.characterCount() - 1) return std::nullopt;
    const QTextBlock block = document.findBlock(position);
    // block.length() counts the separator too. In a block at 10 with length 6, positions 10 to 14
    // are characters and 15 is refused.
    if (!block.isValid() || position >= block.position() + block.length() - 1) return std::nullopt;
    // A cursor's format is that of the character before it.
    QTextCursor after(const_cast<QTextDocument*>(&document));
    // The checks above keep position + 1 within the same block, at most on its separator, so the
    // format cannot come from the next block.
    after.setPosition(position + 1);
    return marksOf(after.charFormat())[std::size_t(markRank(markType))];
}

std::optional<MarkedPiece> markedPieceAt(const QTextDocument& document, int position)
{
    if (position < 0 || position >= document.characterCount() - 1) return std::nullopt;
    const QTextBlock block = document.findBlock(position);
    if (!block.isValid()) return std::nullopt;
    // Fragments split by formats that differ outside the marks join into one piece.
    std::vector<std::pair<QTextFragment, MarkSet>> fragments;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().isValid()) fragments.emplace_back(it.fragment(), marksOf(it.fragment().charFormat()));
    for (std::size_t i = 0; i < fragments.size(); ++i) {
        // A fragment's end is exclusive, so a position on the border belongs to the right-hand
        // fragment.
        const QTextFragment& fragment = fragments[i].first;
        if (position < fragment.position() || position >= fragment.position() + fragment.length()) continue;
        // Both ends grow outwards from the hit while the mark sets stay equal. With marks A, B, B,
        // C and the hit in the third fragment, first becomes 1 and last stays 2.
        std::size_t first = i;
        std::size_t last = i;
        while (first > 0 && fragments[first - 1].second == fragments[i].second) --first;
        while (last + 1 < fragments.size() && fragments[last + 1].second == fragments[i].second) ++last;
        const MarkSet& marks = fragments[i].second;
        return MarkedPiece{fragments[first].first.position(),
                           fragments[last].first.position() + fragments[last].first.length(),
                           marks[std::size_t(markRank("outlineLink"))], marks[std::size_t(markRank("externalLink"))],
                           marks[std::size_t(markRank("outlineAnchor"))]};
    }
    // A block separator lies in no fragment, so a position on one ends up here, as does the
    // position of an empty block.
    return std::nullopt;
}

std::string markText(const boost::json::object& attrs, std::string_view key)
{
    const boost::json::value* value = attrs.if_contains(key);
    if (!value || !value->is_string()) return {};
    return std::string(value->as_string());
}

int anchorPosition(const QTextDocument& document, const std::string& anchorId)
{
    // markText gives an empty string for a missing id, so an empty anchorId would otherwise match
    // an anchor without one.
    if (anchorId.empty()) return -1;
    const std::size_t rank = std::size_t(markRank("outlineAnchor"));
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) continue;
            const std::optional<boost::json::object> anchor = marksOf(fragment.charFormat())[rank];
            if (anchor && markText(*anchor, "id") == anchorId) return fragment.position();
        }
    }
    return -1;
}

} // namespace nivora
