#pragma once

// The gallery's downloads: one asset under its file name, or all of them as one ZIP.

#include "ui/images/gallery/gallery_assets.h"
#include "ui/images/image_download.h"

#include <optional>
#include <string>
#include <vector>

namespace nivora {

inline constexpr const char* kZipMediaType = "application/zip";

// The asset's stored bytes under its file name; nullopt when its data URL is not Base64.
std::optional<ImageDownload> assetDownload(const ImageAsset& asset, std::string_view fileBase);

// Entry names in order: a name already used (ignoring case) gets " (N)" before its ".png" or
// ".jpg", N counting its uses; numbered names are not counted themselves.
std::vector<std::string> zipEntryNames(const std::vector<std::string>& fileNames);

// fileBase "_images.zip".
std::string imagesZipName(std::string_view fileBase);

// All assets as one ZIP download; nullopt when any data URL is not Base64 (nothing is
// offered then).
std::optional<ImageDownload> imagesZipDownload(const std::vector<ImageAsset>& assets, std::string_view fileBase);

} // namespace nivora
