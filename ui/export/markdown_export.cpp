/*
 * Writes a project or a single body as Markdown. For a project, an explicit stack walks the node
 * tree; each node becomes a heading, its tags and its body in one piece, which passes through a
 * trimming writer to the sink. Bodies are rendered recursively by renderBlock() and
 * renderInline(), which append to a shared string. Helpers therefore remember the length at their
 * start and later trim, indent or drop just what was added after it.
 */
#include "ui/export/markdown_export.h"

#include "ui/export/export_attrs.h"
#include "ui/export/export_tree.h"
#include "ui/export/node_view.h"
#include "ui/text/text_trim.h"

#include <boost/json/array.hpp>

#include <algorithm>
#include <array>
#include <span>
#include <utility>
#include <vector>

namespace nivora {

namespace json = boost::json;

namespace {

using Children = std::span<const json::value>;

void renderBlock(const json::value& node, std::string& out);
void renderInline(const json::value& node, std::string& out);

void renderInlineContent(Children children, std::string& out)
{
    for (const json::value& child : children) renderInline(child, out);
}

// Renders each child as a block and joins the results with the separator, leaving out
// empty results when asked.
enum class EmptyResults { Keep, Drop };

// With Drop, a child that wrote nothing also takes back its separator, and leading empty ones
// leave none behind. With Keep, the results "a", "" and "b" joined by a line feed give "a\n\nb".
void renderBlocksJoined(Children children, std::string_view separator, EmptyResults empties, std::string& out)
{
    bool first = true;
    for (const json::value& child : children) {
        const std::size_t before = out.size();
        if (!first) out += separator;
        const std::size_t start = out.size();
        renderBlock(child, out);
        if (empties == EmptyResults::Drop && out.size() == start) {
            out.resize(before);
            continue;
        }
        first = false;
    }
}

// Puts the insert after every line feed of out from start on (and, with AtStart, before the
// region too), growing the string in place rather than copying the region.
enum class AlsoAtStart { No, Yes };

void insertAfterLineFeeds(std::string& out, std::size_t start, std::string_view insert, AlsoAtStart atStart)
{
    // Counting first allows a single resize. For "a\nb" with "> " and AtStart the count is 2, so 3
    // characters grow to 7 and become "> a\n> b".
    const std::size_t count = static_cast<std::size_t>(std::count(out.begin() + start, out.end(), '\n'))
        + (atStart == AlsoAtStart::Yes ? 1 : 0);
    if (count == 0) return;
    std::size_t from = out.size();
    out.resize(out.size() + count * insert.size());
    std::size_t to = out.size();
    // Works from the end because the write position is never before the read position, so no
    // character is overwritten before it has moved. On reaching the start, the gap left is exactly
    // the insert for the first line, if one was asked for.
    while (from > start) {
        char c = out[--from];
        if (c == '\n') {
            to -= insert.size();
            std::copy(insert.begin(), insert.end(), out.begin() + to);
        }
        out[--to] = c;
    }
    if (atStart == AlsoAtStart::Yes) std::copy(insert.begin(), insert.end(), out.begin() + start);
}

void appendRepeated(std::string& out, char c, std::int64_t count)
{
    // The count must not be negative, since the cast would turn it into a huge length. Both
    // callers pass at least 1.
    out.append(static_cast<std::size_t>(count), c);
}

// Percent-encodes white space, parentheses, angle brackets and backslashes, which could end or
// break a Markdown link target: "a (1)" becomes "a%20%281%29". A percent sign is left alone, so an
// address that is already encoded is not encoded twice.
void appendEscapedDestination(std::string& out, std::string_view destination)
{
    static constexpr char hex[] = "0123456789abcdef";
    static constexpr auto escaped = [] {
        std::array<bool, 256> table{};
        for (unsigned char c : std::string_view(" \t\n\r\f\v()<>\\")) table[c] = true;
        return table;
    }();
    // Runs that need no escape are copied whole: a picture's data address is long.
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < destination.size(); ++i) {
        // Plain char may be signed, and a byte from 0x80 up would then index before the table.
        const auto c = static_cast<unsigned char>(destination[i]);
        if (!escaped[c]) continue;
        out.append(destination.substr(runStart, i - runStart));
        out += '%';
        out += hex[c >> 4];
        out += hex[c & 0xF];
        runStart = i + 1;
    }
    out.append(destination.substr(runStart));
}

void appendImage(const json::value& node, std::string& out)
{
    // The label is the alternative text or, failing that, the name. Without a source only this
    // label is written, as ordinary text.
    std::string label = attrText(node, "alt");
    if (label.empty()) label = attrText(node, "name");
    std::string fallback;
    const std::string_view source = imageSource(node, fallback);
    if (!source.empty()) out += "![";
    for (char c : label) {
        // An unescaped bracket could close the label early, and a line break would split the image
        // over two lines.
        if (c == '\\' || c == '[' || c == ']') out += '\\';
        out += (c == '\r' || c == '\n') ? ' ' : c;
    }
    if (!source.empty()) {
        out += "](";
        appendEscapedDestination(out, source);
        out += ')';
    }
}

// Each mark wraps the result so far, in stored order: the first stored mark ends up innermost,
// so openings are written last to first and closings first to last.
void appendMarkedText(const NodeView& view, std::string& out)
{
    struct Wrap {
        std::string_view plain; // "**", "*", "~~", "`" or nothing
        bool link = false;
    };
    // Up to 12 marks fit in the local array, so usual text needs no allocation here; from 13 on
    // the vector takes over.
    constexpr std::size_t kInline = 12;
    Wrap inlineWraps[kInline];
    std::vector<Wrap> heapWraps;
    Wrap* wraps = inlineWraps;
    if (view.marks.size() > kInline) {
        heapWraps.resize(view.marks.size());
        wraps = heapWraps.data();
    }
    // A link without an address leaves its text as it is.
    std::vector<std::string> hrefs;
    for (std::size_t i = 0; i < view.marks.size(); ++i) {
        const json::value& mark = view.marks[i];
        const std::string_view type = nodeType(mark);
        wraps[i] = {};
        if (type == "bold")
            wraps[i].plain = "**";
        else if (type == "italic")
            wraps[i].plain = "*";
        else if (type == "strike")
            wraps[i].plain = "~~";
        else if (type == "code")
            wraps[i].plain = "`";
        else if (type == "link" || type == "externalLink") {
            std::string href = attrText(mark, "href");
            if (!href.empty()) {
                // Sized on the first link only, so text without links allocates nothing. Later
                // calls change nothing, and the index stays that of the mark.
                hrefs.resize(view.marks.size());
                hrefs[i] = std::move(href);
                wraps[i].link = true;
            }
        }
    }
    // Counts down with an unsigned index, testing before the decrement so that it stops after 0.
    // Marks stored as bold, link on "hi" give "[**hi**](address)".
    for (std::size_t i = view.marks.size(); i-- > 0;) {
        if (wraps[i].link)
            out += '[';
        else
            out += wraps[i].plain;
    }
    out += view.text;
    for (std::size_t i = 0; i < view.marks.size(); ++i) {
        if (wraps[i].link) {
            out += "](";
            appendEscapedDestination(out, hrefs[i]);
            out += ')';
        } else {
            out += wraps[i].plain;
        }
    }
}

void renderInline(const json::value& node, std::string& out)
{
    const NodeView view = viewOf(node);
    if (view.type == "text")
        appendMarkedText(view, out);
    else if (view.type == "markdownImage")
        appendImage(node, out);
    else if (view.type == "hardBreak")
        out += "  \n";
    else
        renderInlineContent(view.content, out);
}

void appendListItem(const json::value& item, std::string& out)
{
    // Any other status, or none, gives an ordinary item without a box.
    const std::string status = attrText(item, "taskStatus");
    if (status == "checked")
        out += "[x] ";
    else if (status == "unchecked")
        out += "[ ] ";
    // Taken after the task box, so only the content is indented. A nested list indents its own
    // lines first and is then shifted again here, two more spaces for each level.
    const std::size_t start = out.size();
    renderBlocksJoined(viewOf(item).content, "\n", EmptyResults::Drop, out);
    // Continuation lines and nested lists sit two spaces in, whatever the prefix's width.
    insertAfterLineFeeds(out, start, "  ", AlsoAtStart::No);
}

void renderBulletList(Children items, std::string& out)
{
    bool first = true;
    for (const json::value& item : items) {
        if (!first) out += '\n';
        first = false;
        out += "- ";
        appendListItem(item, out);
    }
}

void renderOrderedList(const json::value& list, Children items, std::string& out)
{
    const std::int64_t start = attrInt(list, "start");
    std::int64_t position = 0;
    for (const json::value& item : items) {
        if (position > 0) out += '\n';
        // The sum is made in unsigned arithmetic because signed overflow is undefined; a start
        // near the largest value wraps round instead. A start of 3 numbers the items 3, 4, 5.
        out += std::to_string(
            static_cast<std::int64_t>(static_cast<std::uint64_t>(start) + static_cast<std::uint64_t>(position)));
        out += ". ";
        appendListItem(item, out);
        ++position;
    }
}

void appendCell(const json::value& cell, std::string& out)
{
    std::string text;
    // The cell goes into its own string first because a table row must stay on one line: the loop
    // below can then replace breaks from any nested block, and escape bars that would otherwise
    // begin a new column.
    renderBlocksJoined(viewOf(cell).content, " ", EmptyResults::Keep, text);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A carriage return and line feed pair counts as one break and gives one space, not two.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += ' ';
            ++i;
        } else if (c == '\n') {
            out += ' ';
        } else if (c == '|') {
            out += "\\|";
        } else {
            out += c;
        }
    }
}

void appendRowLine(const json::value& row, std::string& out)
{
    out += "| ";
    bool first = true;
    for (const json::value& cell : viewOf(row).content) {
        if (!first) out += " | ";
        first = false;
        appendCell(cell, out);
    }
    out += " |";
}

// The line under the header that makes the rows a table. It has one entry per header cell, and
// alignment is read from those cells only; values in later rows have no effect.
void appendAlignmentLine(const json::value& headerRow, std::string& out)
{
    out += "| ";
    bool first = true;
    for (const json::value& cell : viewOf(headerRow).content) {
        if (!first) out += " | ";
        first = false;
        const std::string alignment = attrText(cell, "alignment");
        out += alignment == "center" ? ":---:" : alignment == "right" ? "---:" : alignment == "left" ? ":---" : "---";
    }
    out += " |";
}

void renderTable(Children rows, std::string& out)
{
    // The first row serves as the header, so there must be one. A table without rows writes
    // nothing, and the document's join then leaves it out.
    if (rows.empty()) return;
    appendRowLine(rows[0], out);
    out += '\n';
    appendAlignmentLine(rows[0], out);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        out += '\n';
        appendRowLine(rows[i], out);
    }
}

void renderBlock(const json::value& node, std::string& out)
{
    const NodeView view = viewOf(node);
    const std::string_view type = view.type;
    if (type == "doc") {
        // Blocks are separated by a blank line, without which neighbouring paragraphs would merge
        // into one.
        renderBlocksJoined(view.content, "\n\n", EmptyResults::Drop, out);
    } else if (type == "paragraph") {
        renderInlineContent(view.content, out);
    } else if (type == "heading") {
        appendRepeated(out, '#', exportHeadingLevel(node));
        out += ' ';
        renderInlineContent(view.content, out);
    } else if (type == "bulletList") {
        renderBulletList(view.content, out);
    } else if (type == "orderedList") {
        renderOrderedList(node, view.content, out);
    } else if (type == "listItem") {
        renderBlocksJoined(view.content, "\n", EmptyResults::Keep, out);
    } else if (type == "blockquote") {
        const std::size_t start = out.size();
        // Empty paragraphs are kept so that they still get their "> " and the quote stays in one
        // piece. A quote inside is prefixed before the outer one, giving "> > a".
        renderBlocksJoined(view.content, "\n", EmptyResults::Keep, out);
        insertAfterLineFeeds(out, start, "> ", AlsoAtStart::Yes);
    } else if (type == "codeBlock") {
        std::string code;
        // Rendered apart from the output because the opening fence depends on the whole code.
        renderInlineContent(view.content, code);
        // Three backticks, unless the code holds such a run itself: then one more than its
        // longest run, or the code would end the block early and the rest become Markdown.
        std::size_t longest = 0;
        for (std::size_t i = 0; i < code.size();) {
            std::size_t run = 0;
            while (i + run < code.size() && code[i + run] == '`') ++run;
            // A run of two backticks still gets a fence of three, a run of three gets four. The
            // index then jumps past the run, so each character is counted once.
            longest = std::max(longest, run);
            i += run ? run : 1;
        }
        const std::string fence(longest >= 3 ? longest + 1 : 3, '`');
        out += fence + "\n";
        out += code;
        out += "\n" + fence;
    } else if (type == "table") {
        renderTable(view.content, out);
    } else if (type == "horizontalRule") {
        out += "---";
    } else if (type == "hardBreak") {
        out += "  \n";
    } else if (type == "clipboardImage" || type == "markdownImage") {
        appendImage(node, out);
    } else if (type == "text") {
        appendMarkedText(view, out);
    } else {
        for (const json::value& child : view.content) renderBlock(child, out);
    }
}

// Trims the part of text from start on, where a body was rendered straight into a document.
void trimInPlace(std::string& text, std::size_t start)
{
    const std::string_view trimmed = trimWhiteSpace(std::string_view(text).substr(start));
    // The trimmed view points into the text itself, so the distance between the two is its offset.
    const auto begin = static_cast<std::size_t>(trimmed.data() - text.data());
    // The tail is cut before the front is erased, since erasing first would shift the offsets. For
    // "ab  x " from 2, the view starts at 4: cut to "ab  x", then erase two characters to get
    // "abx".
    text.resize(begin + trimmed.size());
    text.erase(start, begin - start);
}

void appendNodeBlock(const OutlineNode& node, int depth, std::string& out)
{
    // Markdown has six heading levels, so deeper nodes all share the sixth.
    appendRepeated(out, '#', std::min(6, depth));
    out += ' ';
    if (node.icon && !node.icon->empty()) {
        out += *node.icon;
        out += ' ';
    }
    out += node.title;
    if (!node.tags.empty()) {
        out += "\n\n";
        bool first = true;
        for (const std::string& tag : node.tags) {
            if (!first) out += ' ';
            first = false;
            out += '#';
            // A space would end the tag, so "to do" is written as "#to-do".
            for (char c : tag) out += c == ' ' ? '-' : c;
        }
    }
    const std::size_t beforeBody = out.size();
    out += "\n\n";
    const std::size_t bodyStart = out.size();
    withBodyValue(node.body, [&out](const json::value& body) { renderBlock(body, out); });
    trimInPlace(out, bodyStart);
    // When the body trims to nothing, the blank line before it goes too, and the block ends with
    // its title or tags.
    if (out.size() == bodyStart) out.resize(beforeBody);
}

} // namespace

std::string escapeMarkdownDestination(std::string_view destination)
{
    std::string out;
    out.reserve(destination.size());
    appendEscapedDestination(out, destination);
    return out;
}

std::string bodyToMarkdown(const json::value& body)
{
    std::string out;
    renderBlock(body, out);
    trimInPlace(out, 0);
    return out;
}

namespace {

// Passes the document on without its leading and trailing white space, as trimming the whole
// text would: white space is held back until something follows it. Pieces end at code points.
class TrimmedWriter {
public:
    explicit TrimmedWriter(const TextSink& sink) : m_sink(sink) {}

    void write(std::string_view piece)
    {
        const std::string_view core = trimWhiteSpace(piece);
        if (core.empty()) {
            // White space before the first real text is dropped for good; later it is held, as
            // more text may follow.
            if (m_started) m_pending.append(piece);
            return;
        }
        const std::size_t coreEnd = static_cast<std::size_t>(core.data() - piece.data()) + core.size();
        if (m_started) {
            if (!m_pending.empty()) m_sink(m_pending);
            // Once started, the piece's own leading white space belongs inside the document and is
            // sent along, after what was held. "a " then " b" gives "a", then " ", then " b".
            m_sink(piece.substr(0, coreEnd));
        } else {
            m_sink(core);
            m_started = true;
        }
        // What was held has been sent by now, so it is replaced. Whatever remains here at the end
        // is never sent, which is what trims the document's tail.
        m_pending.assign(piece.substr(coreEnd));
    }

private:
    // Only a reference is kept, so the sink must outlive the writer.
    const TextSink& m_sink;
    bool m_started = false;
    std::string m_pending;
};

} // namespace

bool writeProjectMarkdown(const Project& project, const TextSink& sink, const NodeSupply& supply)
{
    TrimmedWriter writer(sink);
    std::string piece;
    // Several nodes are put under the project's name as a first-level heading and start at level
    // 2. A single node starts at level 1 and the project's name is not written.
    if (project.nodes.size() > 1) {
        piece += "# ";
        piece += project.name;
        piece += "\n\n";
        writer.write(piece);
    }

    ExportTree tree(project.nodes);
    // Depth-first with an explicit stack: a deep tree must not exhaust the call stack.
    std::vector<std::pair<const OutlineNode*, int>> pending;
    const int startDepth = project.nodes.size() == 1 ? 1 : 2;
    const auto& top = tree.topLevel();
    // Pushed in reverse because the stack hands back the last entry first; siblings then come out
    // in tree order, each followed by its whole subtree.
    for (auto it = top.rbegin(); it != top.rend(); ++it) pending.emplace_back(*it, startDepth);

    bool first = true;
    while (!pending.empty()) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        if (!tree.markVisited(node)) continue;
        // The supply may stand in another record for the text, but the walk goes on with the
        // project's own node. A null result stops the export, and the pieces already sent stay
        // with the sink.
        const OutlineNode* whole = supply ? supply(*node) : node;
        if (!whole) return false;
        piece.clear();
        if (!first) piece += "\n\n";
        first = false;
        appendNodeBlock(*whole, depth, piece);
        writer.write(piece);
        const auto& children = tree.childrenOf(node);
        for (auto it = children.rbegin(); it != children.rend(); ++it) pending.emplace_back(*it, depth + 1);
    }
    // Sent straight to the sink, as the writer would hold it back as trailing white space. The
    // output thus ends in one line feed, and a project without nodes gives just that.
    sink("\n");
    return true;
}

std::string projectToMarkdown(const Project& project)
{
    std::string out;
    writeProjectMarkdown(project, [&out](std::string_view piece) { out.append(piece); });
    return out;
}

} // namespace nivora
