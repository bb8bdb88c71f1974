/*
 * Turns an image's data URL into a named file and passes it to the download service, refusing text
 * that is not an image data URL before any decoding is tried.
 */
#include "ui/images/image_download.h"

#include "ui/images/image_data_url.h"

namespace nivora {

std::string imageDownloadName(std::string_view src)
{
    return src.starts_with("data:image/png") ? "NivoraOutline-image.png" : "NivoraOutline-image.jpg";
}

std::optional<ImageDownload> imageDownload(std::string_view src)
{
    if (!src.starts_with("data:image/")) return std::nullopt;
    std::optional<QByteArray> bytes = decodeDataUrl(src);
    if (!bytes) return std::nullopt;
    // The name and type come from the URL's text, not from inspecting the decoded bytes.
    return ImageDownload{imageDownloadName(src), dataUrlMediaType(src), std::move(*bytes)};
}

DownloadOutcome offerImageDownload(DownloadOffer& offer, const ImageDownload& download)
{
    return offer.offerDownload(QString::fromStdString(download.fileName), download.bytes,
                               QString::fromStdString(download.mimeType));
}

} // namespace nivora
