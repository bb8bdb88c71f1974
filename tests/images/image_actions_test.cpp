#include "ui/images/image_clipboard.h"
#include "ui/images/image_data_url.h"
#include "ui/images/image_download.h"
#include "ui/images/image_links.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

namespace nivora {
namespace {

namespace json = boost::json;

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(QImageWriter(&buffer, format).write(image));
    return bytes;
}

// Takes the attributes as a whole JSON object, braces included.
json::value imageBlock(std::string_view attrs)
{
    return json::parse(R"({"type":"clipboardImage","attrs":)" + std::string(attrs) + "}");
}

TEST(CopyImageToClipboard, JpegAndPngBecomePng)
{
    QImage picture(6, 4, QImage::Format_ARGB32);
    picture.fill(QColor(10, 20, 250, 100));
    const QByteArray png = encoded(picture, "png");
    const QByteArray jpeg = encoded(picture.convertToFormat(QImage::Format_RGB32), "jpeg");

    // The PNG must keep its alpha of 100, while JPEG has no alpha channel and so comes back
    // opaque, at 255.
    for (const auto& [url, alpha] :
         {std::pair{makeDataUrl("image/png", png), 100}, std::pair{makeDataUrl("image/jpeg", jpeg), 255}}) {
        const Result<QByteArray> copied = imageClipboardPng(url, true);
        ASSERT_TRUE(copied.ok()) << copied.error();
        // Looking for the PNG signature proves that the JPEG was really encoded anew and not
        // passed on under another type.
        EXPECT_TRUE(copied->startsWith("\x89PNG\r\n\x1a\n"));
        const QImage back = QImage::fromData(*copied, "png");
        EXPECT_EQ(back.size(), QSize(6, 4));
        EXPECT_EQ(back.pixelColor(2, 2).alpha(), alpha);
    }
}

TEST(CopyImageToClipboard, Errors)
{
    const std::string good = makeDataUrl("image/png", encoded(QImage(2, 2, QImage::Format_RGB32), "png"));
    // With the flag off even a good picture is refused, and with a different message from those
    // about the data.
    EXPECT_EQ(imageClipboardPng(good, false).error(), "画像をクリップボードへコピーできません");

    struct Row {
        std::string url;
        const char* error;
    };
    // The first seven rows fail on the URL: an empty payload, no comma, a type other than PNG or
    // JPEG, a type in capitals, no base64 marker, a web address, and characters outside base64.
    // The last one decodes to six bytes and fails only when they are read as a picture, which
    // gives the other message.
    const std::vector<Row> rows = {
        {"data:image/png;base64,", "画像データが不正です"},
        {"data:image/png;base64", "画像データが不正です"},
        {"data:image/gif;base64,R0lGODlh", "画像データが不正です"},
        {"data:image/PNG;base64,AAAA", "画像データが不正です"},
        {"data:image/png,AAAA", "画像データが不正です"},
        {"https://example.com/a.png", "画像データが不正です"},
        {"data:image/png;base64,!!!!", "画像データが不正です"},
        {"data:image/jpeg;base64,AAAAAAAA", "画像を変換できません"},
    };
    for (const Row& row : rows) EXPECT_EQ(imageClipboardPng(row.url, true).error(), row.error) << row.url;
}

TEST(SaveImageFile, DefaultNamesAndStoredBytes)
{
    // These 15 bytes are no real picture. They must still come through unchanged, because saving
    // hands out the stored bytes without decoding the image.
    const QByteArray bytes("\x89PNG not really", 15);
    const std::optional<ImageDownload> png = imageDownload(makeDataUrl("image/png", bytes));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->fileName, "NivoraOutline-image.png");
    EXPECT_EQ(png->mimeType, "image/png");
    EXPECT_EQ(png->bytes, bytes);

    const std::optional<ImageDownload> jpeg = imageDownload(makeDataUrl("image/jpeg", "jj"));
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->fileName, "NivoraOutline-image.jpg");
    EXPECT_EQ(jpeg->bytes, QByteArray("jj"));
    // Only the extensions .png and .jpg are used here, so a WebP source falls under .jpg.
    EXPECT_EQ(imageDownloadName("data:image/webp;base64,AA"), "NivoraOutline-image.jpg");

    // A web address has no embedded bytes to save and a broken payload cannot be decoded; both
    // give an empty optional.
    EXPECT_FALSE(imageDownload("https://example.com/x.png"));
    EXPECT_FALSE(imageDownload("data:image/png;base64,%%%"));
}

// Remembers what was offered and answers with a set outcome.
struct OfferedDownloads : DownloadOffer {
    QString fileName;
    QByteArray bytes;
    QString mediaType;
    DownloadOutcome outcome = DownloadOutcome::Saved;
    DownloadOutcome offerDownload(const QString& name, const QByteArray& data, const QString& type) override
    {
        fileName = name;
        bytes = data;
        mediaType = type;
        return outcome;
    }
};

TEST(SaveImageFile, IsOfferedUnderItsNameWithItsExactBytes)
{
    // The explicit length matters: a zero byte sits in the middle, and reading the literal as a C
    // string would stop after four bytes. It also checks that the bytes reach the offer uncut.
    const QByteArray bytes("\x89PNG\0\xff", 6);
    const std::optional<ImageDownload> png = imageDownload(makeDataUrl("image/png", bytes));
    ASSERT_TRUE(png);
    for (const DownloadOutcome outcome :
         {DownloadOutcome::Saved, DownloadOutcome::Cancelled, DownloadOutcome::Failed}) {
        OfferedDownloads offer;
        offer.outcome = outcome;
        // Whatever the offer answers, including a cancel or a failure, is returned as it is.
        EXPECT_EQ(offerImageDownload(offer, *png), outcome);
        EXPECT_EQ(offer.fileName, "NivoraOutline-image.png");
        EXPECT_EQ(offer.bytes, bytes);
        EXPECT_EQ(offer.mediaType, "image/png");
    }
}

TEST(ImageLinks, ClickFollowsNodeLinkThenWebLinkElsePreview)
{
    const ImageClick both = imageClickAction(
        imageBlock(
            R"({"src":"data:image/png;base64,AA","linkHref":"https://a.example/","targetNodeId":"n1","targetAnchorId":"x"})"),
        10, 10);
    // This block has a picture, a web link and a node link; the node link wins. The next case
    // drops the node link, and the web link is followed.
    EXPECT_EQ(both.kind, ImageClick::Kind::NodeLink);
    EXPECT_EQ(both.targetNodeId, "n1");
    EXPECT_EQ(both.targetAnchorId, "x");

    const ImageClick web = imageClickAction(imageBlock(R"({"linkHref":"https://a.example/"})"), 10, 10);
    EXPECT_EQ(web.kind, ImageClick::Kind::ExternalLink);
    EXPECT_EQ(web.href, "https://a.example/");

    const ImageClick sized = imageClickAction(
        imageBlock(R"({"src":"data:image/png;base64,AA","originalWidth":640,"originalHeight":480,"width":100})"), 64,
        48);
    EXPECT_EQ(sized.kind, ImageClick::Kind::Preview);
    EXPECT_EQ(sized.src, "data:image/png;base64,AA");
    // The stored original size, 640×480, is used for the preview ahead of the 64×48 passed in, and
    // the display width of 100 plays no part.
    EXPECT_EQ(std::pair(sized.width, sized.height), std::pair(640, 480));

    const ImageClick natural = imageClickAction(imageBlock(R"({"src":"s","originalWidth":null})"), 64, 48);
    // With a null width and no stored height, the size passed by the caller is used.
    EXPECT_EQ(std::pair(natural.width, natural.height), std::pair(64, 48));
}

TEST(ImageLinks, MenuLabelsAndLinkChanges)
{
    EXPECT_STREQ(imageSaveLabel("data:image/png;base64,AA"), "画像を保存(PNG)");
    EXPECT_STREQ(imageSaveLabel("data:image/jpeg;base64,AA"), "画像を保存(JPEG)");
    EXPECT_STREQ(imageSaveLabel(""), "画像を保存(JPEG)");
    EXPECT_TRUE(canSaveImage("data:image/jpeg;base64,AA"));
    EXPECT_FALSE(canSaveImage("https://a.example/x.png"));

    const json::value block = imageBlock(
        R"({"src":"s","name":"n","width":120,"targetNodeId":"n1","targetAnchorId":"a"})");
    EXPECT_TRUE(hasImageLink(block));

    // The address is trimmed, its scheme and host are lowercased, and a bare host gets the path
    // "/".
    const Result<json::value> web = withImageWebLink(block, "  HTTPS://Example.COM ");
    ASSERT_TRUE(web.ok());
    EXPECT_EQ(web->at("attrs").at("linkHref"), "https://example.com/");
    // Setting one kind of link blanks the other. As a click prefers the node link, a leftover
    // target would hide the new web link.
    EXPECT_EQ(web->at("attrs").at("targetNodeId"), "");
    EXPECT_EQ(web->at("attrs").at("targetAnchorId"), "");
    EXPECT_EQ(web->at("attrs").at("name"), "n");
    EXPECT_EQ(web->at("attrs").at("width"), 120);

    // Only complete http and https addresses pass; a host without a scheme is refused like any
    // foreign scheme, and the error asks for an http or https URL.
    for (const char* bad : {"javascript:alert(1)", "example.com", "", "ftp://example.com/"})
        EXPECT_EQ(withImageWebLink(block, bad).error(), "httpまたはhttpsのURLを入力してください。") << bad;

    // The opposite direction: the web link is blanked and both node attributes are set. There is
    // nothing to validate, so the result is a plain value.
    const json::value node = withImageNodeLink(*web, "n2", "b");
    EXPECT_EQ(node.at("attrs").at("linkHref"), "");
    EXPECT_EQ(node.at("attrs").at("targetNodeId"), "n2");
    EXPECT_EQ(node.at("attrs").at("targetAnchorId"), "b");

    const json::value cleared = withoutImageLink(node);
    EXPECT_FALSE(hasImageLink(cleared));
    EXPECT_EQ(cleared.at("attrs").at("targetAnchorId"), "");
    EXPECT_EQ(cleared.at("attrs").at("src"), "s");
}

TEST(ImageLinks, ContextMenuStaysInsideTheWindow)
{
    struct Row {
        int x, y, width, height, left, top;
    };
    // The menu opens at the pointer but no further right than the window width less 228 and no
    // lower than its height less 238: 1000 − 228 = 772 and 800 − 238 = 562. The minimum of 8 on
    // both axes takes precedence, as in the 200×200 window, where the limits would be −28 and −38.
    const Row rows[] = {
        {100, 100, 1000, 800, 100, 100},
        {990, 790, 1000, 800, 772, 562},
        {0, -5, 1000, 800, 8, 8},
        {50, 50, 200, 200, 8, 8},
    };
    for (const Row& row : rows) {
        const MenuPlacement placed = imageContextMenuPlacement(row.x, row.y, row.width, row.height);
        EXPECT_EQ(std::pair(placed.left, placed.top), std::pair(row.left, row.top)) << row.x << "," << row.y;
    }
}

} // namespace
} // namespace nivora
