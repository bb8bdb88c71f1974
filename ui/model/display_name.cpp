#include "ui/model/display_name.h"

#include "ui/text/file_name.h"

namespace nivora {

std::string displayName(const Project& project, const std::string& fallback)
{
    if (!project.name.empty() && project.name != "無題のアウトライン" && project.name != "私のアウトライン")
        return project.name;
    if (project.filePath) {
        std::string base(fileNameOf(*project.filePath));
        // Only a final ".xyz" with at least one non-dot character is an extension.
        const auto dot = base.rfind('.');
        if (dot != std::string::npos && dot + 1 < base.size()) base.erase(dot);
        if (!base.empty()) return base;
    }
    return fallback;
}

} // namespace nivora
