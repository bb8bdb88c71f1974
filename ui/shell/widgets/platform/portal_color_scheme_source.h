#pragma once

#include "ui/shell/color_scheme_source.h"

#include <memory>

#ifdef NIVORA_HAVE_DBUS

// The slot's argument types must be complete for D-Bus to match the signal to it.
#include <QDBusVariant>
#include <QString>

class QDBusMessage;

namespace nivora {

// The freedesktop settings portal's "color-scheme" (1 dark, 2 light, 0 no preference), read once
// with a short timeout and then followed through its change signal. Where the portal has no
// preference or does not answer, the fallback decides and its changes pass through.
class PortalColorSchemeSource : public ColorSchemeSource {
    Q_OBJECT
public:
    explicit PortalColorSchemeSource(std::unique_ptr<ColorSchemeSource> fallback, QObject* parent = nullptr);
    ~PortalColorSchemeSource() override;

    bool prefersDark() const override;

private slots:
    void onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void takeReply(const QDBusMessage& reply);
    void setPortalScheme(uint scheme);
    void announceIfFlipped();

    std::unique_ptr<ColorSchemeSource> m_fallback;
    uint m_portalScheme = 0;
    bool m_announced = false;
};

} // namespace nivora

#endif
