#include "ui/model/display_name.h"

namespace nivora {

std::string displayName(const Project& project, const std::string& fallback)
{
    if (!project.name.empty() && project.name != "無題のアウトライン" && project.name != "私のアウトライン")
        return project.name;
    if (project.filePath) {
        const std::string& path = *project.filePath;
        const auto slash = path.find_last_of("\\/");
        std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
        // Only a final ".xyz" with at least one non-dot character is an extension.
        const auto dot = base.rfind('.');
        if (dot != std::string::npos && dot + 1 < base.size()) base.erase(dot);
        if (!base.empty()) return base;
    }
    return fallback;
}

} // namespace nivora
