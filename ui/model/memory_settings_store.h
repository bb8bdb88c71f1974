#pragma once

#include "ui/model/settings_store.h"

#include <map>

namespace nivora {

// Settings held in memory only: the fake for tests, and a store that can be told to fail.
class MemorySettingsStore : public SettingsStore {
public:
    std::optional<std::string> read(const std::string& key) const override;
    Result<void> write(const std::string& key, const std::string& value) override;
    Result<void> remove(const std::string& key) override;

    // While set, every write and remove fails with this text and changes nothing.
    void setFailure(std::optional<std::string> message) { m_failure = std::move(message); }

private:
    std::map<std::string, std::string> m_values;
    std::optional<std::string> m_failure;
};

} // namespace nivora
