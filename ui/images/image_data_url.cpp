/*
 * Builds Base64 data URLs from image bytes and takes them apart again. Decoding checks the header
 * and the whole payload, while reading the media type looks only at the front of the text, so a
 * type can come back for a URL that does not decode.
 */
#include "ui/images/image_data_url.h"

namespace nivora {

std::string makeDataUrl(std::string_view mediaType, const QByteArray& bytes)
{
    const QByteArray encoded = bytes.toBase64();
    std::string url;
    // 13 is "data:" (5) plus ";base64," (8), so the appends below need no reallocation.
    url.reserve(mediaType.size() + 13 + std::size_t(encoded.size()));
    url.append("data:").append(mediaType).append(";base64,");
    url.append(encoded.constData(), std::size_t(encoded.size()));
    return url;
}

std::optional<QByteArray> decodeDataUrl(std::string_view src)
{
    const std::size_t comma = src.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const std::string_view header = src.substr(0, comma);
    if (!header.starts_with("data:") || !header.ends_with(";base64")) return std::nullopt;
    const std::string_view payload = src.substr(comma + 1);
    // fromRawData wraps the payload without copying it, so the text behind src must stay alive
    // until decoding returns.
    auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromRawData(payload.data(), qsizetype(payload.size())),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    return std::move(decoded.decoded);
}

std::string dataUrlMediaType(std::string_view src)
{
    if (!src.starts_with("data:")) return {};
    const std::string_view rest = src.substr(5);
    return std::string(rest.substr(0, rest.find_first_of(";,")));
}

} // namespace nivora
