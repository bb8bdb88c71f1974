#pragma once

// Data URLs of stored images: "data:" media type ";base64," Base64 bytes.

#include <QByteArray>

#include <optional>
#include <string>
#include <string_view>

namespace nivora {

std::string makeDataUrl(std::string_view mediaType, const QByteArray& bytes);

// The bytes of a Base64 data URL (split at the first comma, a header beginning with "data:"
// and ending with ";base64"); nullopt for anything else or for Base64 that does not decode.
std::optional<QByteArray> decodeDataUrl(std::string_view src);

// The media type written between "data:" and the first ";" (or ","), empty when none.
std::string dataUrlMediaType(std::string_view src);

} // namespace nivora
