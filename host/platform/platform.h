#pragma once

#include "host/result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace nivora {

// The host's window on the operating system. Small and injectable: tests use fakes.
class Platform {
public:
    virtual ~Platform() = default;

    // The per-user local application-data folder followed by the application identifier
    // (NIVORA_OUTLINE_DATA_DIR overrides it). An error text when it cannot be determined.
    virtual Result<std::filesystem::path> applicationDataFolder() const = 0;

    // The user's default locale as a tag such as ja-JP, when the system tells one.
    virtual std::optional<std::string> userLocaleName() const = 0;

    // The LANG environment variable, when set and valid Unicode.
    virtual std::optional<std::string> langVariable() const = 0;

    // Starts the system's URL handler with the address as a separate argument (never through
    // a shell) and does not wait for it. An error text when it cannot be started.
    virtual Result<void> startUrlHandler(const std::string& url) const = 0;
};

// The real platform of this build (Windows or POSIX).
const Platform& systemPlatform();

inline constexpr const char* kApplicationIdentifier = "app.nivora.outline";

} // namespace nivora
