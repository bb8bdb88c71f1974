#pragma once

#include "host/records.h"
#include "ui/i18n/translate.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <string>

namespace nivora {

inline constexpr const char* kSaveStateEncryptedSaved = "暗号化保存しました";
inline constexpr const char* kAutoSavedSuffix = "に自動保存済み";

// The time as two-digit hour and minute on a 24-hour clock, in the language's digits.
QString autoSaveClockText(const QDateTime& time, const QString& language);

// What the header shows: the time of the active project's last automatic save while it is
// clean, else the save-state text; both translated.
QString saveStateLabel(const std::string& saveStateText, const Project& active,
                       const std::optional<QDateTime>& autoSaveTime, const QString& language,
                       const Translate& translate);

} // namespace nivora
