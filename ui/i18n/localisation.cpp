/*
 * Works out the active language from the stored setting, or under "auto" from the system tag, and
 * announces changes. Construction starts with the tag given by the caller, so texts can be shown
 * at once; the host's answer may replace that tag later. Both routes end in updateActiveLanguage,
 * which emits only on a real change.
 */
#include "ui/i18n/localisation.h"

#include "ui/i18n/language_setting.h"
#include "ui/i18n/languages.h"

#include <QPointer>

namespace nivora {

Localisation::Localisation(SettingsStore& store, QString startTag, AskSystemLocale systemLocale,
                           const Dictionaries& dictionaries, QObject* parent)
    : QObject(parent),
      m_store(store),
      m_dictionaries(dictionaries),
      m_systemLocale(std::move(systemLocale)),
      m_setting(readLanguageSetting(store)),
      m_systemTag(startTag.isEmpty() ? QStringLiteral("ja") : std::move(startTag))
{
    updateActiveLanguage();
    if (m_setting == QLatin1String(kAutoLanguage)) askSystemLocale();
}

QString Localisation::translate(const QString& source) const
{
    return nivora::translate(m_dictionaries, m_active, source);
}

Translate Localisation::translator() const
{
    // The returned function may outlive this object; the guarded pointer then turns null and the
    // source text comes back untranslated.
    QPointer<const Localisation> self(this);
    return [self](const QString& source) { return self ? self->translate(source) : source; };
}

void Localisation::setLanguageSetting(const QString& setting)
{
    if (setting != QLatin1String(kAutoLanguage) && !isLanguageCode(setting)) return;
    // Counted even when the same value is set again, so a question asked before this call can no
    // longer change the tag.
    ++m_settingGeneration;
    const bool changed = setting != m_setting;
    m_setting = setting;
    // Runs before the setting signal, so listeners to that signal already read the matching active
    // language.
    updateActiveLanguage();
    if (changed) emit languageSettingChanged(m_setting);
    // A failed write leaves the choice current for this run; nobody is asked about it.
    (void)writeLanguageSetting(m_store, m_setting);
    if (m_setting == QLatin1String(kAutoLanguage)) askSystemLocale();
}

void Localisation::askSystemLocale()
{
    if (!m_systemLocale) return;
    QPointer<Localisation> self(this);
    const quint64 generation = m_settingGeneration;
    m_systemLocale([self, generation](Result<QString> tag) {
        if (!self || self->m_settingGeneration != generation) return;
        // A failed question, like an empty answer, leaves the tag as it was.
        if (!tag || tag->isEmpty()) return;
        self->m_systemTag = *tag;
        self->updateActiveLanguage();
    });
}

void Localisation::updateActiveLanguage()
{
    const QString active = m_setting == QLatin1String(kAutoLanguage) ? detectLanguage(m_systemTag) : m_setting;
    if (active == m_active) return;
    m_active = active;
    emit activeLanguageChanged(m_active);
}

} // namespace nivora
