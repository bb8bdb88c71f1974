#include "ui/body/note_totals.h"

#include "host/utf8.h"
#include "ui/body/body_schema.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

namespace nivora {

namespace {

// Counts the flattened text as it would be written, without building it: a 1 MB body is
// counted on every status-line refresh.
class LineCounter {
public:
    void put(char c)
    {
        // CR LF is one break, even when the CR ends one text and the LF comes from the next
        // element.
        if (c == '\r' || (c == '\n' && !m_afterCr)) ++m_breaks;
        m_afterCr = c == '\r';
    }
    void put(std::string_view text)
    {
        for (char c : text) put(c);
    }
    int lines() const { return m_breaks + 1; }

private:
    int m_breaks = 0;
    bool m_afterCr = false;
};

// What an element puts between its children in the flattened text; 0 for nothing.
char childSeparator(std::string_view type)
{
    if (type == "tableRow") return '\t';
    if (type == "doc" || type == "blockquote" || type == "bulletList" || type == "orderedList" || type == "listItem"
        || type == "table")
        return '\n';
    return 0;
}

int codePointsWithoutLineEnds(std::string_view utf8)
{
    const auto lineEnds = std::count_if(utf8.begin(), utf8.end(), [](char c) { return c == '\r' || c == '\n'; });
    return static_cast<int>(codePointCount(utf8)) - static_cast<int>(lineEnds);
}

} // namespace

NoteTotals noteTotals(const boost::json::value& body)
{
    NoteTotals totals;
    LineCounter lines;
    struct Frame {
        std::span<const boost::json::value> children;
        std::size_t next = 0;
        char separator = 0;
    };
    // An explicit stack: a body nested thousands deep must not exhaust the call stack.
    std::vector<Frame> stack;
    const auto enter = [&](const boost::json::value& node) {
        const std::string_view type = nodeType(node);
        if (type == "text") {
            const std::string_view text = textOf(node);
            totals.characters += codePointsWithoutLineEnds(text);
            lines.put(text);
        } else if (type == "hardBreak") {
            lines.put('\n');
        }
        const auto children = contentOf(node);
        if (!children.empty()) stack.push_back({children, 0, childSeparator(type)});
    };
    enter(body);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.children.size()) {
            stack.pop_back();
            continue;
        }
        if (frame.next > 0 && frame.separator != 0) lines.put(frame.separator);
        const boost::json::value& child = frame.children[frame.next++];
        enter(child); // may grow the stack; `frame` is not used after this
    }
    totals.lines = lines.lines();
    return totals;
}

int countCharacters(QStringView text)
{
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') continue;
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
        ++count;
    }
    return count;
}

int countLines(QStringView text)
{
    int breaks = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool crBeforeLf = text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n';
        if ((text[i] == u'\n' || text[i] == u'\r') && !crBeforeLf) ++breaks;
    }
    return breaks + 1;
}

} // namespace nivora
