/*
 * Escapes text for HTML by copying runs of harmless bytes whole and putting an entity in place of
 * each special one. The public functions differ just in the Quotes value they hand to
 * appendEscaped, which picks the table of bytes to replace. Output is appended, so what the caller
 * already has in the string stays.
 */
#include "ui/text/html_text.h"

#include <array>

namespace nivora {

namespace {

enum class Quotes { None, Double, DoubleAndSingle };

// Which bytes each style escapes, as a table: exported pages carry megabytes of picture data
// in attributes, and a lookup per byte scans that much faster than a switch.
using EscapeTable = std::array<bool, 256>;

constexpr EscapeTable escapeTable(Quotes quotes)
{
    EscapeTable table{};
    table[static_cast<unsigned char>('&')] = true;
    table[static_cast<unsigned char>('<')] = true;
    table[static_cast<unsigned char>('>')] = true;
    if (quotes != Quotes::None) table[static_cast<unsigned char>('"')] = true;
    if (quotes == Quotes::DoubleAndSingle) table[static_cast<unsigned char>('\'')] = true;
    return table;
}

std::string_view reference(char c)
{
    switch (c) {
        case '&': return "&amp;";
        case '<': return "&lt;";
        case '>': return "&gt;";
        case '"': return "&quot;";
        // Only the apostrophe ends up here, because appendEscaped passes on flagged bytes alone.
        default: return "&#039;";
    }
}

template <Quotes quotes>
void appendEscaped(std::string& out, std::string_view text)
{
    // Built at compile time, once for each Quotes value.
    static constexpr EscapeTable escaped = escapeTable(quotes);
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* plain = begin;
    const char* at = begin;
    // For "a<b" the first pass appends "a" and "&lt;", and the second appends "b" and returns.
    for (;;) {
        while (at != end && !escaped[static_cast<unsigned char>(*at)]) ++at;
        out.append(plain, static_cast<std::size_t>(at - plain));
        if (at == end) return;
        out += reference(*at);
        plain = ++at;
    }
}

} // namespace

void appendHtmlText(std::string& out, std::string_view text)
{
    appendEscaped<Quotes::None>(out, text);
}

void appendHtmlAttribute(std::string& out, std::string_view text)
{
    appendEscaped<Quotes::Double>(out, text);
}

void appendHtmlForPage(std::string& out, std::string_view text)
{
    appendEscaped<Quotes::DoubleAndSingle>(out, text);
}

std::string escapeHtmlForPage(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    appendHtmlForPage(out, text);
    return out;
}

} // namespace nivora
