#include "host/file_extension.h"

#include <filesystem>

namespace nivora {

namespace {

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

} // namespace

std::optional<std::string> lastExtension(const std::string& path)
{
    // From UTF-8 explicitly: a plain std::string means the ANSI code page on Windows.
    const std::filesystem::path p(std::u8string(path.begin(), path.end()));
    if (!p.has_extension()) return std::nullopt;
    const std::u8string extension = p.extension().u8string();
    return std::string(extension.begin() + 1, extension.end());
}

bool hasExtension(const std::string& path, std::initializer_list<std::string_view> accepted)
{
    const std::optional<std::string> extension = lastExtension(path);
    if (!extension) return false;
    for (std::string_view candidate : accepted)
        if (equalsIgnoringAsciiCase(*extension, candidate)) return true;
    return false;
}

} // namespace nivora
