#pragma once

#include <QImage>

namespace nivora {

// An uninitialised picture of `size` and `format`, or a null image when it cannot be had.
// Large pictures sit in memory backed by huge pages where the system offers them: touching
// 160 MB of fresh 4 KiB pages costs more than decoding a 40-megapixel JPEG.
QImage allocateImage(QSize size, QImage::Format format);

} // namespace nivora
