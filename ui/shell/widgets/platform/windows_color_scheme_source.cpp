/*
 * Reads the light-theme setting from the registry and caches it as a dark preference. A native
 * event filter on the application watches for the settings message that names a colour change,
 * then refresh reads the registry again and emits changed only if the answer flipped.
 */
#include "ui/shell/widgets/platform/windows_color_scheme_source.h"

#ifdef Q_OS_WIN

#include <QCoreApplication>
#include <QSettings>

#include <qt_windows.h>

namespace nivora {

namespace {

bool systemPrefersDark()
{
    const QSettings personalize(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
        QSettings::NativeFormat);
    // Missing before Windows 10 1809: those systems are light.
    return personalize.value(QStringLiteral("AppsUseLightTheme"), 1).toInt() == 0;
}

} // namespace

WindowsColorSchemeSource::WindowsColorSchemeSource(QObject* parent)
    : ColorSchemeSource(parent), m_prefersDark(systemPrefersDark())
{
    if (QCoreApplication* app = QCoreApplication::instance()) app->installNativeEventFilter(this);
}

WindowsColorSchemeSource::~WindowsColorSchemeSource()
{
    // The application holds a plain pointer to this filter, so it must be removed before the
    // object goes.
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
}

bool WindowsColorSchemeSource::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "windows_generic_MSG" || !message) return false;
    const MSG* msg = static_cast<const MSG*>(message);
    // Many settings share this message; lParam points to the changed area's name and can be null,
    // so it is checked before being read as text.
    if (msg->message != WM_SETTINGCHANGE || msg->lParam == 0) return false;
    const auto* area = reinterpret_cast<const wchar_t*>(msg->lParam);
    if (QString::fromWCharArray(area) == QStringLiteral("ImmersiveColorSet")) refresh();
    return false; // others may want the message too
}

void WindowsColorSchemeSource::refresh()
{
    const bool dark = systemPrefersDark();
    if (dark == m_prefersDark) return;
    m_prefersDark = dark;
    emit changed(dark);
}

} // namespace nivora

#endif
