/*
 * Finds a path's last extension and compares it with a list of accepted ones, which are given
 * without the dot.
 */
#include "host/file_extension.h"

#include "host/ascii_case.h"
#include "host/utf8_path.h"

namespace nivora {

std::optional<std::string> lastExtension(const std::string& path)
{
    const std::filesystem::path p = pathFromUtf8(path);
    if (!p.has_extension()) return std::nullopt;
    // A non-empty extension starts with its dot, so "a.tar.PNG" gives "PNG" and "a." gives "".
    return utf8FromPath(p.extension()).substr(1);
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
