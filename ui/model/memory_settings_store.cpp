/*
 * Keeps settings in a map; a failure text, once set, is checked first by both changing calls.
 */
#include "ui/model/memory_settings_store.h"

namespace nivora {

std::optional<std::string> MemorySettingsStore::read(const std::string& key) const
{
    const auto it = m_values.find(key);
    if (it == m_values.end()) return std::nullopt;
    return it->second;
}

Result<void> MemorySettingsStore::write(const std::string& key, const std::string& value)
{
    if (m_failure) return fail(*m_failure);
    m_values[key] = value;
    return {};
}

Result<void> MemorySettingsStore::remove(const std::string& key)
{
    if (m_failure) return fail(*m_failure);
    // Erasing a missing key also counts as success.
    m_values.erase(key);
    return {};
}

} // namespace nivora
