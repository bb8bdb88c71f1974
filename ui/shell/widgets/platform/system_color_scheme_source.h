#pragma once

#include "ui/shell/color_scheme_source.h"

#include <memory>

namespace nivora {

// The running system's light/dark preference, followed live: the desktop portal on Linux, the
// personalisation setting on Windows, and the application palette wherever neither answers.
// Never waits more than a fraction of a second at start-up. A parent, if given, must outlive
// the returned pointer (or the caller releases it to the parent).
std::unique_ptr<ColorSchemeSource> systemColorSchemeSource(QObject* parent = nullptr);

} // namespace nivora
