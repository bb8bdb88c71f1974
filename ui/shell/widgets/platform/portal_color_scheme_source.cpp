/*
 * Combines two sources into one answer: a dark or light value from the settings portal wins, and
 * anything else leaves the decision to the owned fallback source. The constructor subscribes to
 * the portal's signal, then reads the current value, and repeats the read asynchronously if the
 * first one timed out. Replies, signals and fallback changes all pass through announceIfFlipped,
 * which compares the combined answer with the last one announced.
 */
#include "ui/shell/widgets/platform/portal_color_scheme_source.h"

#ifdef NIVORA_HAVE_DBUS

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace nivora {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");

// Start-up waits at most this long for the portal; a late answer still arrives asynchronously.
constexpr int kReadTimeoutMs = 300;

constexpr uint kPrefersDark = 1;
constexpr uint kPrefersLight = 2;

// Read() wraps the value in one variant more than the signal does; unwrap whatever nesting comes.
uint schemeOf(QVariant value)
{
    // A Read reply with two variants around 1 takes two passes to reach 1; the signal's single
    // layer is already removed by onSettingChanged, so it needs none. The limit of four keeps the
    // loop bounded.
    for (int depth = 0; depth < 4 && value.canConvert<QDBusVariant>(); ++depth)
        value = qvariant_cast<QDBusVariant>(value).variant();
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    // Zero, unknown numbers and values that are not numbers all become 0, which means the fallback
    // decides.
    return ok && (scheme == kPrefersDark || scheme == kPrefersLight) ? scheme : 0;
}

} // namespace

PortalColorSchemeSource::PortalColorSchemeSource(std::unique_ptr<ColorSchemeSource> fallback, QObject* parent)
    : ColorSchemeSource(parent), m_fallback(std::move(fallback))
{
    // Connected before the bus check, so fallback changes still pass through when there is no
    // session bus.
    connect(m_fallback.get(), &ColorSchemeSource::changed, this, [this] { announceIfFlipped(); });

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        m_announced = prefersDark();
        return;
    }
    // The slot's argument type must be known by name before D-Bus can match the signal to it.
    qRegisterMetaType<QDBusVariant>();
    // Subscribing before the read means a change made while the read is under way still arrives as
    // a signal.
    bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                SLOT(onSettingChanged(QString, QString, QDBusVariant)));

    QDBusMessage read = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    read << kGroup << kKey;
    const QDBusMessage reply = bus.call(read, QDBus::Block, kReadTimeoutMs);
    const bool slow = reply.type() == QDBusMessage::ErrorMessage
        && (reply.errorName() == QStringLiteral("org.freedesktop.DBus.Error.NoReply")
            || reply.errorName() == QStringLiteral("org.freedesktop.DBus.Error.Timeout"));
    // Only a timeout is worth a second call; takeReply ignores any other error and leaves the
    // scheme at 0.
    if (slow) {
        // A portal that is still starting answers later; its answer then applies like a change.
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
            done->deleteLater();
            takeReply(done->reply());
        });
    } else {
        takeReply(reply);
    }
    // Needed when no value arrived: with a dark fallback, m_announced would otherwise still be
    // false, and a later switch to light would go unannounced.
    m_announced = prefersDark();
}

PortalColorSchemeSource::~PortalColorSchemeSource() = default;

bool PortalColorSchemeSource::prefersDark() const
{
    if (m_portalScheme == kPrefersDark) return true;
    if (m_portalScheme == kPrefersLight) return false;
    return m_fallback && m_fallback->prefersDark();
}

void PortalColorSchemeSource::onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    if (group != kGroup || key != kKey) return;
    setPortalScheme(schemeOf(value.variant()));
}

void PortalColorSchemeSource::takeReply(const QDBusMessage& reply)
{
    // A failed or empty reply keeps the scheme already held, which a signal may have set in the
    // meantime.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
    setPortalScheme(schemeOf(reply.arguments().constFirst()));
}

void PortalColorSchemeSource::setPortalScheme(uint scheme)
{
    m_portalScheme = scheme;
    announceIfFlipped();
}

void PortalColorSchemeSource::announceIfFlipped()
{
    const bool dark = prefersDark();
    // A source can change without changing the answer: with the portal at 1, a fallback flip emits
    // nothing, and neither does the portal going from 1 to 0 over a dark fallback.
    if (dark == m_announced) return;
    m_announced = dark;
    emit changed(dark);
}

} // namespace nivora

#endif
