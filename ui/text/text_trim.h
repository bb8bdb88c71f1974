#pragma once

#include <string_view>

namespace nivora {

// The text without leading and trailing white space: ASCII white space and every other
// Unicode White_Space character (no-break and ideographic spaces included). Input is UTF-8;
// bytes that are not UTF-8 are not white space.
std::string_view trimWhiteSpace(std::string_view text);

// C's isspace set, and HTML's, which leaves out the vertical tab.
inline constexpr std::string_view kAsciiWhiteSpace = " \t\n\v\f\r";
inline constexpr std::string_view kHtmlWhiteSpace = " \t\n\f\r";

// The text without leading and trailing bytes from `spaces`.
std::string_view trimAscii(std::string_view text, std::string_view spaces = kAsciiWhiteSpace);

} // namespace nivora
