/*
 * Tests how an imported picture becomes the form stored in a note. convertTransparentPng answers
 * first for PNGs with translucent pixels, giving an empty optional for anything it does not
 * handle, and convertToJpeg flattens a picture onto white and shrinks it until it fits the storage
 * limit. The tests generate pictures in several formats, convert them and decode the resulting
 * data URL to look at pixels and sizes. The last two tests cover the decoding beneath: the
 * resolution limit, unreadable data and large JPEGs.
 */
#include "ui/images/image_conversion.h"
#include "ui/images/image_data_url.h"
#include "ui/images/image_decode.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <random>

namespace nivora {
namespace {

// A quality of -1 leaves the choice to Qt's default for the format.
QByteArray encoded(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    EXPECT_TRUE(writer.write(image)) << format << writer.errorString().toStdString();
    return bytes;
}

// Gives a null image when the URL cannot be decoded, so a later size or colour check fails instead
// of the test crashing.
QImage decoded(const std::string& dataUrl)
{
    const std::optional<QByteArray> bytes = decodeDataUrl(dataUrl);
    if (!bytes) return {};
    return QImage::fromData(*bytes);
}

QImage solid(int width, int height, QColor colour, QImage::Format format = QImage::Format_ARGB32)
{
    QImage image(width, height, format);
    image.fill(colour);
    return image;
}

TEST(ConvertTransparentPng, OnlyPngsWithTranslucencyStayPng)
{
    // Both pictures use a format with an alpha channel, so having the channel is not what counts:
    // a single pixel at 254 instead of 255 makes the difference.
    QImage opaque = solid(40, 30, QColor(10, 200, 30));
    QImage almost = opaque;
    almost.setPixelColor(5, 5, QColor(10, 200, 30, 254));

    const auto none = convertTransparentPng({"a.png", "image/png", encoded(opaque, "png")}, true);
    ASSERT_TRUE(none.ok());
    // Success with an empty optional means that the file is no transparent PNG, which is different
    // from an error. The translucent WebP below gets the same answer.
    EXPECT_FALSE(none->has_value());

    const auto notPng = convertTransparentPng({"a.webp", "image/webp", encoded(almost, "webp")}, true);
    ASSERT_TRUE(notPng.ok());
    EXPECT_FALSE(notPng->has_value());

    for (bool quantize : {false, true}) {
        // The type is given in capitals to show that its case does not matter.
        const auto png = convertTransparentPng({"a.png", "IMAGE/PNG", encoded(almost, "png")}, quantize);
        ASSERT_TRUE(png.ok() && png->has_value()) << quantize;
        const ImageConversion& result = **png;
        EXPECT_EQ(result.mimeType, "image/png");
        EXPECT_TRUE(result.dataUrl.starts_with("data:image/png;base64,"));
        EXPECT_EQ(result.size, decodeDataUrl(result.dataUrl)->size());
        EXPECT_EQ(result.width, 40);
        EXPECT_EQ(result.height, 30);
        const QImage back = decoded(result.dataUrl);
        // The picture has just two colours, so both must come back exactly, even with quantising
        // on.
        EXPECT_EQ(back.pixelColor(5, 5), QColor(10, 200, 30, 254));
        EXPECT_EQ(back.pixelColor(6, 5), QColor(10, 200, 30, 255));
    }
}

TEST(ConvertTransparentPng, LosslessWithoutQuantising)
{
    // The fixed seed gives the same noise on each run. Alpha is drawn from 1 to 255 and never 0,
    // so each pixel has a visible colour to compare.
    std::mt19937 random(3);
    QImage image(64, 48, QImage::Format_RGBA8888);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(
                x, y, QColor(int(random() % 256), int(random() % 256), int(random() % 256), 1 + int(random() % 255)));
    const auto png = convertTransparentPng({"n.png", "image/png", encoded(image, "png")}, false);
    ASSERT_TRUE(png.ok() && png->has_value());
    // Compared pixel for pixel after a change to the source format, since QImage's comparison
    // takes the format into account.
    EXPECT_EQ(decoded((*png)->dataUrl).convertToFormat(QImage::Format_RGBA8888), image);
}

TEST(ConvertToJpeg, EveryFormatBecomesJpegOnWhite)
{
    // The left half is opaque blue. The right half uses Qt::transparent, which is black with zero
    // alpha, so merely dropping the alpha would turn it black.
    QImage half = solid(20, 10, Qt::transparent);
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y) half.setPixelColor(x, y, QColor(0, 0, 255));

    // The same picture already flattened on white, for the two rows whose files are written
    // without alpha.
    QImage opaque = half;
    for (int x = 10; x < 20; ++x)
        for (int y = 0; y < 10; ++y) opaque.setPixelColor(x, y, Qt::white);
    opaque = opaque.convertToFormat(QImage::Format_RGB32);

    struct Row {
        const char* mediaType;
        QByteArray bytes;
    };
    const Row rows[] = {
        {"image/png", encoded(half, "png")},
        {"image/webp", encoded(half, "webp", 100)},
        {"image/bmp", encoded(opaque, "bmp")},
        {"image/jpeg", encoded(opaque, "jpeg", 95)},
    };
    for (const Row& row : rows) {
        const Result<ImageConversion> jpeg = convertToJpeg({"x", row.mediaType, row.bytes}, 80);
        ASSERT_TRUE(jpeg.ok()) << row.mediaType << ": " << jpeg.error();
        EXPECT_EQ(jpeg->mimeType, "image/jpeg");
        EXPECT_TRUE(jpeg->dataUrl.starts_with("data:image/jpeg;base64,"));
        EXPECT_EQ(jpeg->size, decodeDataUrl(jpeg->dataUrl)->size());
        const QImage back = decoded(jpeg->dataUrl);
        ASSERT_EQ(back.size(), QSize(20, 10)) << row.mediaType;
        // Transparent areas end up white, not black.
        EXPECT_GT(back.pixelColor(17, 5).lightness(), 240) << row.mediaType;
        // Columns 3 and 17 lie well away from the colour edge at column 10, where JPEG blurs the
        // two halves together.
        EXPECT_LT(back.pixelColor(3, 5).red(), 40) << row.mediaType;
    }
}

TEST(ConvertToJpeg, GifGivesItsFirstFrame)
{
    // A two-frame GIF of one pixel (red, then green), written by hand: Qt reads GIF but
    // cannot write it.
    auto frame = [](std::uint8_t colourIndex) {
        QByteArray f = QByteArray::fromHex("2c000000000100010000"); // descriptor 1×1, no local table
        f += QByteArray::fromHex("02"); // LZW minimum code size
        // 3-bit codes: clear (4), the colour, end (5).
        std::uint32_t bits = 0;
        int count = 0;
        for (int code : {4, int(colourIndex), 5}) {
            bits |= std::uint32_t(code) << count;
            count += 3;
        }
        QByteArray data;
        for (int i = 0; i < (count + 7) / 8; ++i) data += char((bits >> (8 * i)) & 0xff);
        // The image data is a sub-block with its length in front, and an empty sub-block closes
        // the list.
        f += char(data.size()) + data + QByteArray(1, '\0');
        return f;
    };
    QByteArray gif = "GIF89a";
    gif += QByteArray::fromHex("0100010080"
                               "0000"); // 1×1, global table of 2 colours
    gif += QByteArray::fromHex("ff0000"
                               "00ff00");
    gif += frame(0) + frame(1) + QByteArray(1, ';');
    // Checks the handmade file itself: if Qt did not read it as red, the assertions on the
    // converted picture would prove nothing.
    ASSERT_EQ(QImage::fromData(gif).pixelColor(0, 0), QColor(255, 0, 0));

    const Result<ImageConversion> jpeg = convertToJpeg({"a.gif", "image/gif", gif}, 90);
    ASSERT_TRUE(jpeg.ok()) << jpeg.error();
    const QColor first = decoded(jpeg->dataUrl).pixelColor(0, 0);
    // JPEG shifts colours a little, so bounds are used; the green second frame would fail both.
    EXPECT_GT(first.red(), 200);
    EXPECT_LT(first.green(), 60);
}

TEST(ConvertToJpeg, ScalesDownUntilItFitsAndKeepsTheSourceSize)
{
    // Each step is three quarters of the one before, from full size down to 0.75 to the fifth
    // power, about 0.237 of each side.
    EXPECT_EQ(jpegScaleSteps(), (std::vector<double>{1, 0.75, 0.5625, 0.421875, 0.31640625, 0.2373046875}));

    // Noise of about 4.5 MiB as JPEG at quality 100, under 4 MiB at three quarters.
    std::mt19937 random(11);
    QImage noise(1500, 1500, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y) {
        // Filling whole rows through scanLine spares a setPixel call for each of the 2.25 million
        // pixels. The top byte must be 0xff for an opaque RGB32 pixel.
        auto* line = reinterpret_cast<QRgb*>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x) line[x] = 0xff000000u | (random() & 0xffffff);
    }
    const QByteArray source = encoded(noise, "png");
    ASSERT_LE(source.size(), 10 * 1024 * 1024);
    const QByteArray full = encoded(noise, "jpeg", 100);
    // A precondition of the test: if the full-size JPEG already fitted, no scaling would take
    // place.
    ASSERT_GT(full.size(), kMaxStoredJpegBytes);

    const Result<ImageConversion> jpeg = convertToJpeg({"n.png", "image/png", source}, 100);
    ASSERT_TRUE(jpeg.ok()) << jpeg.error();
    EXPECT_LE(jpeg->size, kMaxStoredJpegBytes);
    // One step is enough: 1500 × 0.75 = 1125.
    EXPECT_EQ(decoded(jpeg->dataUrl).size(), QSize(1125, 1125));
    // The reported width and height are those of the source, not of the smaller picture that was
    // stored.
    EXPECT_EQ(jpeg->width, 1500);
    EXPECT_EQ(jpeg->height, 1500);
}

TEST(ImageDecoding, ResolutionLimitAndUnreadableData)
{
    // Exactly 40,000,000 pixels pass; one more row is refused from the header alone.
    const QByteArray limit = encoded(solid(8000, 5000, QColor(1, 2, 3), QImage::Format_RGB32), "png");
    const Result<ImageConversion> accepted = convertToJpeg({"l.png", "image/png", limit}, 50);
    ASSERT_TRUE(accepted.ok()) << accepted.error();
    EXPECT_EQ(accepted->width, 8000);
    EXPECT_EQ(accepted->height, 5000);

    // 8000 × 5001 makes 40,008,000 pixels. The single colour keeps the files small, so it is the
    // pixel count that decides here.
    const QByteArray over = encoded(solid(8000, 5001, QColor(1, 2, 3), QImage::Format_RGB32), "png");
    EXPECT_EQ(convertToJpeg({"o.png", "image/png", over}, 80).error(), "画像の解像度が大きすぎます");
    EXPECT_EQ(convertTransparentPng({"o.png", "image/png", over}, true).error(), "画像の解像度が大きすぎます");

    // Bytes that are no picture at all get a different message from pictures that are too large.
    EXPECT_EQ(convertToJpeg({"bad.png", "image/png", QByteArray("not a picture")}, 80).error(),
              "画像を読み込めませんでした");
}

TEST(ImageDecoding, LargeJpegsDecodeIntoTheirOwnBufferIntact)
{
    // Above the size where decoding goes into separately allocated memory.
    QImage picture(2400, 2000, QImage::Format_RGB32);
    // The channels repeat at different odd intervals, so a shifted or damaged row would show up in
    // the comparison.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(x % 251, y % 241, (x * y) % 239));
    const QByteArray jpeg = encoded(picture, "jpeg", 90);
    const Result<QImage> image = decodeImage(jpeg);
    ASSERT_TRUE(image.ok()) << image.error();
    // Qt's own decoding of the same bytes is the reference. It is brought to the same format
    // first, as pictures in different formats do not compare equal.
    EXPECT_EQ(*image, QImage::fromData(jpeg, "jpeg").convertToFormat(image->format()));

    // The picture outlives the reader and copies of it stay independent.
    QImage copy = *image;
    // Writing to a QImage detaches it from its copies, and this must also hold for a picture that
    // lies in separately allocated memory.
    copy.setPixel(0, 0, qRgb(1, 2, 3));
    EXPECT_NE(image->pixel(0, 0), copy.pixel(0, 0));
}

} // namespace
} // namespace nivora
