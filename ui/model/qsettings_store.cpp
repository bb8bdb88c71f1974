/*
 * Stores text settings through QSettings, converting keys and values between std::string and
 * QString. Each write or remove ends in flush(), so its Result tells whether the change reached
 * storage, not just memory.
 */
#include "ui/model/qsettings_store.h"

namespace nivora {

namespace {

QString keyOf(const std::string& key)
{
    return QString::fromStdString(key);
}

} // namespace

QSettingsStore::QSettingsStore() : m_settings(std::make_unique<QSettings>()) {}

QSettingsStore::QSettingsStore(const QString& iniFilePath)
    : m_settings(std::make_unique<QSettings>(iniFilePath, QSettings::IniFormat))
{}

QSettingsStore::~QSettingsStore() = default;

std::optional<std::string> QSettingsStore::read(const std::string& key) const
{
    const QVariant value = m_settings->value(keyOf(key));
    // A missing key gives an invalid QVariant, which sets it apart from stored empty text.
    if (!value.isValid()) return std::nullopt;
    return value.toString().toStdString();
}

Result<void> QSettingsStore::write(const std::string& key, const std::string& value)
{
    m_settings->setValue(keyOf(key), QString::fromStdString(value));
    return flush();
}

Result<void> QSettingsStore::remove(const std::string& key)
{
    m_settings->remove(keyOf(key));
    return flush();
}

Result<void> QSettingsStore::flush()
{
    // Must come before status(): setValue() and remove() only change memory, and sync() does the
    // writing.
    m_settings->sync();
    switch (m_settings->status()) {
        case QSettings::NoError: return {};
        case QSettings::AccessError: return fail("設定を保存できませんでした: access denied");
        case QSettings::FormatError: return fail("設定を保存できませんでした: format error");
    }
    return fail("設定を保存できませんでした");
}

} // namespace nivora
