/*
 * Chooses the preference source at compile time, so the caller depends only on the common
 * interface.
 */
#include "ui/shell/widgets/platform/system_color_scheme_source.h"

#include "ui/shell/widgets/platform/palette_color_scheme_source.h"
#include "ui/shell/widgets/platform/portal_color_scheme_source.h"
#include "ui/shell/widgets/platform/windows_color_scheme_source.h"

namespace nivora {

std::unique_ptr<ColorSchemeSource> systemColorSchemeSource(QObject* parent)
{
#if defined(Q_OS_WIN)
    return std::make_unique<WindowsColorSchemeSource>(parent);
#elif defined(NIVORA_HAVE_DBUS)
    // The palette source gets no parent because the portal source already owns it through its
    // unique_ptr.
    return std::make_unique<PortalColorSchemeSource>(std::make_unique<PaletteColorSchemeSource>(), parent);
#else
    return std::make_unique<PaletteColorSchemeSource>(parent);
#endif
}

} // namespace nivora
