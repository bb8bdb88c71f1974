/*
 * Rewrites pipe tables in raw text so that md4c recognises them, and offers the same table test to
 * other code. The text is split into lines, and one forward pass copies them out while tracking
 * whether a fence is open. A line that proves to be a header pulls its delimiter row and body rows
 * up directly beneath it, with the blank lines between them dropped. The test for a table works on
 * cell lists, so header, delimiter and body rows are all cut by the same splitter. When a
 * delimiter row would have to be widened, a trial md4c parse first tells whether those lines are
 * code.
 */
#include "ui/convert/markdown_tables.h"

#include "host/utf8.h"
#include "ui/text/text_trim.h"

#include <md4c.h>

#include <algorithm>
#include <optional>

namespace nivora {

namespace {

bool isBlank(std::string_view s)
{
    return trimAscii(s).empty();
}

// Cells between the outer pipes, trimmed; an empty list means the line is no table row, because a
// row must both start and end with a pipe. "||" still gives one empty cell. A pipe after a
// backslash does not split, and the backslash stays: "|a \| b|c|" gives "a \| b" and "c".
std::vector<std::string> cellList(std::string_view line)
{
    std::vector<std::string> cells;
    std::string_view t = trimAscii(line);
    if (t.size() < 2 || t.front() != '|' || t.back() != '|') return cells;
    t = t.substr(1, t.size() - 2);
    std::string current;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '|' && (i == 0 || t[i - 1] != '\\')) {
            cells.emplace_back(trimAscii(current));
            current.clear();
        } else {
            current += t[i];
        }
    }
    cells.emplace_back(trimAscii(current));
    return cells;
}

// Deletes soft hyphens, zero-width and direction marks, word joiner and BOM; turns the
// typographic dashes and minus signs into "-".
std::string cleanDelimiter(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const Utf8Step step = decodeUtf8At(s, i);
        const std::size_t len = step.length;
        // Ill-formed bytes are kept as they are.
        const char32_t cp = step.valid ? step.codePoint : 0xFFFD;
        if (cp == 0xAD || (cp >= 0x200B && cp <= 0x200F) || cp == 0x2060 || cp == 0xFEFF) {
            // dropped
        } else if ((cp >= 0x2010 && cp <= 0x2015) || cp == 0x2212 || cp == 0xFF0D) {
            out += '-';
        } else {
            out.append(s.substr(i, len));
        }
        i += len;
    }
    return out;
}

// Colons around dashes. A repaired table (blank lines between its rows) wants three dashes; a
// delimiter row right under its header row, as GitHub reads it, one.
bool isDelimiterCell(const std::string& cell, std::size_t minDashes)
{
    const std::string cleaned = cleanDelimiter(cell);
    std::string_view v = trimAscii(cleaned);
    // One colon may come off each end before the dashes are counted: ":--:" leaves two dashes,
    // which passes a minimum of 1 but not of 3. A lone ":" leaves nothing and fails, as the
    // minimum is at least 1.
    if (!v.empty() && v.front() == ':') v.remove_prefix(1);
    if (!v.empty() && v.back() == ':') v.remove_suffix(1);
    if (v.size() < minDashes) return false;
    for (char c : v)
        if (c != '-') return false;
    return true;
}

std::size_t indentOf(std::string_view line)
{
    std::size_t i = 0;
    while (i < line.size() && line[i] == ' ') ++i;
    return i;
}

std::optional<std::size_t> nextNonBlank(const std::vector<std::string>& lines, std::size_t after)
{
    for (std::size_t j = after + 1; j < lines.size(); ++j)
        if (!isBlank(lines[j])) return j;
    return std::nullopt;
}

std::optional<std::size_t> delimiterLineOf(const std::vector<std::string>& lines, std::size_t index)
{
    std::string_view l = lines[index];
    std::size_t k = 0;
    while (k < l.size() && kAsciiWhiteSpace.find(l[k]) != std::string_view::npos) ++k;
    if (k >= l.size() || l[k] != '|') return std::nullopt;
    const std::optional<std::size_t> j = nextNonBlank(lines, index);
    if (!j) return std::nullopt;
    const std::vector<std::string> head = cellList(lines[index]);
    const std::vector<std::string> delimiter = cellList(lines[*j]);
    if (head.empty() || delimiter.empty() || head.size() != delimiter.size()) return std::nullopt;
    // The lenient minimum needs the row on the very next line with fewer than four spaces of
    // indentation. "| a |" followed by "| - |" is a table; with a blank line between them the row
    // must read "| --- |".
    const bool underHeader = *j == index + 1 && indentOf(lines[*j]) < 4;
    for (const std::string& cell : delimiter)
        if (!isDelimiterCell(cell, underHeader ? 1 : 3)) return std::nullopt;
    return j;
}

// md4c 0.4.8 wants three dashes per delimiter cell: each cell widened to three, colons kept.
// Empty when every cell has three already.
std::optional<std::string> widenedDelimiterRow(const std::string& line)
{
    // Expects a cleaned row that delimiterLineOf has accepted, so each cell is non-empty and
    // front() is valid. In "|:-:|---|" the first cell has two colons and one dash and grows to
    // ":---:", giving "|:---:|---|". The original indentation is kept so that the row stays in the
    // same block as its header.
    const std::vector<std::string> cells = cellList(line);
    std::string row = line.substr(0, indentOf(line)) + "|";
    bool widened = false;
    for (const std::string& cell : cells) {
        const bool left = cell.front() == ':';
        const bool right = cell.size() > 1 && cell.back() == ':';
        const std::size_t dashes = cell.size() - left - right;
        widened = widened || dashes < 3;
        row += (left ? ":" : "") + std::string(std::max<std::size_t>(dashes, 3), '-') + (right ? ":" : "") + "|";
    }
    if (!widened) return std::nullopt;
    return row;
}

// Which lines md4c reads as code (fenced or indented, at any depth of lists and quotations).
std::vector<bool> codeLines(std::string_view text, std::size_t lineCount)
{
    struct Scan {
        std::string_view text;
        int depth = 0;
        std::vector<std::size_t> offsets;
    } scan{text};
    MD_PARSER parser{};
    parser.flags = MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH | MD_FLAG_NOHTML;
    parser.enter_block = [](MD_BLOCKTYPE type, void*, void* data) {
        if (type == MD_BLOCK_CODE) ++static_cast<Scan*>(data)->depth;
        return 0;
    };
    parser.leave_block = [](MD_BLOCKTYPE type, void*, void* data) {
        if (type == MD_BLOCK_CODE) --static_cast<Scan*>(data)->depth;
        return 0;
    };
    // md4c calls the span callbacks without checking for null, so they are set even though spans
    // do not matter here.
    parser.enter_span = [](MD_SPANTYPE, void*, void*) { return 0; };
    parser.leave_span = [](MD_SPANTYPE, void*, void*) { return 0; };
    parser.text = [](MD_TEXTTYPE, const MD_CHAR* at, MD_SIZE, void* data) {
        Scan& s = *static_cast<Scan*>(data);
        // Line texts point into the input; added indentation and line feeds do not.
        if (s.depth > 0 && at >= s.text.data() && at < s.text.data() + s.text.size())
            s.offsets.push_back(static_cast<std::size_t>(at - s.text.data()));
        return 0;
    };
    md_parse(text.data(), static_cast<MD_SIZE>(text.size()), &parser, &scan);

    // Line starts as splitTextLines splits.
    std::vector<std::size_t> starts{0};
    // This must agree with splitTextLines, since the flags are looked up by its line indices. For
    // "a\r\nb" the starts are 0 and 3: the pair counts as one break.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        if (text[i] == '\r' || text[i] == '\n') starts.push_back(i + 1);
    }
    std::vector<bool> code(lineCount, false);
    for (const std::size_t offset : scan.offsets) {
        const std::size_t line = static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), offset)
                                                          - starts.begin())
            - 1;
        if (line < code.size()) code[line] = true;
    }
    return code;
}

// The opening fence has to be remembered with both values, because a closing one must use the same
// character and be at least as long.
struct Fence {
    char marker = 0;
    std::size_t length = 0;
};

// A fence line: up to three spaces, three or more backticks or tildes, any rest.
std::optional<Fence> fenceOf(std::string_view line, std::string_view* rest)
{
    std::size_t i = 0;
    while (i < line.size() && i < 3 && line[i] == ' ') ++i;
    if (i >= line.size() || (line[i] != '`' && line[i] != '~')) return std::nullopt;
    const char marker = line[i];
    std::size_t n = 0;
    while (i + n < line.size() && line[i + n] == marker) ++n;
    if (n < 3) return std::nullopt;
    // The caller needs the rest to tell a closing fence, which has nothing after it, from one with
    // an info string. It is a view into the line and is left untouched when no fence is found.
    if (rest) *rest = line.substr(i + n);
    return Fence{marker, n};
}

bool startsWithUpToThreeSpacesAndPipe(std::string_view line)
{
    std::size_t i = 0;
    while (i < line.size() && i < 3 && line[i] == ' ') ++i;
    return i < line.size() && line[i] == '|';
}

} // namespace

// A text with n breaks gives n + 1 lines, so "a\n" becomes "a" and "" and joining the lines
// restores the final break. Empty input gives one empty line.
std::vector<std::string> splitTextLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(std::move(current));
            current.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            current += c;
        }
    }
    lines.push_back(std::move(current));
    return lines;
}

// Looks at these lines alone: any indentation of the header is accepted and open fences are not
// considered, so callers that care must check first.
bool lineStartsTable(const std::vector<std::string>& lines, std::size_t index)
{
    return delimiterLineOf(lines, index).has_value();
}

std::string normalizeMarkdownTables(std::string_view text)
{
    const std::vector<std::string> lines = splitTextLines(text);
    std::vector<std::string> out;
    out.reserve(lines.size() + 4);
    std::optional<Fence> open;
    std::optional<std::vector<bool>> code; // read only when a short delimiter row turns up
    std::size_t i = 0;
    while (i < lines.size()) {
        const std::string& line = lines[i];
        std::string_view rest;
        // Inside an open fence, a fence line that does not close it is content: after four
        // backticks, a line of three leaves the fence open. Table repair is skipped until the
        // fence closes.
        if (std::optional<Fence> fence = fenceOf(line, &rest)) {
            if (!open) {
                open = fence;
            } else if (fence->marker == open->marker && fence->length >= open->length && isBlank(rest)) {
                open.reset();
            }
            out.push_back(line);
            ++i;
            continue;
        }
        if (open) {
            out.push_back(line);
            ++i;
            continue;
        }
        std::optional<std::size_t> delimiter;
        if (startsWithUpToThreeSpacesAndPipe(line)) delimiter = delimiterLineOf(lines, i);
        if (!delimiter) {
            out.push_back(line);
            ++i;
            continue;
        }
        const std::string cleaned = cleanDelimiter(lines[*delimiter]);
        const std::optional<std::string> widened = widenedDelimiterRow(cleaned);
        if (widened) {
            // The trial parse covers the whole text, so it runs at most once per call and its
            // result is reused. It finds code the fence tracking above cannot see, such as a block
            // inside a list or quotation.
            if (!code) code = codeLines(text, lines.size());
            if ((*code)[i] || (*code)[*delimiter]) { // code text, kept as written
                out.push_back(line);
                ++i;
                continue;
            }
        }
        const std::size_t columns = cellList(line).size();
        out.push_back(line);
        // Placing the row right after the header drops any blank lines between them: "| a |", "",
        // "| ——— |", "", "| 1 |" comes out as "| a |", "| --- |", "| 1 |" and a blank line.
        out.push_back(widened ? *widened : cleaned);
        std::size_t last = *delimiter;
        for (;;) {
            const std::optional<std::size_t> next = nextNonBlank(lines, last);
            if (!next) break;
            // The header has at least one cell and ordinary text has none, so any line that is not
            // a pipe row ends the table. A row that is itself the header of another table also
            // ends it; otherwise two tables with equal column counts would run together.
            if (cellList(lines[*next]).size() != columns || lineStartsTable(lines, *next)) break;
            out.push_back(lines[*next]);
            last = *next;
        }
        // Without this blank line, text directly below the last row would be parsed as one more
        // row of the table.
        out.emplace_back();
        i = last + 1;
    }
    // Lines are joined with a bare line feed, so CR LF and lone CR are converted even in a text
    // without tables.
    std::string joined;
    for (std::size_t k = 0; k < out.size(); ++k) {
        if (k) joined += '\n';
        joined += out[k];
    }
    return joined;
}

} // namespace nivora
