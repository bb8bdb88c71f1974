#include "ui/notes/image_decode.h"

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

    QImage image = reader.read(); // a GIF's first frame
    if (image.isNull()) return fail(kImageUnreadable);
    if (!isAcceptableImageSize(image.width(), image.height())) return fail(kImageResolutionTooLarge);
    return image;
}

} // namespace nivora
