/*
 * Follows image files on their way into a note, from the checks through conversion to the finished
 * JSON blocks. prepareImageInsertion does the work on the spot and answers with either blocks or
 * one refusal for the whole request; startImageInsertion does it off the calling thread and
 * delivers the answer through a receiver's event loop. The helpers make small opaque pictures,
 * which are stored as JPEG, and noisy translucent ones, which stay PNG and are large. blocksOf and
 * refusalText unpack the two kinds of outcome.
 */
#include "ui/images/image_insert.h"
#include "ui/images/image_data_url.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QImageWriter>
#include <QObject>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

#include <random>

namespace nivora {
namespace {

namespace json = boost::json;

QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(QImageWriter(&buffer, "png").write(image));
    return bytes;
}

QByteArray opaquePng(int width = 8, int height = 6)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 100, 0));
    return png(image);
}

// Random RGBA noise with some translucency: stays PNG, about four bytes per pixel.
QByteArray noisyTransparentPng(int width, int height)
{
    std::mt19937 random(5);
    QImage image(width, height, QImage::Format_RGBA8888);
    auto* pixels = reinterpret_cast<std::uint32_t*>(image.bits());
    // Setting the top bit puts alpha, the last byte of a pixel in memory and thus the highest on a
    // little-endian machine, at 128 to 255. The flat loop works because rows of four-byte pixels
    // have no padding.
    for (int i = 0; i < width * height; ++i) pixels[i] = std::uint32_t(random()) | 0x80000000u;
    return png(image);
}

// The reference points into the outcome, so a caller that passes a temporary has to copy the
// blocks or use them within the same statement.
const std::vector<json::value>& blocksOf(const ImageInsertionOutcome& outcome)
{
    static const std::vector<json::value> none;
    const auto* blocks = std::get_if<std::vector<json::value>>(&outcome);
    // The message after << is evaluated only when the check fails, so std::get is not reached
    // while the outcome holds blocks.
    EXPECT_TRUE(blocks) << "refused: " << std::get<ImageInsertionRefusal>(outcome).text;
    return blocks ? *blocks : none;
}

// The placeholder makes an unexpected success readable when it is compared with an expected
// message.
std::string refusalText(const ImageInsertionOutcome& outcome)
{
    const auto* refusal = std::get_if<ImageInsertionRefusal>(&outcome);
    return refusal ? refusal->text : "(inserted)";
}

TEST(InsertImages, RefusalsBeforeAnyConversion)
{
    const ImageFile good{"a.png", "image/png", opaquePng()};
    // A file that would fail to convert: the checks must answer before conversion starts.
    const ImageFile broken{"b.png", "image/png", QByteArray("broken")};
    // The explicit length keeps the zero byte at the end of the TIFF signature.
    const ImageFile tiff{"c.tif", "image/tiff", QByteArray("II*\0", 4)};
    // One byte over the limit, next to a file of exactly 10 MiB, to tell "at most" from "less
    // than".
    const ImageFile huge{"d.png", "image/png", QByteArray(10 * 1024 * 1024 + 1, '\0')};
    const ImageFile atLimit{"e.png", "image/png", QByteArray(10 * 1024 * 1024, '\0')};

    struct Row {
        const char* what;
        std::vector<ImageFile> files;
        std::string message;
    };
    // In the second and third rows a file that cannot be converted comes first. Had conversion
    // begun before all files were checked, its error would have appeared instead. The last file
    // passes the size check and then fails to decode, which shows that exactly 10 MiB is let
    // through.
    const std::vector<Row> rows = {
        {"eleven files", std::vector<ImageFile>(11, good), "一度に取り込める画像は10枚までです。"},
        {"a TIFF among three",
         {broken, tiff, good},
         "この画像形式は貼り付けに対応していません。PNG、JPEG、WebP、GIF、BMPを使用してください。"},
        {"over 10 MiB", {broken, huge}, "貼り付け元の画像は10MB以下にしてください。"},
        {"10 MiB is allowed, then conversion fails", {atLimit}, "画像を読み込めませんでした"},
    };
    for (const Row& row : rows) {
        const ImageInsertionOutcome outcome = prepareImageInsertion({row.files, 0, {}});
        EXPECT_EQ(refusalText(outcome), row.message) << row.what;
    }
    // One bad file refuses the request, even though the good one before it could be converted.
    // Such failures have a kind of their own, apart from the messages of the checks.
    const auto conversion = std::get<ImageInsertionRefusal>(prepareImageInsertion({{good, broken}, 0, {}}));
    EXPECT_EQ(conversion.kind, ImageInsertionRefusal::Kind::ConversionError);
    const auto count = std::get<ImageInsertionRefusal>(prepareImageInsertion({std::vector(11, good), 0, {}}));
    EXPECT_EQ(count.kind, ImageInsertionRefusal::Kind::Message);
    // A request without files is a success with no blocks, not a refusal.
    EXPECT_TRUE(blocksOf(prepareImageInsertion({{}, 0, {}})).empty());
}

TEST(InsertImages, AcceptedMediaTypes)
{
    for (const char* type :
         {"image/png", "image/jpeg", "image/webp", "image/gif", "image/bmp", "image/x-ms-bmp", "IMAGE/JPEG"})
        EXPECT_TRUE(isAcceptedImageMediaType(type)) << type;
    // Apart from letter case the type must match exactly: "image/jpg" is not accepted, and neither
    // is a trailing space.
    for (const char* type : {"image/tiff", "image/svg+xml", "image/jpg", "", "image/png "})
        EXPECT_FALSE(isAcceptedImageMediaType(type)) << type;
}

TEST(InsertImages, BlocksInFileOrderWithEveryAttribute)
{
    QImage translucent(5, 4, QImage::Format_ARGB32);
    translucent.fill(QColor(0, 0, 255, 128));
    ImageInsertionRequest request;
    // The opaque file is stored as JPEG and the half-transparent one stays PNG, although both
    // arrive as PNG. The second name has the generic form that is dropped even when names are
    // kept.
    request.files = {{"first.png", "image/png", opaquePng(8, 6)}, {"image (3).PNG", "image/png", png(translucent)}};
    request.settings.keepNames = true;

    const std::vector<json::value> blocks = blocksOf(prepareImageInsertion(request));
    ASSERT_EQ(blocks.size(), 2u);
    const json::object& first = blocks[0].as_object();
    EXPECT_EQ(first.at("type"), "clipboardImage");
    const json::object& attrs = first.at("attrs").as_object();
    // A Boost.JSON object keeps its members in the order of insertion, so this checks the order in
    // which the attributes are written as well as their names.
    std::vector<std::string> keys;
    for (const auto& member : attrs) keys.emplace_back(member.key());
    EXPECT_EQ(keys,
              (std::vector<std::string>{"src", "mimeType", "size", "width", "originalWidth", "originalHeight",
                                        "imageId", "name", "linkHref", "targetNodeId", "targetAnchorId"}));
    EXPECT_EQ(attrs.at("mimeType"), "image/jpeg");
    EXPECT_EQ(attrs.at("size").as_int64(), decodeDataUrl(attrs.at("src").as_string().c_str())->size());
    // No display width is set for a new image; the 8 pixels of the picture are recorded as
    // originalWidth instead.
    EXPECT_TRUE(attrs.at("width").is_null());
    EXPECT_EQ(attrs.at("originalWidth"), 8);
    EXPECT_EQ(attrs.at("originalHeight"), 6);
    EXPECT_EQ(attrs.at("imageId").as_string().size(), 36u);
    EXPECT_EQ(attrs.at("name"), "first.png");
    EXPECT_EQ(attrs.at("linkHref"), "");

    const json::object& second = blocks[1].at("attrs").as_object();
    EXPECT_EQ(second.at("mimeType"), "image/png");
    EXPECT_EQ(second.at("name"), "");
    EXPECT_NE(second.at("imageId"), attrs.at("imageId"));
}

TEST(InsertImages, KeptNames)
{
    struct Row {
        const char* file;
        const char* kept;
    };
    // A name is trimmed first and then dropped if it is just "image" in any case, optionally with
    // a number in parentheses and one extension. So "image (x).png" stays because x is no number,
    // "image.tar.gz" because it has two extensions, and "image." because its extension is empty.
    const Row rows[] = {
        {"diagram.png", "diagram.png"},
        {"  diagram.png \t", "diagram.png"},
        {"image", ""},
        {"image.png", ""},
        {"IMAGE (2).PNG", ""},
        {"image(12).jpeg", ""},
        {"Image  (2)", ""},
        {"image (x).png", "image (x).png"},
        {"image.tar.gz", "image.tar.gz"},
        {"images.png", "images.png"},
        {"my image.png", "my image.png"},
        {"   ", ""},
        {"image.", "image."},
    };
    for (const Row& row : rows) EXPECT_EQ(keptImageName(row.file), row.kept) << row.file;

    // Without the flag (clipboard pastes) no name is kept.
    const auto blocks = blocksOf(prepareImageInsertion({{{"diagram.png", "image/png", opaquePng()}}, 0, {}}));
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].at("attrs").at("name"), "");
}

TEST(InsertImages, NoteTotalOfTwentyMebibytes)
{
    // 800 × 800 pixels at four bytes are 2,560,000 bytes of noise, which PNG can hardly compress.
    // Quantising is turned off below so that the file stays this large.
    const ImageFile big{"big.png", "image/png", noisyTransparentPng(800, 800)};
    ImageInsertionRequest request{{big}, 0, {}};
    request.settings.quantizeTransparentPng = false;
    const auto alone = blocksOf(prepareImageInsertion(request));
    ASSERT_EQ(alone.size(), 1u);
    const std::int64_t size = alone[0].at("attrs").at("size").as_int64();
    // More than 1 MiB is needed for the next step: added to the 19 MiB already in the note, it
    // must pass 20 MiB.
    ASSERT_GT(size, 1024 * 1024);

    // Existing images and the new one exceed 20 MiB together.
    request.existingImageBytes = 19 * 1024 * 1024;
    EXPECT_EQ(refusalText(prepareImageInsertion(request)), "ノート内の画像合計は20MBまでです。");
    // Now the sum is exactly 20 MiB, and that is still allowed.
    request.existingImageBytes = kMaxNoteImageBytes - size;
    EXPECT_EQ(blocksOf(prepareImageInsertion(request)).size(), 1u);

    // New images alone over the limit, with an empty note.
    const std::int64_t copies = kMaxNoteImageBytes / size + 1;
    // The division plus one gives the smallest number of copies that exceeds the limit: at about
    // 2.4 MiB each, 8 + 1 = 9. Above ten files the count check would answer first, with another
    // message.
    ASSERT_LE(copies, 10);
    request.files.assign(std::size_t(copies), big);
    request.existingImageBytes = 0;
    EXPECT_EQ(refusalText(prepareImageInsertion(request)), "ノート内の画像合計は20MBまでです。");
}

TEST(InsertImages, ExistingImageBytesOfABody)
{
    // The first image counts with its stored size. The nested one has size 0 and the third has
    // none, so three quarters of the length of their whole src is used, prefix included and
    // rounded down. An image without attributes adds nothing, and text that mentions a size is
    // ignored.
    const json::value body = json::parse(R"({"type":"doc","content":[
        {"type":"clipboardImage","attrs":{"src":"data:image/png;base64,AAAA","size":1000}},
        {"type":"blockquote","content":[{"type":"clipboardImage","attrs":{"src":"data:image/jpeg;base64,AAAAAAA","size":0}}]},
        {"type":"clipboardImage","attrs":{"src":"abcdefghij"}},
        {"type":"clipboardImage"},
        {"type":"paragraph","content":[{"type":"text","text":"size 5000"}]}]})");
    // 1000 + floor(30 × 3 / 4) + floor(10 × 3 / 4)
    EXPECT_EQ(noteImageBytes(body), 1000 + 22 + 7);
}

TEST(InsertImages, RunsOffTheCallingThreadAndAnswersOnIt)
{
    // QCoreApplication keeps a reference to argc, so the variable must outlive it.
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    QObject receiver;
    std::optional<ImageInsertionOutcome> answer;
    Qt::HANDLE answeredOn = nullptr;
    QEventLoop loop;
    // The callback notes its thread, to be compared with the one that made the call, and ends the
    // loop.
    startImageInsertion({{{"a.png", "image/png", opaquePng()}}, 0, {}}, &receiver, [&](ImageInsertionOutcome outcome) {
        answer = std::move(outcome);
        answeredOn = QThread::currentThreadId();
        loop.quit();
    });
    EXPECT_FALSE(answer.has_value()); // never answered before the caller returns to its loop
    // Keeps the test from hanging if no answer comes; the assertion after the loop then fails.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answeredOn, QThread::currentThreadId());
    EXPECT_EQ(blocksOf(*answer).size(), 1u);
}

TEST(InsertImages, NothingIsDeliveredToAReceiverThatIsGone)
{
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    bool called = false;
    // Held by pointer so that it can be destroyed while the insertion may still be under way.
    auto receiver = std::make_unique<QObject>();
    startImageInsertion({{{"a.png", "image/png", opaquePng()}}, 0, {}}, receiver.get(),
                        [&](ImageInsertionOutcome) { called = true; });
    receiver.reset();
    // Waits for work in the global pool to end and then handles the posted events. An answer
    // wrongly sent to the destroyed receiver would have to arrive by then, so checking earlier
    // would prove little.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(called);
}

} // namespace
} // namespace nivora
