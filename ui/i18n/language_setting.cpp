/*
 * Keeps the language choice in the settings store, checking it on reading but not on writing, and
 * picks a start language from the platform's preference list.
 */
#include "ui/i18n/language_setting.h"

#include "ui/i18n/languages.h"

#include <QLocale>

namespace nivora {

QString readLanguageSetting(const SettingsStore& store)
{
    const std::optional<std::string> stored = store.read(kLanguageSettingKey);
    if (stored) {
        const QString value = QString::fromStdString(*stored);
        if (value == QLatin1String(kAutoLanguage) || isLanguageCode(value)) return value;
    }
    return QString::fromLatin1(kAutoLanguage);
}

Result<void> writeLanguageSetting(SettingsStore& store, const QString& setting)
{
    return store.write(kLanguageSettingKey, setting.toStdString());
}

QString platformLanguageTag()
{
    // The list is in order of preference, so the first tag that is not empty wins.
    for (const QString& tag : QLocale::system().uiLanguages()) {
        if (!tag.isEmpty()) return tag;
    }
    return QStringLiteral("ja");
}

} // namespace nivora
