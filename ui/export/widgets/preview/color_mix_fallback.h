#pragma once

#include <QWebEngineScript>

namespace nivora {

// The page's style mixes node colours with color-mix(), which engines before Chromium 111 (Qt
// WebEngine 6.4 has 102) drop, so rules, chips, quotations and table rows would lose their colour
// on screen and in the PDF. This script, only where the engine lacks color-mix(), keeps the
// document from being shown (and so laid out) until it is parsed, then computes the mixed colours
// (sRGB, premultiplied alpha, as the function defines them) for every inline-style context the
// mixes read variables from, adds them as an adopted style sheet and shows the document: one
// layout, with the colours, and the document and its markup stay exactly as written.
QWebEngineScript colorMixFallbackScript();

} // namespace nivora
