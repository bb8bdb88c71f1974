#pragma once

#include "host/result.h"

#include <optional>
#include <string>

namespace nivora {

// The local settings store: text values under text keys, private to the application.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // The stored text, or nullopt when the key holds none.
    virtual std::optional<std::string> read(const std::string& key) const = 0;
    virtual Result<void> write(const std::string& key, const std::string& value) = 0;
    virtual Result<void> remove(const std::string& key) = 0;
};

} // namespace nivora
