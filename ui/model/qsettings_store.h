#pragma once

#include "ui/model/settings_store.h"

#include <QSettings>
#include <QString>

#include <memory>

namespace nivora {

// The settings store on QSettings. Values are written through at once.
class QSettingsStore : public SettingsStore {
public:
    // The application's own user-scope settings (organisation and application name of the app).
    QSettingsStore();
    // An INI file at the given path (tests, portable use).
    explicit QSettingsStore(const QString& iniFilePath);
    ~QSettingsStore() override;

    std::optional<std::string> read(const std::string& key) const override;
    Result<void> write(const std::string& key, const std::string& value) override;
    Result<void> remove(const std::string& key) override;

private:
    Result<void> flush();

    std::unique_ptr<QSettings> m_settings;
};

} // namespace nivora
