/*
 * Turns a JSON document body into HTML by walking its nodes recursively and appending to one
 * string. renderBlock() picks the markup by node type and hands containers back to itself through
 * renderChildren(), while paragraphs and headings switch to the inline walk. Text from the
 * document goes through appendHtmlForPage(), whereas tags are fixed strings chosen here. A type
 * without a branch adds no markup of its own, but its children are still written.
 */
#include "ui/export/body_html.h"

#include "host/ascii_case.h"

#include "ui/export/export_attrs.h"
#include "ui/export/node_view.h"
#include "ui/text/html_text.h"

#include <boost/json/array.hpp>

#include <algorithm>
#include <array>
#include <span>

namespace nivora {

namespace json = boost::json;

namespace {

using Children = std::span<const json::value>;

void renderBlock(const json::value& node, std::string& out);

void renderChildren(Children children, std::string& out)
{
    for (const json::value& child : children) renderBlock(child, out);
}

// Only the four presentational marks survive; links, anchors and underline print as plain text.
std::string_view markTag(std::string_view type)
{
    if (type == "bold") return "strong";
    if (type == "italic") return "em";
    if (type == "strike") return "s";
    if (type == "code") return "code";
    return {};
}

// The first stored mark is innermost: openings go last to first, closings first to last.
void appendMarkedText(const NodeView& view, std::string& out)
{
    const Children marks = view.marks;
    // Marks stored as bold, italic on "hi" give "<em><strong>hi</strong></em>". Both loops skip
    // the same marks, those without a tag, so openings and closings stay paired.
    for (auto it = marks.rbegin(); it != marks.rend(); ++it) {
        if (std::string_view tag = markTag(nodeType(*it)); !tag.empty()) {
            out += '<';
            out += tag;
            out += '>';
        }
    }
    appendHtmlForPage(out, view.text);
    for (const json::value& mark : marks) {
        if (std::string_view tag = markTag(nodeType(mark)); !tag.empty()) {
            out += "</";
            out += tag;
            out += '>';
        }
    }
}

// Inline nodes of other types are flattened: their children are written in place without a
// wrapper, and one without children leaves no output.
void renderInline(const json::value& node, std::string& out)
{
    const NodeView view = viewOf(node);
    if (view.type == "hardBreak") {
        out += "<br>";
    } else if (view.type == "text") {
        appendMarkedText(view, out);
    } else {
        for (const json::value& child : view.content) renderInline(child, out);
    }
}

void renderInlineContent(Children children, std::string& out)
{
    for (const json::value& child : children) renderInline(child, out);
}

// Accepts a source only by its lead, ignoring case: "data:image/PNG;base64,..." passes, while
// "data:image/svg+xml;base64,..." and a web address do not. The data after the comma is not
// examined.
bool isPrintableImageSource(std::string_view source)
{
    static constexpr std::string_view lead = "data:image/";
    static constexpr std::array<std::string_view, 5> kinds = {"png", "jpeg", "webp", "gif", "bmp"};
    if (!startsWithIgnoringAsciiCase(source, lead)) return false;
    const std::string_view rest = source.substr(lead.size());
    for (std::string_view kind : kinds) {
        // The kind must match first: that guarantees the rest is long enough for substr(), which
        // throws when the offset lies past the end.
        if (startsWithIgnoringAsciiCase(rest, kind)
            && startsWithIgnoringAsciiCase(rest.substr(kind.size()), ";base64,"))
            return true;
    }
    return false;
}

void wrapChildren(Children children, std::string_view open, std::string_view close, std::string& out)
{
    out += open;
    renderChildren(children, out);
    out += close;
}

void renderBlock(const json::value& node, std::string& out)
{
    const NodeView view = viewOf(node);
    const std::string_view type = view.type;
    if (type == "paragraph") {
        out += "<p>";
        // Compares output rather than counting children, so a paragraph whose children write
        // nothing also gets the line break. Without it an empty paragraph would collapse to no
        // height on the page.
        const std::size_t start = out.size();
        renderInlineContent(view.content, out);
        if (out.size() == start) out += "<br>";
        out += "</p>";
    } else if (type == "heading") {
        // Levels above 3 are printed as h3, so a stored 5 becomes "<h3>". The reader returns at
        // least 1, which keeps the result a single digit from 1 to 3.
        const char level = static_cast<char>('0' + std::min<std::int64_t>(3, exportHeadingLevel(node)));
        out += "<h";
        out += level;
        out += '>';
        renderInlineContent(view.content, out);
        out += "</h";
        out += level;
        out += '>';
    } else if (type == "bulletList") {
        wrapChildren(view.content, "<ul>", "</ul>", out);
    } else if (type == "orderedList") {
        wrapChildren(view.content, "<ol>", "</ol>", out);
    } else if (type == "listItem") {
        wrapChildren(view.content, "<li>", "</li>", out);
    } else if (type == "blockquote") {
        wrapChildren(view.content, "<blockquote>", "</blockquote>", out);
    } else if (type == "codeBlock") {
        out += "<pre><code>";
        // Only the text of the direct children is taken, so marks inside a code block leave no
        // tags.
        for (const json::value& child : view.content) appendHtmlForPage(out, viewOf(child).text);
        out += "</code></pre>";
    } else if (type == "table") {
        wrapChildren(view.content, "<table><tbody>", "</tbody></table>", out);
    } else if (type == "tableRow") {
        wrapChildren(view.content, "<tr>", "</tr>", out);
    } else if (type == "tableCell") {
        wrapChildren(view.content, "<td>", "</td>", out);
    } else if (type == "horizontalRule") {
        out += "<hr>";
    } else if (type == "clipboardImage") {
        // The source may be a view into this string, so it has to live until the source has been
        // written.
        std::string fallback;
        const std::string_view source = imageSource(node, fallback);
        // A rejected source drops the whole figure, not just the address, so no broken picture
        // frame is printed.
        if (isPrintableImageSource(source)) {
            out += "<figure class=\"clipboard-image-block\"><img src=\"";
            appendHtmlForPage(out, source);
            out += "\" alt=\"\" loading=\"lazy\"></figure>";
        }
    } else if (type == "text") {
        appendMarkedText(view, out);
    } else {
        // The document root comes this way too: its blocks follow one another with no wrapper.
        renderChildren(view.content, out);
    }
}

} // namespace

void appendBodyHtml(std::string& out, const json::value& body)
{
    renderBlock(body, out);
}

std::string bodyToHtml(const json::value& body)
{
    std::string out;
    appendBodyHtml(out, body);
    return out;
}

} // namespace nivora
