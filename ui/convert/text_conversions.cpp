/*
 * Builds two forms of a plain text: one inline HTML string, and one JSON tree whose nodes carry a
 * "type" and, where needed, "content", "attrs" or "marks". The tree builder cuts the text into
 * lines and walks them once with an index, trying heading, table and list before it settles for a
 * paragraph. Each branch moves the index past the lines it used, so no line lands in two blocks.
 * Headings, paragraphs, list items and table cells all get their text from the same inline
 * scanner, so bold and code work alike in them.
 */
#include "ui/convert/text_conversions.h"

#include "ui/text/html_text.h"
#include "ui/text/text_trim.h"
#include "ui/convert/markdown_tables.h"

#include <boost/json.hpp>

#include <regex>

namespace nivora {

namespace json = boost::json;

std::string textToHtml(std::string_view text)
{
    const std::vector<std::string> lines = splitTextLines(text);
    std::string out;
    out.reserve(text.size() + 16);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The break goes before each line but the first, so the lines "a" and "b" give a<br>b with
        // no break at the end.
        if (i) out += "<br>";
        appendHtmlAttribute(out, lines[i]);
    }
    return out;
}

namespace {

// The "marks" key is written only when a mark is given; plain text has no such key rather than an
// empty array.
json::object textElement(std::string text, const char* mark = nullptr)
{
    json::object o;
    o["type"] = "text";
    if (mark) {
        json::object m;
        m["type"] = mark;
        o["marks"] = json::array{m};
    }
    o["text"] = std::move(text);
    return o;
}

// Cuts a line at its bold and code runs: "a **b** `c`" gives plain "a ", bold "b", plain " " and
// code "c". Runs do not nest, as the text inside a match is taken literally, and a delimiter
// without its partner stays in the text as typed.
json::array inlineContent(const std::string& piece)
{
    static const std::regex run(R"(\*\*([^*]+)\*\*|`([^`]+)`)");
    json::array out;
    std::size_t last = 0;
    for (auto it = std::sregex_iterator(piece.begin(), piece.end(), run); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        const auto at = static_cast<std::size_t>(m.position(0));
        if (at > last) out.emplace_back(textElement(piece.substr(last, at - last)));
        if (m[1].matched)
            out.emplace_back(textElement(m[1].str(), "bold"));
        else
            out.emplace_back(textElement(m[2].str(), "code"));
        last = at + static_cast<std::size_t>(m.length(0));
    }
    // A match always adds an element, so an empty array here means that nothing matched. An empty
    // piece yields no text node at all, and the callers then leave out "content".
    if (out.empty()) {
        if (!piece.empty()) out.emplace_back(textElement(piece));
        return out;
    }
    if (last < piece.size()) out.emplace_back(textElement(piece.substr(last)));
    return out;
}

json::object paragraph(const std::string& piece)
{
    json::object p;
    p["type"] = "paragraph";
    json::array content = inlineContent(piece);
    if (!content.empty()) p["content"] = std::move(content);
    return p;
}

// Outer bars are dropped before the split, so "| a | b |" becomes the cells "a" and "b" without
// empty ones at the edges. Only one bar goes from each end: "|| a |" still starts with an empty
// cell.
json::object tableRow(const std::string& line)
{
    std::string t(trimAscii(line));
    if (!t.empty() && t.front() == '|') t.erase(0, 1);
    if (!t.empty() && t.back() == '|') t.pop_back();
    json::array cells;
    std::size_t start = 0;
    // The last part has no bar after it, so the exit test comes after the cell is added. Even a
    // lone "|" therefore gives a row with one cell.
    for (;;) {
        const std::size_t bar = t.find('|', start);
        const std::string part = t.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        json::object cell;
        cell["type"] = "tableCell";
        cell["content"] = json::array{paragraph(std::string(trimAscii(part)))};
        cells.emplace_back(std::move(cell));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    json::object row;
    row["type"] = "tableRow";
    row["content"] = std::move(cells);
    return row;
}

} // namespace

json::value textToBody(std::string_view text)
{
    // Only CR LF is folded here; the built-in texts never hold a lone CR.
    std::string normalized;
    normalized.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        normalized += text[i];
    }
    std::vector<std::string> lines;
    {
        std::size_t start = 0;
        // Empty parts are kept: "a\n" gives "a" and "", and an empty text gives one empty line.
        // Blank lines matter below because they end a list or a table.
        for (;;) {
            const std::size_t nl = normalized.find('\n', start);
            lines.push_back(normalized.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
            if (nl == std::string::npos) break;
            start = nl + 1;
        }
    }
    // One to three marks followed by white space count as a heading; "#### x" and "#x" fall
    // through to a paragraph.
    static const std::regex heading(R"(^(#{1,3})\s+(.+)$)");
    // Used with a search, so only the start of the line has to fit: "|---|:--:|" passes on its
    // first three dashes.
    static const std::regex separator(R"(^\s*\|?\s*:?-{3,})");
    static const std::regex bullet(R"(^\s*[-*+]\s+(.+)$)");

    json::array blocks;
    std::size_t i = 0;
    while (i < lines.size()) {
        const std::string& line = lines[i];
        std::smatch m;
        if (std::regex_match(line, m, heading)) {
            json::object h;
            h["type"] = "heading";
            // The level is the number of marks, so "## Title" gives 2.
            h["attrs"] = json::object{{"level", static_cast<std::int64_t>(m[1].length())}};
            json::array content = inlineContent(m[2].str());
            if (!content.empty()) h["content"] = std::move(content);
            blocks.emplace_back(std::move(h));
            ++i;
            continue;
        }
        const std::string t(trimAscii(line));
        // A line starting with a bar opens a table only if a separator line follows; otherwise it
        // is treated as ordinary text.
        if (!t.empty() && t.front() == '|' && i + 1 < lines.size() && std::regex_search(lines[i + 1], separator)) {
            json::array rows{tableRow(line)};
            // Skips the header line, already stored as the first row, and the separator, which
            // leaves no trace in the tree.
            i += 2;
            while (i < lines.size()) {
                const std::string next(trimAscii(lines[i]));
                if (next.empty() || next.front() != '|') break;
                rows.emplace_back(tableRow(lines[i]));
                ++i;
            }
            json::object table;
            table["type"] = "table";
            table["content"] = std::move(rows);
            blocks.emplace_back(std::move(table));
            continue;
        }
        if (std::regex_match(line, m, bullet)) {
            json::array items;
            // Matches the first line again so that m refers to the line at hand on each pass.
            // Indentation is ignored, so deeper items join the same flat list.
            while (i < lines.size() && std::regex_match(lines[i], m, bullet)) {
                json::object item;
                item["type"] = "listItem";
                item["content"] = json::array{paragraph(m[1].str())};
                items.emplace_back(std::move(item));
                ++i;
            }
            json::object list;
            list["type"] = "bulletList";
            list["content"] = std::move(items);
            blocks.emplace_back(std::move(list));
            continue;
        }
        // Each line that is not blank becomes its own paragraph; neighbouring lines are not
        // joined.
        if (!t.empty()) blocks.emplace_back(paragraph(line));
        ++i;
    }
    json::object doc;
    doc["type"] = "doc";
    doc["content"] = std::move(blocks);
    return doc;
}

} // namespace nivora
