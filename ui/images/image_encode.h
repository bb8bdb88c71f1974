#pragma once

#include <QByteArray>
#include <QImage>

namespace nivora {

// JPEG with `quality` 0 to 100; empty when encoding fails.
QByteArray encodeJpeg(const QImage& image, int quality);
// Lossless PNG; empty when encoding fails.
QByteArray encodePng(const QImage& image);

} // namespace nivora
