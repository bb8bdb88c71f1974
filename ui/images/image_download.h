#pragma once

// A stored image offered as a file: its default name and its bytes exactly as stored.

#include "ui/host_client/download_offer.h"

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

// Hands an image, a gallery asset or the gallery's ZIP to the download service, bytes unchanged.
DownloadOutcome offerImageDownload(DownloadOffer& offer, const ImageDownload& download);

} // namespace nivora
