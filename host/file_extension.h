#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace nivora {

// The path's last extension (after the last '.' of the file name), when the file name has
// a stem before it. ".png" alone has no extension; "a." has an empty one.
std::optional<std::string> lastExtension(const std::string& path);

// True when the last extension equals one of the accepted ones, ignoring ASCII case only.
bool hasExtension(const std::string& path, std::initializer_list<std::string_view> accepted);

} // namespace nivora
