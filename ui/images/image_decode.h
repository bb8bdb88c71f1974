#pragma once

// Decoding pictures for conversion: PNG, JPEG, WebP, GIF (first frame), BMP.

#include "host/result.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <cstdint>

namespace nivora {

inline constexpr std::int64_t kMaxImagePixels = 40'000'000;

inline constexpr const char* kImageResolutionTooLarge = "画像の解像度が大きすぎます";
inline constexpr const char* kImageUnreadable = "画像を読み込めませんでした";

// The picture, or kImageResolutionTooLarge for an empty picture or one of more than
// kMaxImagePixels pixels. The size is read from the header where the format allows, so an
// oversized picture is refused before its pixels are allocated.
Result<QImage> decodeImage(const QByteArray& bytes);

bool isAcceptableImageSize(std::int64_t width, std::int64_t height);

// The picture scaled down, proportions kept, to fit `box` (a side of 0 or less does not limit),
// decoded at that size where the format can (JPEG), so a large photograph is never whole in
// memory; `scaleQuality` as QImageReader takes it. A null picture when it cannot be read or has
// more than kMaxImagePixels pixels.
QImage decodeToFit(const QByteArray& bytes, QSize box, int scaleQuality = -1);

} // namespace nivora
