#pragma once

#include <string_view>

namespace nivora {

// The text without leading and trailing white space: ASCII white space and every other
// Unicode White_Space character (no-break and ideographic spaces included). Input is UTF-8.
std::string_view trimWhiteSpace(std::string_view text);

} // namespace nivora
