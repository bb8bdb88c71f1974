/*
 * Writes body elements, HTML or plain text into the document at the caret or over the selection.
 * HTML and plain text first become a Body, whose blocks then go to insertContent, where the
 * editing happens. A code block takes the blocks as flattened text; elsewhere paragraphs at the
 * edges can merge with the text around the caret, and the remaining blocks get blocks of their
 * own. The spans point into the owner Body, so it must stay alive until the insertion returns.
 */
#include "ui/editor/commands/editor_insert.h"

#include "ui/body/body_html_read.h"
#include "ui/body/body_schema.h"
#include "ui/editor/editor_block_writer.h"
#include "ui/editor/note_document.h"

#include <QRegularExpression>

namespace nivora {

namespace json = boost::json;

namespace {

// Plain text of elements for a code block: blocks joined by line feeds, hard breaks as line feeds.
void appendPlain(const json::value& element, QString& out, bool& firstBlock)
{
    const std::string_view type = nodeType(element);
    const ElementSpec* schema = elementSpec(type);
    if (type == "text") {
        const std::string_view text = textOf(element);
        out += QString::fromUtf8(text.data(), qsizetype(text.size()));
        return;
    }
    if (type == "hardBreak") {
        out += QChar(u'\n');
        return;
    }
    if (schema && schema->isTextblock()) {
        // The flag is shared through the recursion and across the caller's loop, so the paragraphs
        // "a", "" and "b" give "a\n\nb".
        if (!firstBlock) out += QChar(u'\n');
        firstBlock = false;
    }
    for (const json::value& child : contentOf(element)) appendPlain(child, out, firstBlock);
}

bool isParagraph(const json::value& element)
{
    return nodeType(element) == "paragraph";
}

} // namespace

bool insertContent(EditorState& state, std::span<const json::value> blocks, const Body& owner)
{
    if (blocks.empty() || !state.document) return false;
    NoteDocument& document = *state.document;
    // Both values are compared at the end: replacing text with as many new characters leaves the
    // count equal, so the count alone would miss it.
    const int revisionBefore = document.revision();
    const int charactersBefore = document.characterCount();

    QTextCursor cursor = state.cursor();
    // Removing a selection can merge blocks, so the block, its kind and its emptiness are read
    // only afterwards.
    if (cursor.hasSelection()) cursor.removeSelectedText();
    const QTextBlock block = cursor.block();

    if (isCodeBlock(block)) {
        QString text;
        bool first = true;
        for (const json::value& element : blocks) appendPlain(element, text, first);
        if (!text.isEmpty()) {
            BlockWriter writer(document, owner, cursor, false);
            json::array inlines;
            json::object piece;
            piece["type"] = "text";
            piece["text"] = text.toStdString();
            inlines.push_back(std::move(piece));
            writer.loadInline(inlines, true);
            cursor = writer.cursor();
        }
        state.placeCaret(cursor.position());
        return document.revision() != revisionBefore || document.characterCount() != charactersBefore;
    }

    const bool textual = isTextBlock(block) && kindOf(block) != BlockKind::Filler;
    // A block's length counts its closing separator, so 1 means no characters.
    const bool blockEmpty = block.length() <= 1;
    std::span<const json::value> rest = blocks;

    // A paragraph at the front joins the text before the caret.
    if (textual && !blockEmpty && isParagraph(rest.front())) {
        BlockWriter writer(document, owner, cursor, false);
        writer.loadInline(contentOf(rest.front()), false);
        cursor = writer.cursor();
        rest = rest.subspan(1);
    }
    // Measured after the front paragraph went in. With the caret between "ab" and "cd" and
    // paragraphs P and Q, P joins "ab" and Q is held back as the tail for "cd".
    const bool textAfter = cursor.position() < cursor.block().position() + cursor.block().length() - 1;
    const json::value* tail = nullptr;
    if (textual && textAfter && !rest.empty() && isParagraph(rest.back())) {
        tail = &rest.back();
        rest = rest.first(rest.size() - 1);
    }

    // Where the text after the caret stays; the blocks go in before it.
    QTextCursor after = cursor;
    if (!rest.empty()) {
        const QTextBlock current = cursor.block();
        const bool currentEmpty = current.length() <= 1;
        QTextCursor slot = cursor;
        // An empty text block or filler is filled in place; any other block needs a new empty
        // slot, or the blocks would be written into its content.
        if (!(currentEmpty && (textual || kindOf(current) == BlockKind::Filler))) {
            // At the block start one split is enough: the empty block it leaves in front becomes
            // the slot.
            if (cursor.position() == current.position() && textAfter) {
                slot.insertBlock();
                slot.movePosition(QTextCursor::PreviousBlock);
            } else if (textAfter) {
                // In mid-text the first split parts "ab" from "cd"; the second, at the end of
                // "ab", makes the empty slot between them.
                slot.insertBlock();
                slot.movePosition(QTextCursor::PreviousBlock);
                slot.movePosition(QTextCursor::EndOfBlock);
                slot.insertBlock();
            } else {
                slot.insertBlock();
            }
        }
        // When text follows the caret, it now begins the next block. Cursors shift with insertions
        // before them, so this one still marks that text once the blocks are in.
        after = slot;
        after.movePosition(QTextCursor::NextBlock);
        const ContainerPath base = pathOf(slot.block());
        BlockWriter writer(document, owner, slot, true);
        writer.loadBlocks(rest, base, false);
        cursor = writer.cursor();
        cursor.movePosition(QTextCursor::EndOfBlock);
    }
    if (tail && rest.empty()) {
        // Two paragraphs around the caret: the block splits between them.
        cursor.insertBlock();
        after = cursor;
    }
    if (tail) {
        BlockWriter writer(document, owner, after, false);
        writer.loadInline(contentOf(*tail), false);
        cursor = writer.cursor();
    }
    state.placeCaret(cursor.position());
    return document.revision() != revisionBefore || document.characterCount() != charactersBefore;
}

bool insertHtml(EditorState& state, std::string_view html)
{
    const Body owner = htmlInsertionBody(html);
    return insertContent(state, insertionBlocks(owner), owner);
}

Body htmlInsertionBody(std::string_view html)
{
    BodyHtmlOptions options;
    options.keepWhitespace = true;
    return makeBody(parseBodyHtml(html, options));
}

// Returns a view into the body, not a copy: keep the owner in a variable for as long as the span
// is used.
std::span<const boost::json::value> insertionBlocks(const Body& owner)
{
    if (owner->is_array()) return {owner->as_array().data(), owner->as_array().size()};
    return contentOf(*owner);
}

bool pastePlainText(EditorState& state, const QString& text)
{
    const Body owner = plainTextParagraphs(text);
    return insertContent(state, owner->as_array(), owner);
}

Body plainTextParagraphs(const QString& text)
{
    // Empty parts are kept, so a break at either end yields an empty paragraph: "a\n\nb" gives two
    // paragraphs, "a\n" gives "a" and an empty one.
    static const QRegularExpression lineBreaks(QStringLiteral("(\\r\\n|\\r|\\n)+"));
    const QStringList lines = text.split(lineBreaks);
    json::array blocks;
    for (const QString& line : lines) {
        json::object paragraph;
        paragraph["type"] = "paragraph";
        if (!line.isEmpty()) {
            json::object piece;
            piece["type"] = "text";
            piece["text"] = line.toStdString();
            paragraph["content"] = json::array{std::move(piece)};
        }
        blocks.push_back(std::move(paragraph));
    }
    return makeBody(json::value(std::move(blocks)));
}

} // namespace nivora
