#pragma once

// Every incoming picture is stored as JPEG, except a PNG with transparency, which stays PNG
// (optionally reduced to 256 colours).

#include "host/result.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nivora {

inline constexpr std::int64_t kMaxStoredJpegBytes = 4 * 1024 * 1024;

inline constexpr const char* kImageCanvasFailed = "画像を変換できませんでした";
inline constexpr const char* kJpegTooLarge = "JPEGに変換後の画像が4MBを超えています";
inline constexpr const char* kTransparentPngNotSaved = "透過PNGを保存できませんでした";

struct ImageFile {
    std::string name;
    std::string mediaType;
    QByteArray bytes;
};

struct ImageConversion {
    std::string dataUrl;
    std::int64_t size = 0; // encoded bytes
    int width = 0; // of the source, not of the stored pixels
    int height = 0;
    std::string mimeType;
};

// JPEG on white at the first of the scales 1, 0.75, 0.5625 … (at least 0.2) whose encoding
// fits in 4 MiB. `quality` is the setting, 50 to 100.
Result<ImageConversion> convertToJpeg(const ImageFile& file, int quality);

// For "image/png" files with at least one pixel of alpha below 255: the picture as PNG,
// reduced by median cut when `quantize` is set. nullopt for every other file.
Result<std::optional<ImageConversion>> convertTransparentPng(const ImageFile& file, bool quantize);

// The scales convertToJpeg tries, largest first.
std::vector<double> jpegScaleSteps();

} // namespace nivora
