/*
 * Turns inline marks such as code, links and anchors on and off by rewriting character formats. A
 * command first cuts its range into pieces of uniform format, drops those it may not touch, and
 * returns false if none are left; with a null dispatch it stops there and only reports that it
 * applies. Otherwise it edits a copy of each piece's format and writes it back. With just a caret,
 * toggleMark changes the stored format for the next typed text instead of the document. Inline
 * code excludes other marks, a rule addMark enforces.
 */
#include "ui/body/body_schema.h"
#include "ui/editor/commands/editor_commands.h"
#include "ui/editor/note_document.h"

#include <boost/json/serialize.hpp>

namespace nivora {

namespace json = boost::json;

namespace {

// A run of characters with one format inside [from, to) that may carry marks: code-block text
// and image blocks never do.
struct Piece {
    // Document positions, with to exclusive. The format is a snapshot taken when the piece was
    // gathered.
    int from = 0;
    int to = 0;
    QTextCharFormat format;
};

std::vector<Piece> markablePieces(const QTextDocument& document, int from, int to)
{
    std::vector<Piece> pieces;
    const QTextBlock last = document.findBlock(to);
    for (QTextBlock block = document.findBlock(from); block.isValid(); block = block.next()) {
        const BlockKind kind = kindOf(block);
        if (kind != BlockKind::CodeBlock && kind != BlockKind::ClipboardImage && kind != BlockKind::HorizontalRule) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                // Fragments are clipped to the range: one covering 10 to 20 with a range of 15 to
                // 30 gives 15 to 20. Those outside the range come out with start at or past end
                // and are dropped, so an empty range yields no pieces.
                const int start = std::max(from, fragment.position());
                const int end = std::min(to, fragment.position() + fragment.length());
                if (start < end) pieces.push_back({start, end, fragment.charFormat()});
            }
        }
        if (block == last) break;
    }
    return pieces;
}

void applyFormat(QTextDocument& document, const Piece& piece, const QTextCharFormat& format)
{
    QTextCursor cursor(&document);
    cursor.setPosition(piece.from);
    cursor.setPosition(piece.to, QTextCursor::KeepAnchor);
    // Replaces the whole character format rather than merging, since a merge could not take a mark
    // off. format must therefore be the piece's full format with the change made. Text length
    // stays the same, so pieces gathered earlier remain valid.
    cursor.setCharFormat(format);
}

bool hasRank(const QTextCharFormat& format, int rank)
{
    return format.hasProperty(markProperty(rank));
}

const int codeRank = markRank("code");

// Adds the mark; `code` takes the others off, and text with `code` takes no other mark.
bool addMark(QTextCharFormat& format, int rank, const json::object& attrs)
{
    // Refusal leaves the format untouched. To put another mark on inline code, the code mark has
    // to come off first.
    if (rank != codeRank && hasRank(format, codeRank)) return false;
    if (rank == codeRank)
        for (int other = 0; other < markCount; ++other)
            if (other != codeRank) format.clearProperty(markProperty(other));
    setMark(format, rank, attrs);
    return true;
}

// One block outside code is enough to let toggleMark go on; markablePieces then skips the code
// blocks of a mixed selection.
bool inCodeBlockOnly(const EditorState& state)
{
    for (const QTextBlock& block : selectedTextBlocks(state))
        if (!isCodeBlock(block)) return false;
    return true;
}

} // namespace

Command toggleMark(std::string_view markType)
{
    const int rank = markRank(markType);
    return [rank](EditorState& state, Dispatch* dispatch) {
        if (rank < 0 || rank >= markCount || inCodeBlockOnly(state)) return false;
        QTextDocument& document = *state.document;
        if (state.empty()) {
            if (!dispatch) return true;
            // A format stored by an earlier toggle wins over the one derived from the text, so
            // toggling twice at the same caret turns the mark on and off again.
            QTextCharFormat format = state.storedFormat ? *state.storedFormat : typingFormat(document, state.from());
            if (hasRank(format, rank))
                clearMark(format, rank);
            else
                addMark(format, rank, {});
            state.storedFormat = format;
            return true;
        }
        std::vector<Piece> pieces = markablePieces(document, state.from(), state.to());
        // Text with `code` takes no other mark.
        std::erase_if(pieces, [rank](const Piece& piece) {
            // Inline code that already has the mark is kept so that the mark can be taken off.
            // Code without it is dropped, so it neither blocks the command nor counts in the test
            // below.
            return rank != codeRank && hasRank(piece.format, codeRank) && !hasRank(piece.format, rank);
        });
        if (pieces.empty()) return false;
        if (!dispatch) return true;
        // A mixed selection is first made uniform: bold, plain, bold becomes all bold, and only
        // the next toggle clears it.
        const bool all = std::all_of(pieces.begin(), pieces.end(),
                                     [rank](const Piece& piece) { return hasRank(piece.format, rank); });
        for (const Piece& piece : pieces) {
            QTextCharFormat format = piece.format;
            // addMark can still refuse here for code that already carries the mark next to text
            // that does not; such a piece stays as it is.
            if (all)
                clearMark(format, rank);
            else if (!addMark(format, rank, {}))
                continue;
            applyFormat(document, piece, format);
        }
        return true;
    };
}

bool markActive(const EditorState& state, std::string_view markType)
{
    const int rank = markRank(markType);
    if (rank < 0 || rank >= markCount) return false;
    if (state.empty()) {
        const QTextCharFormat format = state.storedFormat ? *state.storedFormat
                                                          : typingFormat(*state.document, state.from());
        return hasRank(format, rank);
    }
    const std::vector<Piece> pieces = markablePieces(*state.document, state.from(), state.to());
    // The empty check is needed because all_of is true for no pieces, which would show a mark as
    // active over a code block or a rule.
    return !pieces.empty() && std::all_of(pieces.begin(), pieces.end(), [rank](const Piece& piece) {
        return hasRank(piece.format, rank);
    });
}

namespace {

// Sets a mark with attributes on every markable piece of a range, taking `removes` off.
Command setMarkOnRange(int from, int to, std::string_view markType, json::object attrs, int removes)
{
    const int rank = markRank(markType);
    return [=](EditorState& state, Dispatch* dispatch) {
        if (from >= to) return false;
        std::vector<Piece> pieces = markablePieces(*state.document, from, to);
        // Inline code is left out, so a link across plain text, code and plain text covers only
        // the two plain parts. After this, addMark has no reason to refuse.
        std::erase_if(pieces, [](const Piece& piece) { return hasRank(piece.format, codeRank); });
        if (pieces.empty()) return false;
        if (!dispatch) return true;
        for (const Piece& piece : pieces) {
            QTextCharFormat format = piece.format;
            if (removes >= 0) format.clearProperty(markProperty(removes));
            addMark(format, rank, completeAttrs(markType, json::object{{"attrs", attrs}}));
            applyFormat(*state.document, piece, format);
        }
        state.select(from, to);
        return true;
    };
}

} // namespace

// The two link kinds replace each other: setting one takes the other off the same text.
Command setExternalLink(int from, int to, const std::string& href)
{
    return setMarkOnRange(from, to, "externalLink", json::object{{"href", href}}, markRank("outlineLink"));
}

Command setOutlineLink(int from, int to, const std::string& targetNodeId, const std::string& targetAnchorId)
{
    return setMarkOnRange(
        from, to, "outlineLink",
        json::object{{"targetNodeId", targetNodeId}, {"targetAnchorId", targetAnchorId}, {"targetText", ""}},
        markRank("externalLink"));
}

// Passing -1 leaves links in place, so text can be an anchor and a link at once.
Command setOutlineAnchor(int from, int to, const std::string& id)
{
    return setMarkOnRange(from, to, "outlineAnchor", json::object{{"id", id}}, -1);
}

Command removeMark(int from, int to, std::string_view markType)
{
    const int rank = markRank(markType);
    return [=](EditorState& state, Dispatch* dispatch) {
        std::vector<Piece> pieces = markablePieces(*state.document, from, to);
        // Only pieces that carry the mark are rewritten. If there are none, the command does not
        // apply and the selection stays as it was.
        std::erase_if(pieces, [rank](const Piece& piece) { return !hasRank(piece.format, rank); });
        if (pieces.empty()) return false;
        if (!dispatch) return true;
        for (const Piece& piece : pieces) {
            QTextCharFormat format = piece.format;
            clearMark(format, rank);
            applyFormat(*state.document, piece, format);
        }
        state.select(from, to);
        return true;
    };
}

} // namespace nivora
