/*
 * Turns a stored image data URL into PNG bytes for the clipboard: split at the comma, decode the
 * Base64, read the picture, encode it again. Each stage returns its own error text, and even a
 * stored PNG is re-encoded.
 */
#include "ui/images/image_clipboard.h"

#include "ui/images/image_encode.h"

#include <QBuffer>
#include <QImageReader>

namespace nivora {

Result<QByteArray> imageClipboardPng(std::string_view dataUrl, bool clipboardTakesPictures)
{
    if (!clipboardTakesPictures) return fail(kClipboardTakesNoPictures);

    const std::size_t comma = dataUrl.find(',');
    if (comma == std::string_view::npos) return fail(kBadImageData);
    const std::string_view header = dataUrl.substr(0, comma);
    const std::string_view payload = dataUrl.substr(comma + 1);
    // The header must match exactly, so extra parameters or different letter case are refused.
    if ((header != "data:image/jpeg;base64" && header != "data:image/png;base64") || payload.empty())
        return fail(kBadImageData);
    // Aborting matters because the default decoding skips invalid characters and would go on with
    // damaged bytes.
    auto decoded = QByteArray::fromBase64Encoding(QByteArray(payload.data(), qsizetype(payload.size())),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return fail(kBadImageData);

    QBuffer buffer(&decoded.decoded);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The bytes decide the decoder, whichever of the two types the header names.
    reader.setDecideFormatFromContent(true);
    QImage canvas = reader.read();
    if (canvas.isNull()) return fail(kImageNotDrawable);
    canvas = canvas.convertToFormat(QImage::Format_ARGB32);
    if (canvas.isNull()) return fail(kImageNotDrawable);

    QByteArray png = encodePng(canvas);
    if (png.isEmpty()) return fail(kPngNotEncodable);
    return png;
}

} // namespace nivora
