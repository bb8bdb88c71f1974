/*
 * Decodes gallery images, redraws them smaller and encodes them again, one by one or as a batch on
 * the global thread pool. A batch shares one ResizeBatch: each task writes its own slot and counts
 * down, and the task that reaches zero collects the slots and hands the outcome to the receiver's
 * thread.
 */
#include "ui/images/gallery/gallery_resize.h"

#include "ui/images/image_async.h"
#include "ui/images/image_data_url.h"
#include "ui/images/image_encode.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QThreadPool>

#include <atomic>
#include <cmath>
#include <memory>
#include <optional>

namespace nivora {

Result<ResizedImage> resizeImageAsset(const ImageAsset& asset, double areaFactor, int jpegQuality)
{
    std::optional<QByteArray> bytes = decodeDataUrl(asset.src);
    if (!bytes) return fail(kResizeLoadFailed);
    QImage source;
    {
        QBuffer buffer(&*bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setDecideFormatFromContent(true);
        source = reader.read();
    }
    bytes.reset();
    if (source.isNull()) return fail(kResizeLoadFailed);

    // The factor applies to the area, so each side takes its root: 0.25 turns 4000 x 3000 into
    // 2000 x 1500.
    const double linear = std::sqrt(areaFactor);
    const int width = std::max(1, int(std::floor(source.width() * linear + 0.5)));
    const int height = std::max(1, int(std::floor(source.height() * linear + 0.5)));

    QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull()) return fail(kResizeCanvasFailed);
    // A new QImage has undefined pixels, and the picture is blended over them, so they must be
    // cleared first.
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        if (!painter.isActive()) return fail(kResizeCanvasFailed);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, width, height), source);
    }

    // Any media type other than PNG is encoded as JPEG, and the result's type follows this choice.
    const bool png = asset.mimeType == "image/png";
    const QByteArray encoded = png ? encodePng(canvas) : encodeJpeg(canvas, jpegQuality);
    if (encoded.isEmpty()) return fail(kResizeEncodeFailed);

    ResizedImage result;
    result.asset = asset;
    result.mimeType = png ? "image/png" : "image/jpeg";
    result.src = makeDataUrl(result.mimeType, encoded);
    result.size = encoded.size();
    result.width = width;
    result.height = height;
    result.originalWidth = source.width();
    result.originalHeight = source.height();
    return result;
}

namespace {

// What the shrinks of one batch share; the last one to finish reports.
struct ResizeBatch {
    explicit ResizeBatch(ResultHandOver<Result<std::vector<ResizedImage>>> handOver) : handOver(std::move(handOver)) {}

    // One slot per asset, sized before any task starts; tasks write different elements, so they
    // need no lock.
    std::vector<std::optional<Result<ResizedImage>>> results;
    std::atomic<std::size_t> remaining{0};
    ResultHandOver<Result<std::vector<ResizedImage>>> handOver;

    // Must run only when every slot is filled. It scans in asset order, so the failure reported is
    // the first in the list, not the first in time.
    void finish()
    {
        Result<std::vector<ResizedImage>> outcome = std::vector<ResizedImage>{};
        for (auto& result : results) {
            if (!result->ok()) {
                outcome = result->failure();
                break;
            }
            outcome.value().push_back(std::move(result->value()));
        }
        handOver.deliver(std::move(outcome));
    }
};

} // namespace

void startResizeImageAssets(std::vector<ImageAsset> assets, double areaFactor, int jpegQuality, QObject* receiver,
                            std::function<void(Result<std::vector<ResizedImage>>)> done)
{
    std::erase_if(assets, [](const ImageAsset& asset) { return asset.nodeLocked; });
    auto batch = std::make_shared<ResizeBatch>(
        ResultHandOver<Result<std::vector<ResizedImage>>>(receiver, std::move(done)));
    batch->results.resize(assets.size());
    // Set to the full count before the first start; counting up along the way could let a quick
    // task see itself as the last.
    batch->remaining = assets.size();
    // Without tasks nobody would count down, so the empty result is delivered from here.
    if (assets.empty()) {
        batch->finish();
        return;
    }
    for (std::size_t i = 0; i < assets.size(); ++i) {
        // Each task holds the batch and its own asset, whose shared text keeps the data URL alive
        // after this function returns.
        QThreadPool::globalInstance()->start([batch, asset = std::move(assets[i]), i, areaFactor, jpegQuality] {
            batch->results[i] = resizeImageAsset(asset, areaFactor, jpegQuality);
            // fetch_sub returns the value before the subtraction, so with three assets the tasks
            // see 3, 2 and 1, and exactly one of them finishes the batch.
            if (batch->remaining.fetch_sub(1) == 1) batch->finish();
        });
    }
}

} // namespace nivora
