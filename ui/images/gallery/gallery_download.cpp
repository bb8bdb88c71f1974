/*
 * Turns listed images into downloads by decoding their data URLs back to bytes. A single image
 * goes out under its own file name; for several, the file names are made first, then made
 * distinct, and then paired by position with the decoded bytes for the ZIP writer. Any failure
 * yields no download at all.
 */
#include "ui/images/gallery/gallery_download.h"

#include "ui/images/image_data_url.h"
#include "ui/images/zip_writer.h"

#include <QString>

#include <map>

namespace nivora {

std::optional<ImageDownload> assetDownload(const ImageAsset& asset, std::string_view fileBase)
{
    std::optional<QByteArray> bytes = decodeDataUrl(asset.src);
    if (!bytes) return std::nullopt;
    return ImageDownload{imageFileName(asset, fileBase), asset.mimeType, std::move(*bytes)};
}

std::vector<std::string> zipEntryNames(const std::vector<std::string>& fileNames)
{
    std::map<QString, int> uses;
    std::vector<std::string> names;
    names.reserve(fileNames.size());
    for (const std::string& name : fileNames) {
        // Counting under the lower-case name treats names that differ only in case as one; the
        // entry keeps its own spelling.
        const int count = ++uses[QString::fromStdString(name).toLower()];
        if (count == 1) {
            names.push_back(name);
            continue;
        }
        // File names always end in .png or .jpg (imageFileName); anything else gets the number at the end.
        const std::size_t dot = name.ends_with(".png") || name.ends_with(".jpg") ? name.size() - 4 : name.size();
        names.push_back(name.substr(0, dot) + " (" + std::to_string(count) + ")" + name.substr(dot));
    }
    return names;
}

std::string imagesZipName(std::string_view fileBase)
{
    return std::string(fileBase) + "_images.zip";
}

std::optional<ImageDownload> imagesZipDownload(const std::vector<ImageAsset>& assets, std::string_view fileBase)
{
    std::vector<std::string> fileNames;
    fileNames.reserve(assets.size());
    for (const ImageAsset& asset : assets) fileNames.push_back(imageFileName(asset, fileBase));
    // Needs the complete list, because a number depends on the names before it.
    const std::vector<std::string> names = zipEntryNames(fileNames);

    std::vector<ZipEntry> entries;
    entries.reserve(assets.size());
    for (std::size_t i = 0; i < assets.size(); ++i) {
        std::optional<QByteArray> bytes = decodeDataUrl(assets[i].src);
        // One undecodable image gives up the whole archive instead of leaving out an entry
        // unnoticed.
        if (!bytes) return std::nullopt;
        entries.push_back({names[i], std::move(*bytes)});
    }
    Result<QByteArray> zip = buildZip(entries);
    if (!zip) return std::nullopt;
    return ImageDownload{imagesZipName(fileBase), kZipMediaType, std::move(zip.value())};
}

} // namespace nivora
