#pragma once

#include <string_view>

namespace nivora {

// The last component of a path written with '/' or '\' separators (Windows paths reach every
// system in saved lists); empty after a trailing separator.
constexpr std::string_view fileNameOf(std::string_view path)
{
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

} // namespace nivora
