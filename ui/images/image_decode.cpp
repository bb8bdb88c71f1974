#include "ui/images/image_decode.h"

#include "ui/images/image_buffer.h"

#include <QBuffer>
#include <QImageReader>

namespace nivora {

namespace {

// A reader over picture bytes (shared, not copied) that knows the format by the content, with
// room for 40 megapixels at 64 bits (16-bit PNGs); the pixel limit itself is ours.
class BytesReader {
public:
    explicit BytesReader(const QByteArray& bytes) : m_data(bytes), m_buffer(&m_data), m_reader(&m_buffer)
    {
        m_buffer.open(QIODevice::ReadOnly);
        m_reader.setDecideFormatFromContent(true);
        m_reader.setAllocationLimit(400);
    }
    QImageReader& reader() { return m_reader; }

private:
    QByteArray m_data;
    QBuffer m_buffer;
    QImageReader m_reader;
};

} // namespace

bool isAcceptableImageSize(std::int64_t width, std::int64_t height)
{
    return width > 0 && height > 0 && width * height <= kMaxImagePixels;
}

Result<QImage> decodeImage(const QByteArray& bytes)
{
    BytesReader source(bytes);
    QImageReader& reader = source.reader();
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

QImage decodeToFit(const QByteArray& bytes, QSize box, int scaleQuality)
{
    BytesReader source(bytes);
    QImageReader& reader = source.reader();
    const QSize natural = reader.size();
    if (natural.isValid()) {
        if (!isAcceptableImageSize(natural.width(), natural.height())) return {};
        const QSize limit(box.width() > 0 ? box.width() : natural.width(),
                          box.height() > 0 ? box.height() : natural.height());
        if (natural.width() > limit.width() || natural.height() > limit.height()) {
            reader.setScaledSize(natural.scaled(limit, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
            reader.setQuality(scaleQuality);
        }
    }
    QImage image;
    if (!reader.read(&image)) return {};
    return image;
}

} // namespace nivora
