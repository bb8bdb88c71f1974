#pragma once

#include "ui/model/settings_store.h"

#include <QString>

namespace nivora {

inline constexpr const char* kLanguageSettingKey = "nivora-outline-language-v1";

// "auto" or one of the 18 codes; anything else stored, nothing stored or an unreadable store
// gives "auto".
QString readLanguageSetting(const SettingsStore& store);

// Stores the bare value. Callers make the value current first.
Result<void> writeLanguageSetting(SettingsStore& store, const QString& setting);

// The user-interface language the platform knows at once, or "ja" when it knows none.
QString platformLanguageTag();

} // namespace nivora
