#include "ui/export/markdown_export.h"

#include "ui/export/export_attrs.h"
#include "ui/export/export_tree.h"
#include "ui/export/text_trim.h"

#include <boost/json/array.hpp>

#include <algorithm>
#include <utility>
#include <vector>

namespace nivora {

namespace json = boost::json;

namespace {

void renderBlock(const json::value& node, std::string& out);
void renderInline(const json::value& node, std::string& out);

void renderInlineContent(const json::value& parent, std::string& out)
{
    for (const json::value& child : contentOf(parent))
        renderInline(child, out);
}

// Renders each child as a block and joins the results with the separator, leaving out
// empty results when asked.
enum class EmptyResults { Keep, Drop };

void renderBlocksJoined(const json::value& parent, std::string_view separator, EmptyResults empties, std::string& out)
{
    bool first = true;
    for (const json::value& child : contentOf(parent)) {
        const std::size_t before = out.size();
        if (!first)
            out += separator;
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
    const std::size_t count = static_cast<std::size_t>(std::count(out.begin() + start, out.end(), '\n'))
        + (atStart == AlsoAtStart::Yes ? 1 : 0);
    if (count == 0)
        return;
    std::size_t from = out.size();
    out.resize(out.size() + count * insert.size());
    std::size_t to = out.size();
    while (from > start) {
        char c = out[--from];
        if (c == '\n') {
            to -= insert.size();
            std::copy(insert.begin(), insert.end(), out.begin() + to);
        }
        out[--to] = c;
    }
    if (atStart == AlsoAtStart::Yes)
        std::copy(insert.begin(), insert.end(), out.begin() + start);
}

void appendRepeated(std::string& out, char c, std::int64_t count)
{
    out.append(static_cast<std::size_t>(count), c);
}

void appendEscapedDestination(std::string& out, std::string_view destination)
{
    static constexpr char hex[] = "0123456789abcdef";
    for (char c : destination) {
        switch (c) {
        case ' ': case '\t': case '\n': case '\r': case '\f': case '\v':
        case '(': case ')': case '<': case '>': case '\\':
            out += '%';
            out += hex[(static_cast<unsigned char>(c) >> 4) & 0xF];
            out += hex[static_cast<unsigned char>(c) & 0xF];
            break;
        default:
            out += c;
        }
    }
}

void appendImage(const json::value& node, std::string& out)
{
    std::string label = attrText(node, "alt");
    if (label.empty())
        label = attrText(node, "name");
    std::string fallback;
    const std::string_view source = imageSource(node, fallback);
    if (!source.empty())
        out += "![";
    for (char c : label) {
        if (c == '\\' || c == '[' || c == ']')
            out += '\\';
        out += (c == '\r' || c == '\n') ? ' ' : c;
    }
    if (!source.empty()) {
        out += "](";
        appendEscapedDestination(out, source);
        out += ')';
    }
}

bool isLinkMark(std::string_view type) { return type == "link" || type == "externalLink"; }

// Each mark wraps the result so far, in stored order: the first stored mark ends up innermost,
// so openings are written last to first and closings first to last.
void appendMarkedText(const json::value& node, std::string& out)
{
    const auto marks = marksOf(node);
    // A link without an address leaves its text as it is.
    std::vector<std::string> hrefs;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        if (isLinkMark(nodeType(marks[i]))) {
            hrefs.resize(marks.size());
            hrefs[i] = attrText(marks[i], "href");
        }
    }
    auto wrapper = [&](std::size_t i) -> std::string_view {
        const std::string_view type = nodeType(marks[i]);
        if (type == "bold")
            return "**";
        if (type == "italic")
            return "*";
        if (type == "strike")
            return "~~";
        if (type == "code")
            return "`";
        return {};
    };
    for (std::size_t i = marks.size(); i-- > 0;) {
        if (!hrefs.empty() && !hrefs[i].empty())
            out += '[';
        else
            out += wrapper(i);
    }
    out += textOf(node);
    for (std::size_t i = 0; i < marks.size(); ++i) {
        if (!hrefs.empty() && !hrefs[i].empty()) {
            out += "](";
            appendEscapedDestination(out, hrefs[i]);
            out += ')';
        } else {
            out += wrapper(i);
        }
    }
}

void renderInline(const json::value& node, std::string& out)
{
    const std::string_view type = nodeType(node);
    if (type == "text")
        appendMarkedText(node, out);
    else if (type == "markdownImage")
        appendImage(node, out);
    else if (type == "hardBreak")
        out += "  \n";
    else
        renderInlineContent(node, out);
}

void appendListItem(const json::value& item, std::string& out)
{
    const std::string status = attrText(item, "taskStatus");
    if (status == "checked")
        out += "[x] ";
    else if (status == "unchecked")
        out += "[ ] ";
    const std::size_t start = out.size();
    renderBlocksJoined(item, "\n", EmptyResults::Drop, out);
    // Continuation lines and nested lists sit two spaces in, whatever the prefix's width.
    insertAfterLineFeeds(out, start, "  ", AlsoAtStart::No);
}

void renderBulletList(const json::value& list, std::string& out)
{
    bool first = true;
    for (const json::value& item : contentOf(list)) {
        if (!first)
            out += '\n';
        first = false;
        out += "- ";
        appendListItem(item, out);
    }
}

void renderOrderedList(const json::value& list, std::string& out)
{
    const std::int64_t start = attrInt(list, "start");
    std::int64_t position = 0;
    for (const json::value& item : contentOf(list)) {
        if (position > 0)
            out += '\n';
        out += std::to_string(static_cast<std::int64_t>(static_cast<std::uint64_t>(start) + static_cast<std::uint64_t>(position)));
        out += ". ";
        appendListItem(item, out);
        ++position;
    }
}

void appendCell(const json::value& cell, std::string& out)
{
    std::string text;
    renderBlocksJoined(cell, " ", EmptyResults::Keep, text);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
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
    for (const json::value& cell : contentOf(row)) {
        if (!first)
            out += " | ";
        first = false;
        appendCell(cell, out);
    }
    out += " |";
}

void appendAlignmentLine(const json::value& headerRow, std::string& out)
{
    out += "| ";
    bool first = true;
    for (const json::value& cell : contentOf(headerRow)) {
        if (!first)
            out += " | ";
        first = false;
        const std::string alignment = attrText(cell, "alignment");
        out += alignment == "center" ? ":---:" : alignment == "right" ? "---:" : alignment == "left" ? ":---" : "---";
    }
    out += " |";
}

void renderTable(const json::value& table, std::string& out)
{
    const auto rows = contentOf(table);
    if (rows.empty())
        return;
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
    const std::string_view type = nodeType(node);
    if (type == "doc") {
        renderBlocksJoined(node, "\n\n", EmptyResults::Drop, out);
    } else if (type == "paragraph") {
        renderInlineContent(node, out);
    } else if (type == "heading") {
        appendRepeated(out, '#', exportHeadingLevel(node));
        out += ' ';
        renderInlineContent(node, out);
    } else if (type == "bulletList") {
        renderBulletList(node, out);
    } else if (type == "orderedList") {
        renderOrderedList(node, out);
    } else if (type == "listItem") {
        renderBlocksJoined(node, "\n", EmptyResults::Keep, out);
    } else if (type == "blockquote") {
        const std::size_t start = out.size();
        renderBlocksJoined(node, "\n", EmptyResults::Keep, out);
        insertAfterLineFeeds(out, start, "> ", AlsoAtStart::Yes);
    } else if (type == "codeBlock") {
        out += "```\n";
        renderInlineContent(node, out);
        out += "\n```";
    } else if (type == "table") {
        renderTable(node, out);
    } else if (type == "horizontalRule") {
        out += "---";
    } else if (type == "hardBreak") {
        out += "  \n";
    } else if (type == "clipboardImage" || type == "markdownImage") {
        appendImage(node, out);
    } else if (type == "text") {
        appendMarkedText(node, out);
    } else {
        for (const json::value& child : contentOf(node))
            renderBlock(child, out);
    }
}

// Trims the part of text from start on, where a body was rendered straight into a document.
void trimInPlace(std::string& text, std::size_t start)
{
    const std::string_view trimmed = trimWhiteSpace(std::string_view(text).substr(start));
    const auto begin = static_cast<std::size_t>(trimmed.data() - text.data());
    text.resize(begin + trimmed.size());
    text.erase(start, begin - start);
}

void appendNodeBlock(const OutlineNode& node, int depth, std::string& out)
{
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
            if (!first)
                out += ' ';
            first = false;
            out += '#';
            for (char c : tag)
                out += c == ' ' ? '-' : c;
        }
    }
    const std::size_t beforeBody = out.size();
    out += "\n\n";
    const std::size_t bodyStart = out.size();
    renderBlock(node.bodyValue(), out);
    trimInPlace(out, bodyStart);
    if (out.size() == bodyStart)
        out.resize(beforeBody);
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

std::string projectToMarkdown(const Project& project)
{
    std::string out;
    if (project.nodes.size() > 1) {
        out += "# ";
        out += project.name;
        out += "\n\n";
    }

    ExportTree tree(project.nodes);
    // Depth-first with an explicit stack: a deep tree must not exhaust the call stack.
    std::vector<std::pair<const OutlineNode*, int>> pending;
    const int startDepth = project.nodes.size() == 1 ? 1 : 2;
    const auto& top = tree.topLevel();
    for (auto it = top.rbegin(); it != top.rend(); ++it)
        pending.emplace_back(*it, startDepth);

    bool first = true;
    while (!pending.empty()) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        if (!tree.markVisited(node))
            continue;
        if (!first)
            out += "\n\n";
        first = false;
        appendNodeBlock(*node, depth, out);
        const auto& children = tree.childrenOf(node);
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.emplace_back(*it, depth + 1);
    }

    trimInPlace(out, 0);
    out += '\n';
    return out;
}

} // namespace nivora
