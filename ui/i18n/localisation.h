#pragma once

#include "ui/i18n/dictionaries.h"
#include "ui/host_client/host_api.h"
#include "ui/i18n/translate.h"
#include "ui/model/settings_store.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace nivora {

// Asks the host for the system locale without waiting for it. Built from HostApi::systemLocale.
using AskSystemLocale = std::function<void(HostDone<QString> done)>;

// The language setting, the system language tag and the active language that translation uses.
// Texts are kept in their source form and shown through translate(), so following
// activeLanguageChanged is all a view needs to re-label itself.
class Localisation : public QObject {
    Q_OBJECT

public:
    // Reads the stored setting. `startTag` is what the platform reports at once; `systemLocale`
    // is empty when there is no host to ask. The store and the dictionaries must outlive this object.
    Localisation(SettingsStore& store, QString startTag, AskSystemLocale systemLocale,
                 const Dictionaries& dictionaries = builtInDictionaries(), QObject* parent = nullptr);

    // "auto" or a language code.
    QString languageSetting() const { return m_setting; }
    QString systemLanguageTag() const { return m_systemTag; }
    QString activeLanguage() const { return m_active; }

    QString translate(const QString& source) const;
    // Bound to this object, so it follows every later change of language.
    Translate translator() const;

    // Takes "auto" or a code (anything else is ignored), makes it current, then stores it.
    // Switching to "auto" asks the host again.
    void setLanguageSetting(const QString& setting);

signals:
    void languageSettingChanged(const QString& setting);
    void activeLanguageChanged(const QString& code);

private:
    void askSystemLocale();
    void updateActiveLanguage();

    SettingsStore& m_store;
    const Dictionaries& m_dictionaries;
    AskSystemLocale m_systemLocale;
    QString m_setting;
    QString m_systemTag;
    QString m_active;
    // Bumped by every setting change; an answer to an older question is dropped.
    quint64 m_settingGeneration = 0;
};

} // namespace nivora
