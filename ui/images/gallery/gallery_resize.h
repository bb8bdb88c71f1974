#pragma once

// Shrinking gallery images by an area factor.

#include "host/result.h"
#include "ui/images/gallery/gallery_assets.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QObject;

namespace nivora {

inline constexpr const char* kResizeLoadFailed = "Could not load embedded image";
inline constexpr const char* kResizeCanvasFailed = "Could not create image canvas";
inline constexpr const char* kResizeEncodeFailed = "Could not encode resized image";
// Shown in the gallery's error line when any shrink of a batch fails.
inline constexpr const char* kResizeFailedMessage = "画像をリサイズできませんでした";

struct ResizedImage {
    ImageAsset asset;
    std::string src;
    std::int64_t size = 0;
    int width = 0;
    int height = 0;
    int originalWidth = 0;
    int originalHeight = 0;
    std::string mimeType;
};

// Scales both sides by √areaFactor (at least 1 pixel each), keeps transparency, and encodes
// with the asset's media type: JPEG at `jpegQuality` (50 to 100), PNG lossless.
Result<ResizedImage> resizeImageAsset(const ImageAsset& asset, double areaFactor, int jpegQuality);

// Shrinks the assets of unlocked nodes concurrently; `done` gets all results in asset order
// once every one has finished, or the first failure, on the thread of `receiver` (not at all
// when `receiver` is gone by then).
void startResizeImageAssets(std::vector<ImageAsset> assets, double areaFactor, int jpegQuality, QObject* receiver,
                            std::function<void(Result<std::vector<ResizedImage>>)> done);

} // namespace nivora
