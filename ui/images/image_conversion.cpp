/*
 * Converts incoming image files into data URLs for storage. convertTransparentPng answers with an
 * empty optional for files that do not qualify as transparent PNGs, while convertToJpeg takes any
 * decodable picture and shrinks it until it fits. Both decode first, work on a canvas of a known
 * pixel format and report the size of the encoded bytes.
 */
#include "ui/images/image_conversion.h"

#include "host/ascii_case.h"

#include "ui/images/image_buffer.h"
#include "ui/images/image_data_url.h"
#include "ui/images/image_decode.h"
#include "ui/images/image_encode.h"
#include "ui/images/median_cut.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <span>

namespace nivora {

namespace {

constexpr double kFirstScale = 1.0;
constexpr double kScaleFactor = 0.75;
constexpr double kSmallestScale = 0.2;

// Rounds to the nearest pixel, so 5 at 0.75 gives 4, and never goes below 1, which keeps very thin
// pictures drawable.
int scaledLength(int length, double scale)
{
    return std::max(1, int(std::floor(length * scale + 0.5)));
}

// Expects 4 bytes per pixel with alpha last, as in Format_RGBA8888, and stops at the first pixel
// that is not opaque.
bool hasTranslucentPixel(const QImage& rgba)
{
    for (int y = 0; y < rgba.height(); ++y) {
        const uchar* line = rgba.constScanLine(y);
        for (int x = 0; x < rgba.width(); ++x)
            if (line[4 * x + 3] != 255) return true;
    }
    return false;
}

} // namespace

// Gives six steps: 1, 0.75, 0.5625, about 0.42, 0.32 and 0.24. The next, about 0.18, is below the
// limit.
std::vector<double> jpegScaleSteps()
{
    std::vector<double> scales;
    for (double scale = kFirstScale; scale >= kSmallestScale; scale *= kScaleFactor) scales.push_back(scale);
    return scales;
}

Result<ImageConversion> convertToJpeg(const ImageFile& file, int quality)
{
    Result<QImage> decoded = decodeImage(file.bytes);
    if (!decoded) return decoded.failure();
    QImage source = std::move(decoded.value());
    const int width = source.width();
    const int height = source.height();

    // Every attempt scales the decoded source again, not the previous canvas, so blur does not add
    // up.
    for (double scale : jpegScaleSteps()) {
        QByteArray jpeg;
        {
            const QSize size(scaledLength(width, scale), scaledLength(height, scale));
            QImage canvas;
            if (size == source.size() && source.format() == QImage::Format_RGB32) {
                // Already what white plus the picture would give (decoded JPEGs are this);
                // skips a full-size copy.
                canvas = source;
            } else {
                canvas = allocateImage(size, QImage::Format_RGB32);
                if (canvas.isNull()) return fail(kImageCanvasFailed);
                // allocateImage leaves the pixels uninitialised, and JPEG has no alpha, so
                // transparent areas need this white behind them.
                canvas.fill(Qt::white);
                QPainter painter(&canvas);
                if (!painter.isActive()) return fail(kImageCanvasFailed);
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                painter.drawImage(QRect(QPoint(0, 0), size), source);
            }
            jpeg = encodeJpeg(canvas, quality);
        }
        // An encoder failure is not a size problem: no smaller scale would help.
        if (jpeg.isEmpty()) return fail(kImageCanvasFailed);
        // The limit is on the JPEG bytes; the Base64 text stored from them is about a third
        // longer.
        if (jpeg.size() <= kMaxStoredJpegBytes) {
            // Frees the decoded pixels before the data URL is built, to keep peak memory down;
            // width and height were saved above.
            source = QImage();
            ImageConversion result;
            result.size = jpeg.size();
            result.dataUrl = makeDataUrl("image/jpeg", jpeg);
            result.width = width;
            result.height = height;
            result.mimeType = "image/jpeg";
            return result;
        }
    }
    return fail(kJpegTooLarge);
}

// An empty optional means "not a transparent PNG", not an error; failures are kept for pictures
// that cannot be decoded, converted or encoded. Neither scaling nor a size limit applies here.
Result<std::optional<ImageConversion>> convertTransparentPng(const ImageFile& file, bool quantize)
{
    if (!equalsIgnoringAsciiCase(file.mediaType, "image/png")) return std::optional<ImageConversion>();
    Result<QImage> decoded = decodeImage(file.bytes);
    if (!decoded) return decoded.failure();

    // Unpremultiplied RGBA bytes: the colours the median cut works on.
    QImage canvas = decoded.value().convertToFormat(QImage::Format_RGBA8888);
    // If the picture already had this format, both images share one buffer; letting go of this one
    // spares bits() below a full copy.
    decoded.value() = QImage();
    if (canvas.isNull()) return fail(kImageCanvasFailed);
    if (!hasTranslucentPixel(canvas)) return std::optional<ImageConversion>();

    if (quantize) {
        static_assert(sizeof(Rgba) == 4);
        // Rows of 4-byte pixels are never padded, so the picture is one run of pixels.
        auto* pixels = reinterpret_cast<Rgba*>(canvas.bits());
        // Works in place on the canvas, so the encoder below sees the reduced colours.
        quantizeMedianCut(std::span<Rgba>(pixels, std::size_t(canvas.width()) * std::size_t(canvas.height())));
    }
    const QByteArray png = encodePng(canvas);
    if (png.isEmpty()) return fail(kTransparentPngNotSaved);

    ImageConversion result;
    result.size = png.size();
    result.dataUrl = makeDataUrl("image/png", png);
    result.width = canvas.width();
    result.height = canvas.height();
    result.mimeType = "image/png";
    return std::optional<ImageConversion>(std::move(result));
}

} // namespace nivora
