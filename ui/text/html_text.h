#pragma once

#include <string>
#include <string_view>

namespace nivora {

// Text and attribute values in the HTML the converters produce: &, <, > and the double quote.
inline void appendHtmlEscaped(std::string& out, std::string_view text)
{
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
}

} // namespace nivora
