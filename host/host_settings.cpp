/*
 * Builds the settings from built-in defaults, letting environment variables replace each one
 * separately.
 */
#include "host/host_settings.h"

#include <cstdlib>

namespace nivora {

HostSettings defaultHostSettings()
{
    return HostSettings{
        "QuarryMeadows::ZKP::1987::sewed-up-rod-q7",
        "::amber-lantern::",
    };
}

HostSettings loadHostSettings()
{
    HostSettings settings = defaultHostSettings();
    // A variable that is set but empty counts as unset, so the default stays.
    if (const char* key = std::getenv("NIVORA_OUTLINE_FILE_KEY"); key && *key) settings.fileKey = key;
    if (const char* sep = std::getenv("NIVORA_OUTLINE_PASSWORD_SEPARATOR"); sep && *sep)
        settings.passwordSeparator = sep;
    return settings;
}

} // namespace nivora
