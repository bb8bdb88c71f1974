#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace nivora {

// Paths travel as UTF-8 text. A plain std::string would mean the ANSI code page on Windows,
// so both directions go through char8_t.
inline std::filesystem::path pathFromUtf8(std::string_view text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string utf8FromPath(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace nivora
