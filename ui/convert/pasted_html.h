#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nivora {

enum class SingleLine { No, Yes };

// Reduces clipboard HTML to the few tags a note keeps (no attributes at all), rescues pipe
// tables that chat pages split into paragraphs, and falls back to the plain-text flavour.
std::string cleanPastedHtml(std::string_view html, std::string_view plainText, SingleLine singleLine);

// Which chat service a pasted page came from, by counting its characteristic patterns.
std::optional<std::string> detectSourceTheme(std::string_view html);

} // namespace nivora
