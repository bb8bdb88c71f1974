#pragma once

#include <string_view>

namespace nivora {

// Image sources a `markdownImage` may hold: http(s) addresses, base64 data URLs of PNG, JPEG,
// GIF or WebP, and relative paths (the empty source included). No white space, controls or
// backslashes anywhere.
bool isAllowedImageSource(std::string_view source);

// Addresses a `link` may hold: the listed schemes, or no scheme at all. White space and
// invisible separators are ignored for the check, so they cannot hide a scheme.
bool isAllowedLinkAddress(std::string_view address);

} // namespace nivora
