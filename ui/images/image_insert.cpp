/*
 * Turns the picture files of one insertion into image blocks, or into a single refusal for the
 * whole batch. Count, type and source size are checked for the batch first, then each file is
 * converted, added to a running byte total and wrapped in a block. The asynchronous entry runs the
 * same function on the global thread pool and delivers its outcome through the receiver.
 */
#include "ui/images/image_insert.h"

#include "host/ascii_case.h"

#include "ui/model/ids_and_time.h"
#include "ui/body/body_schema.h"
#include "ui/images/image_async.h"
#include "ui/body/image_block.h"

#include <QRegularExpression>
#include <QString>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <memory>

namespace nivora {

namespace {

ImageInsertionRefusal message(const char* text)
{
    return {ImageInsertionRefusal::Kind::Message, text};
}

void addImageBytes(const boost::json::value& node, std::int64_t& total)
{
    if (nodeType(node) == "clipboardImage") {
        const std::int64_t size = attrInt(node, "size");
        // Four Base64 characters carry three bytes, so a src of 4000 characters counts as 3000;
        // the short "data:" header is counted too.
        total += size > 0 ? size : std::int64_t(attrText(node, "src").size()) * 3 / 4;
    }
    for (const boost::json::value& child : contentOf(node)) addImageBytes(child, total);
}

} // namespace

bool isAcceptedImageMediaType(std::string_view mediaType)
{
    static constexpr std::array<std::string_view, 6> kAccepted = {"image/png", "image/jpeg", "image/webp",
                                                                  "image/gif", "image/bmp",  "image/x-ms-bmp"};
    const std::string lower = asciiLowered(mediaType);
    return std::find(kAccepted.begin(), kAccepted.end(), lower) != kAccepted.end();
}

std::string keptImageName(std::string_view fileName)
{
    const QString trimmed = QString::fromUtf8(fileName.data(), qsizetype(fileName.size())).trimmed();
    // "image (2).jpg" and "image" match and are dropped, while "image2.png" and "image.tar.gz" are
    // kept, since only a bracketed number and one extension may follow the word.
    static const QRegularExpression generic(QStringLiteral(R"(^image(?:\s*\([0-9]+\))?(?:\.[^.]+)?\z)"),
                                            QRegularExpression::CaseInsensitiveOption
                                                | QRegularExpression::UseUnicodePropertiesOption);
    if (trimmed.isEmpty() || generic.match(trimmed).hasMatch()) return {};
    return trimmed.toStdString();
}

std::int64_t noteImageBytes(const boost::json::value& body)
{
    std::int64_t total = 0;
    addImageBytes(body, total);
    return total;
}

ImageInsertionOutcome prepareImageInsertion(const ImageInsertionRequest& request)
{
    const std::vector<ImageFile>& files = request.files;
    if (files.empty()) return std::vector<boost::json::value>{};
    if (files.size() > kMaxImagesPerInsertion) return message(kTooManyImagesMessage);
    // Every file is checked before the first conversion, so an unsuitable last file costs no
    // conversion work.
    for (const ImageFile& file : files) {
        if (!isAcceptedImageMediaType(file.mediaType)) return message(kUnsupportedImageMessage);
        if (file.bytes.size() > kMaxSourceImageBytes) return message(kSourceImageTooLargeMessage);
    }

    std::vector<boost::json::value> blocks;
    std::int64_t newBytes = 0;
    for (const ImageFile& file : files) {
        Result<std::optional<ImageConversion>> png = convertTransparentPng(file,
                                                                           request.settings.quantizeTransparentPng);
        if (!png) return ImageInsertionRefusal{ImageInsertionRefusal::Kind::ConversionError, png.error()};
        std::optional<ImageConversion> converted = std::move(png.value());
        // An empty optional is not an error: it means the file was not taken as a transparent PNG
        // and goes to JPEG instead.
        if (!converted) {
            Result<ImageConversion> jpeg = convertToJpeg(file, request.settings.jpegQuality);
            if (!jpeg) return ImageInsertionRefusal{ImageInsertionRefusal::Kind::ConversionError, jpeg.error()};
            converted = std::move(jpeg.value());
        }
        newBytes += converted->size;
        // Stops converting as soon as the new pictures alone pass the limit, without waiting for
        // the remaining files.
        if (newBytes > kMaxNoteImageBytes) return message(kNoteImagesTooLargeMessage);

        NewImageBlock block;
        block.src = std::move(converted->dataUrl);
        block.mimeType = converted->mimeType;
        block.size = converted->size;
        block.originalWidth = converted->width;
        block.originalHeight = converted->height;
        block.imageId = newUuid();
        block.name = request.settings.keepNames ? keptImageName(file.name) : std::string();
        blocks.push_back(makeImageBlock(block));
    }
    // Existing images count here: 15 MiB in the note plus 6 MiB of new pictures passes the check
    // in the loop but is refused now. A total of exactly 20 MiB is accepted.
    if (request.existingImageBytes + newBytes > kMaxNoteImageBytes) return message(kNoteImagesTooLargeMessage);
    return blocks;
}

void startImageInsertion(ImageInsertionRequest request, QObject* receiver,
                         std::function<void(ImageInsertionOutcome)> done)
{
    const ResultHandOver<ImageInsertionOutcome> handOver(receiver, std::move(done));
    // Shared ownership keeps the request alive after this function returns and lets the task be
    // copied without copying the picture bytes.
    auto shared = std::make_shared<ImageInsertionRequest>(std::move(request));
    QThreadPool::globalInstance()->start([shared, handOver]() mutable {
        ImageInsertionOutcome outcome = prepareImageInsertion(*shared);
        shared.reset(); // the sources are not needed past the conversion
        handOver.deliver(std::move(outcome));
    });
}

} // namespace nivora
