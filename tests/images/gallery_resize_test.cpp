/*
 * Shrinks embedded pictures by an area factor, first one by one and then as a batch that answers
 * through a callback. assetOf encodes a generated picture into an ImageAsset, resizeImageAsset
 * turns that into a ResizedImage or an error, and the tests decode the new data URL to compare the
 * real picture with the reported numbers. The batch test needs an application object and a running
 * event loop to receive its answer.
 */
#include "ui/images/gallery/gallery_resize.h"
#include "ui/images/image_data_url.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QImageWriter>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace nivora {
namespace {

// Anything other than "image/png" is written as JPEG, while the asset carries the given type
// unchanged, so callers should pass one of these two types.
ImageAsset assetOf(const QImage& image, const char* mimeType, int quality = 95)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, std::string_view(mimeType) == "image/png" ? "png" : "jpeg");
    writer.setQuality(quality);
    EXPECT_TRUE(writer.write(image));
    ImageAsset asset;
    asset.key = "n:0";
    asset.nodeId = "n";
    asset.mimeType = mimeType;
    asset.src = makeDataUrl(mimeType, bytes);
    return asset;
}

QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    return image;
}

TEST(ResizeImageAsset, AreaFactorsGiveRoundedSides)
{
    const ImageAsset asset = assetOf(picture(1000, 600), "image/jpeg");
    struct Row {
        double factor;
        int width, height;
    };
    // The factor applies to the area, so each side is multiplied by its square root and rounded to
    // the nearest pixel. For 0.125 that root is about 0.3536: 1000 becomes 353.6, so 354, and 600
    // becomes 212.1, so 212. With 1e-9 both sides would round to 0 and are held at 1.
    const Row rows[] = {{0.5, 707, 424}, {0.25, 500, 300}, {0.125, 354, 212}, {1e-9, 1, 1}};
    for (const Row& row : rows) {
        const Result<ResizedImage> resized = resizeImageAsset(asset, row.factor, 80);
        ASSERT_TRUE(resized.ok()) << resized.error();
        EXPECT_EQ(resized->width, row.width) << row.factor;
        EXPECT_EQ(resized->height, row.height) << row.factor;
        EXPECT_EQ(resized->originalWidth, 1000);
        EXPECT_EQ(resized->originalHeight, 600);
        EXPECT_EQ(resized->mimeType, "image/jpeg");
        EXPECT_EQ(resized->asset.key, "n:0");
        const std::optional<QByteArray> bytes = decodeDataUrl(resized->src);
        ASSERT_TRUE(bytes);
        EXPECT_TRUE(resized->src.starts_with("data:image/jpeg;base64,"));
        // The size counts the decoded bytes, not the longer base64 text.
        EXPECT_EQ(resized->size, bytes->size());
        EXPECT_EQ(QImage::fromData(*bytes).size(), QSize(row.width, row.height));
    }
}

TEST(ResizeImageAsset, PngKeepsTransparencyAndJpegUsesTheQuality)
{
    QImage translucent(200, 100, QImage::Format_ARGB32);
    translucent.fill(QColor(255, 0, 0, 60));
    const Result<ResizedImage> png = resizeImageAsset(assetOf(translucent, "image/png"), 0.25, 80);
    ASSERT_TRUE(png.ok()) << png.error();
    EXPECT_EQ(png->mimeType, "image/png");
    const QImage back = QImage::fromData(*decodeDataUrl(png->src));
    EXPECT_EQ(back.size(), QSize(100, 50));
    // The small tolerances leave room for rounding while the translucent pixels are scaled.
    EXPECT_NEAR(back.pixelColor(50, 25).alpha(), 60, 1);
    EXPECT_NEAR(back.pixelColor(50, 25).red(), 255, 3);

    // Both results come from the same source and factor, so the difference in size can only stem
    // from the quality, 50 against 100.
    const ImageAsset jpeg = assetOf(picture(400, 400), "image/jpeg", 100);
    const Result<ResizedImage> low = resizeImageAsset(jpeg, 0.5, 50);
    const Result<ResizedImage> high = resizeImageAsset(jpeg, 0.5, 100);
    ASSERT_TRUE(low.ok() && high.ok());
    EXPECT_LT(low->size, high->size);
}

TEST(ResizeImageAsset, UnloadablePictures)
{
    ImageAsset asset;
    asset.mimeType = "image/jpeg";
    // Three ways to fail with one message: text that is not base64, base64 whose bytes are no
    // picture, and a web address with nothing embedded.
    for (const char* src : {"data:image/jpeg;base64,@@", "data:image/jpeg;base64,AAAA", "https://a.example/x.jpg"}) {
        asset.src = src;
        EXPECT_EQ(resizeImageAsset(asset, 0.5, 80).error(), "Could not load embedded image") << src;
    }
}

TEST(ResizeImageAssets, AllResultsOnlyWhenAllAreDoneOrTheFailure)
{
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    QObject receiver;

    auto run = [&](std::vector<ImageAsset> assets) {
        std::optional<Result<std::vector<ResizedImage>>> answer;
        QEventLoop loop;
        startResizeImageAssets(std::move(assets), 0.25, 80, &receiver, [&](Result<std::vector<ResizedImage>> result) {
            answer = std::move(result);
            loop.quit();
        });
        // Ends the wait after 30 seconds, so a missing answer shows up as an empty optional and a
        // failed assertion instead of a hanging test.
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        // A quit() issued before exec() has no effect, so an answer that had already arrived would
        // otherwise leave the loop waiting for the timer.
        if (!answer) loop.exec();
        return answer;
    };

    std::vector<ImageAsset> assets;
    for (int i = 0; i < 5; ++i) {
        assets.push_back(assetOf(picture(40 + 20 * i, 40), "image/jpeg"));
        assets.back().key = "n:" + std::to_string(i);
    }
    // A locked image is left out of the batch without making it fail, hence the gap between "n:2"
    // and "n:4" below; the others keep their order.
    assets[3].nodeLocked = true;
    const auto done = run(assets);
    ASSERT_TRUE(done && done->ok());
    std::vector<std::string> keys;
    for (const ResizedImage& r : done->value()) keys.push_back(r.asset.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"n:0", "n:1", "n:2", "n:4"}));
    // The third picture is 40 + 20 × 2 = 80 wide, and a quarter of the area halves the sides,
    // giving 40.
    EXPECT_EQ(done->value()[2].width, 40);

    // One unreadable picture turns the whole answer into a failure; the results of the others are
    // not handed over.
    assets[1].src = "data:image/jpeg;base64,AAAA";
    const auto failed = run(assets);
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->ok());
}

} // namespace
} // namespace nivora
