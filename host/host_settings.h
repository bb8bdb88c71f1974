#pragma once

#include <string>

namespace nivora {

// The two secrets that enter every outline file's key. They are settings, not literals in
// the code paths, so an installation can change them; files only open with the values that
// wrote them.
struct HostSettings {
    std::string fileKey;
    std::string passwordSeparator;
};

HostSettings defaultHostSettings();

// Defaults, overridden by NIVORA_OUTLINE_FILE_KEY and NIVORA_OUTLINE_PASSWORD_SEPARATOR.
HostSettings loadHostSettings();

} // namespace nivora
