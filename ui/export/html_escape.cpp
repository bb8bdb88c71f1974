/*
 * Replaces the five characters with meaning in HTML by references in a single pass, copying the
 * stretches between them whole.
 */
#include "ui/export/html_escape.h"

namespace nivora {

void appendEscapedHtml(std::string& out, std::string_view text)
{
    // Start of the stretch not yet copied. For "a<b", index 1 copies "a", adds "&lt;" and moves
    // this to 2; the final append adds "b".
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string_view reference;
        switch (text[i]) {
        case '&': reference = "&amp;"; break;
        case '<': reference = "&lt;"; break;
        case '>': reference = "&gt;"; break;
        case '"': reference = "&quot;"; break;
        case '\'': reference = "&#039;"; break;
        default: continue;
        }
        out.append(text.substr(plain, i - plain));
        out += reference;
        plain = i + 1;
    }
    out.append(text.substr(plain));
}

std::string escapeHtml(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    appendEscapedHtml(out, text);
    return out;
}

} // namespace nivora
