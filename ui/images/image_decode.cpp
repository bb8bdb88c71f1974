#include "ui/images/image_decode.h"

#include "ui/images/image_buffer.h"

#include <QBuffer>
#include <QImageReader>

namespace nivora {

bool isAcceptableImageSize(std::int64_t width, std::int64_t height)
{
    return width > 0 && height > 0 && width * height <= kMaxImagePixels;
}

Result<QImage> decodeImage(const QByteArray& bytes)
{
    QByteArray data = bytes; // shared, not copied
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // Room for 40 megapixels at 64 bits (16-bit PNGs); the pixel limit itself is ours.
    reader.setAllocationLimit(400);

    const QSize header = reader.size();
    if (header.isValid() && !isAcceptableImageSize(header.width(), header.height()))
        return fail(kImageResolutionTooLarge);

    // The JPEG reader fills a picture handed to it when its size and format are the ones
    // it would choose, so large photographs can use allocateImage's memory. (Other readers
    // may composite onto what they are given, e.g. GIF frames.)
    QImage image;
    if (reader.format() == "jpeg" && header.isValid() && reader.imageFormat() != QImage::Format_Invalid)
        image = allocateImage(header, reader.imageFormat());
    if (!reader.read(&image)) image = QImage(); // a GIF's first frame
    if (image.isNull()) return fail(kImageUnreadable);
    if (!isAcceptableImageSize(image.width(), image.height())) return fail(kImageResolutionTooLarge);
    return image;
}

} // namespace nivora
