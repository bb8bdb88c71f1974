#include "ui/text/html_text.h"

namespace nivora {

namespace {

enum class Quotes { None, Double, DoubleAndSingle };

void appendEscaped(std::string& out, std::string_view text, Quotes quotes)
{
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string_view reference;
        switch (text[i]) {
            case '&': reference = "&amp;"; break;
            case '<': reference = "&lt;"; break;
            case '>': reference = "&gt;"; break;
            case '"':
                if (quotes == Quotes::None) continue;
                reference = "&quot;";
                break;
            case '\'':
                if (quotes != Quotes::DoubleAndSingle) continue;
                reference = "&#039;";
                break;
            default: continue;
        }
        out.append(text.substr(plain, i - plain));
        out += reference;
        plain = i + 1;
    }
    out.append(text.substr(plain));
}

} // namespace

void appendHtmlText(std::string& out, std::string_view text)
{
    appendEscaped(out, text, Quotes::None);
}

void appendHtmlAttribute(std::string& out, std::string_view text)
{
    appendEscaped(out, text, Quotes::Double);
}

void appendHtmlForPage(std::string& out, std::string_view text)
{
    appendEscaped(out, text, Quotes::DoubleAndSingle);
}

std::string escapeHtmlForPage(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    appendHtmlForPage(out, text);
    return out;
}

} // namespace nivora
