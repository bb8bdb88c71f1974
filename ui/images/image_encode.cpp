/*
 * Writes pictures to JPEG or PNG in memory through one shared helper, which turns a failed write
 * into an empty array.
 */
#include "ui/images/image_encode.h"

#include <QBuffer>
#include <QImageWriter>

namespace nivora {

namespace {

QByteArray encode(const QImage& image, const char* format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(image)) return {};
    return bytes;
}

} // namespace

QByteArray encodeJpeg(const QImage& image, int quality)
{
    return encode(image, "jpeg", quality);
}

QByteArray encodePng(const QImage& image)
{
    // Quality -1 leaves the choice to the PNG writer's default.
    return encode(image, "png", -1);
}

} // namespace nivora
