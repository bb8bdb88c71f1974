#pragma once

// A stored image offered as a file: its default name and its bytes exactly as stored.

#include <QByteArray>

#include <optional>
#include <string>
#include <string_view>

namespace nivora {

struct ImageDownload {
    std::string fileName;
    std::string mimeType;
    QByteArray bytes;
};

// "NivoraOutline-image.png" for PNG data URLs, "NivoraOutline-image.jpg" for all others.
std::string imageDownloadName(std::string_view src);

// The download of an image block's `src` (saveImageFile); nullopt unless `src` is a Base64
// data URL of an image.
std::optional<ImageDownload> imageDownload(std::string_view src);

} // namespace nivora
