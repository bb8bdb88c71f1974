/*
 * Checks that decodeToFit turns encoded bytes into a picture no larger than a given box, with the
 * same results for PNG and JPEG.
 */
#include "ui/images/image_decode.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

using namespace nivora;

namespace {

QByteArray encoded(QSize size, const char* format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace

TEST(DecodeToFit, ScalesDownToTheBoxKeepingProportionsAndNeverUp)
{
    struct Case {
        const char* what;
        QSize picture;
        QSize box;
        QSize shown;
    };
    // The tighter side sets the scale: 400×100 is limited by the width, 84 / 400 = 0.21, which
    // makes 84×21. For 100×400 the height gives 0.175, and 17.5 is expected as 17. A box side of 0
    // sets no limit.
    const Case cases[] = {
        {"smaller than the box", {40, 20}, {84, 70}, {40, 20}},
        {"wide", {400, 100}, {84, 70}, {84, 21}},
        {"tall", {100, 400}, {84, 70}, {17, 70}},
        {"width only", {1000, 500}, {200, 0}, {200, 100}},
        {"no limit", {300, 200}, {0, 0}, {300, 200}},
    };
    for (const char* format : {"PNG", "JPEG"}) {
        for (const Case& c : cases) {
            const QImage image = decodeToFit(encoded(c.picture, format), c.box);
            EXPECT_EQ(image.size(), c.shown) << c.what << " " << format;
        }
    }
}

TEST(DecodeToFit, UnreadableBytesGiveNoPicture)
{
    // Callers recognise a failure by the null image, for garbage and for empty input alike.
    EXPECT_TRUE(decodeToFit(QByteArray("not a picture"), {84, 70}).isNull());
    EXPECT_TRUE(decodeToFit(QByteArray(), {84, 70}).isNull());
}
