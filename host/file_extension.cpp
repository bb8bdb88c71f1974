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
    const std::filesystem::path p(path);
    if (!p.has_extension()) return std::nullopt;
    std::string extension = p.extension().string();
    return extension.substr(1);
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
