#pragma once

#include <string>
#include <string_view>

namespace nivora {

// "&", "<", ">", the double quotation mark and the apostrophe as character references, so the
// result is safe both as element text and inside a quoted attribute.
std::string escapeHtml(std::string_view text);
void appendEscapedHtml(std::string& out, std::string_view text);

} // namespace nivora
