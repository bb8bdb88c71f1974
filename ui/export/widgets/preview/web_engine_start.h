#pragma once

#include <QByteArray>

namespace nivora {

// The URL scheme the preview's pages are served under (see PageSchemeHandler).
inline const QByteArray kPageScheme = QByteArrayLiteral("nivora-page");

// Readies the web engine before its first page; later calls do nothing. The engine starts after
// the application object here (the preview is loaded when first needed), so the page scheme is
// registered now. Chromium refuses to run its sandbox for root (containers, CI): only a process
// running as root goes without it.
void prepareWebEngine();

} // namespace nivora
