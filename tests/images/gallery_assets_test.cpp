/*
 * Checks the path from images embedded in a project's nodes to downloadable files. Images are
 * first collected into assets with a key, a sequence number and a media type; names are then
 * cleaned and given an extension, and finally one asset or a whole ZIP is turned into bytes. The
 * ZIP is read back by Python's zipfile module, so the archive is not judged by the code that wrote
 * it.
 */
#include "ui/images/gallery/gallery_assets.h"
#include "ui/images/gallery/gallery_download.h"
#include "ui/images/image_data_url.h"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace nivora {
namespace {

namespace json = boost::json;

// The body is a run of JSON nodes joined by commas, without the surrounding brackets; json::parse
// throws if the result is malformed.
OutlineNode node(std::string id, std::string body, bool locked = false)
{
    OutlineNode n;
    n.id = std::move(id);
    n.title = "Title " + n.id;
    n.locked = locked;
    n.body = makeBody(json::parse(R"({"type":"doc","content":[)" + body + "]}"));
    return n;
}

std::string image(std::string_view attrs)
{
    return R"({"type":"clipboardImage","attrs":)" + std::string(attrs) + "}";
}

const std::string kPng = makeDataUrl("image/png", "P");
const std::string kJpeg = makeDataUrl("image/jpeg", "J");

// A missing mimeType attribute is filled from the data URL. An attribute that disagrees with the
// data URL excludes the image, as does a type other than PNG or JPEG, or a source that is no data
// URL.
TEST(GalleryAssets, NodeArrayOrderDocumentOrderAndTheMediaTypeRule)
{
    Project project;
    project.nodes = {
        node("b",
             image(R"({"src":")" + kJpeg + R"(","name":"first","imageId":"id1"})") + ","
                 + R"({"type":"blockquote","content":[)" + image(R"({"src":")" + kPng + R"(","mimeType":"image/png"})")
                 + "]}," + image(R"({"src":"https://a.example/x.png"})") + "," + image(R"({"src":")" + kPng + R"("})")),
        node("a",
             image(R"({"src":")" + kPng + R"(","mimeType":"image/gif"})") + ","
                 + image(R"({"src":")" + kPng + R"(","mimeType":"image/jpeg"})") + ","
                 + image(R"({"src":"data:image/webp;base64,AA"})"),
             true),
    };
    project.nodes[1].parentId = "b";

    const std::vector<ImageAsset> assets = collectImageAssets(project);
    struct Expect {
        const char* key;
        int sequence;
        const char* mimeType;
        const char* name;
        const char* imageId;
        bool locked;
    };
    // The key counts each image in its node from 0, skipped ones included, while the sequence
    // counts accepted images from 1. Since b:2 is skipped, b:3 gets sequence 3, not 4.
    const Expect expected[] = {
        {"b:0", 1, "image/jpeg", "first", "id1", false},
        {"b:1", 2, "image/png", "", "", false},
        // b:2 has no data URL; b:3 has no attribute and takes the data URL's type.
        {"b:3", 3, "image/png", "", "", false},
        // a:0 is a GIF by its attribute; a:1 claims JPEG but its data URL says PNG; a:2 is WebP.
    };
    ASSERT_EQ(assets.size(), std::size(expected));
    for (std::size_t i = 0; i < assets.size(); ++i) {
        EXPECT_EQ(assets[i].key, expected[i].key);
        EXPECT_EQ(assets[i].sequence, expected[i].sequence);
        EXPECT_EQ(assets[i].mimeType, expected[i].mimeType);
        EXPECT_EQ(assets[i].name, expected[i].name);
        EXPECT_EQ(assets[i].imageId, expected[i].imageId);
        EXPECT_EQ(assets[i].nodeLocked, expected[i].locked);
        EXPECT_EQ(assets[i].nodeTitle, "Title b");
    }
    EXPECT_EQ(assets[2].nodeImageIndex, 3);

    // A locked node's images are listed too.
    project.nodes[1] = node("a", image(R"({"src":")" + kJpeg + R"("})"), true);
    const auto withLocked = collectImageAssets(project);
    ASSERT_EQ(withLocked.size(), 4u);
    EXPECT_TRUE(withLocked[3].nodeLocked);
    EXPECT_EQ(withLocked[3].key, "a:0");
}

TEST(GalleryNames, Sanitising)
{
    // Reserved characters and control characters become one underscore each, so a:b?. turns into
    // a_b_ once the final dot is dropped. Trailing dots and spaces go, leading dots stay, and a
    // name with nothing left becomes image.
    struct Row {
        const char* name;
        const char* sanitised;
    };
    const Row rows[] = {
        {"a:b?.", "a_b_"},         {" . . ", "image"},    {"", "image"},          {"x\\y/z*\"<>|", "x_y_z_____"},
        {"tab\there", "tab_here"}, {"写真 1 ", "写真 1"}, {"..name..", "..name"},
    };
    for (const Row& row : rows) EXPECT_EQ(sanitizeImageName(row.name), row.sanitised) << row.name;
}

TEST(GalleryNames, FileBaseDefaultNamesAndFileNames)
{
    Project project;
    project.name = "My: project";
    EXPECT_EQ(projectFileBase(project), "My_ project");
    project.filePath = "C:\\Users\\me\\notes.NVX";
    EXPECT_EQ(projectFileBase(project), "notes");
    project.filePath = "/home/me/archive.nvx.bak";
    EXPECT_EQ(projectFileBase(project), "archive.nvx.bak");
    // Removing the extension leaves an empty base here, so the project's name is used; with no
    // name either, a fixed one takes over.
    project.filePath = "/home/me/.nvx";
    EXPECT_EQ(projectFileBase(project), "My_ project");
    project.name.clear();
    project.filePath.reset();
    EXPECT_EQ(projectFileBase(project), "NivoraOutline");

    ImageAsset asset;
    asset.sequence = 3;
    asset.mimeType = "image/jpeg";
    EXPECT_EQ(defaultImageName(asset, "notes"), "notes_3");
    EXPECT_EQ(imageFileName(asset, "notes"), "notes_3.jpg");

    struct Row {
        const char* name;
        const char* mimeType;
        const char* file;
    };
    // Cleaning comes before the extension is handled: x.png. first loses its dot, then .png is
    // recognised and replaced, giving x.jpg. An extension outside the known image types, such as
    // .tiff, is kept as part of the name.
    const Row rows[] = {
        {"logo.JPG", "image/png", "logo.png"},
        {"photo", "image/jpeg", "photo.jpg"},
        {"a:b?.", "image/jpeg", "a_b_.jpg"},
        {" . ", "image/jpeg", "image.jpg"},
        {"scan.tiff", "image/jpeg", "scan.tiff.jpg"},
        {"pic.webp", "image/jpeg", "pic.jpg"},
        {"x.png.", "image/jpeg", "x.jpg"},
    };
    for (const Row& row : rows) {
        asset.name = row.name;
        asset.mimeType = row.mimeType;
        EXPECT_EQ(imageFileName(asset, "notes"), row.file) << row.name;
    }
}

TEST(GalleryZip, EntryNamesCountUsesIgnoringCase)
{
    // Uses are counted per incoming name without regard to case, and each entry keeps its own
    // spelling. The two spellings of photo.jpg make three uses, so the last becomes photo (3).jpg.
    EXPECT_EQ(zipEntryNames({"photo.jpg", "Photo.jpg", "photo (2).jpg", "photo.jpg", "a.png", "A.png"}),
              (std::vector<std::string>{"photo.jpg", "Photo (2).jpg", "photo (2).jpg", "photo (3).jpg", "a.png",
                                        "A (2).png"}));
    EXPECT_EQ(imagesZipName("notes"), "notes_images.zip");
}

TEST(GalleryZip, ThreeUnnamedImagesOfNotesNvxInAnIndependentReader)
{
    Project project;
    project.filePath = "/tmp/notes.nvx";
    project.nodes = {node("n",
                          image(R"({"src":")" + makeDataUrl("image/jpeg", "one") + R"("})") + ","
                              + image(R"({"src":")" + makeDataUrl("image/jpeg", "two!") + R"("})") + ","
                              + image(R"({"src":")" + makeDataUrl("image/jpeg", "three") + R"("})"))};
    const std::vector<ImageAsset> assets = collectImageAssets(project);
    const std::optional<ImageDownload> zip = imagesZipDownload(assets, projectFileBase(project));
    ASSERT_TRUE(zip);
    EXPECT_EQ(zip->fileName, "notes_images.zip");
    EXPECT_EQ(zip->mimeType, "application/zip");

    const std::string path = ::testing::TempDir() + "nivora_gallery_zip_test.zip";
    {
        // The block closes the stream, so the whole archive is on disk before Python opens it.
        std::ofstream out(path, std::ios::binary);
        out.write(zip->bytes.constData(), zip->bytes.size());
    }
    // testzip returns None when the checksums of all entries match. Error output is merged into
    // the pipe so that a Python failure appears in the test's message.
    const std::string command
        = "python3 -c 'import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\nassert z.testzip() is None\n"
          "print(\" \".join(i.filename + \"=\" + z.read(i).decode() for i in z.infolist()))' "
        + path + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    EXPECT_EQ(pclose(pipe), 0) << output;
    // infolist keeps the archive's order, so this checks the order of the images as well as their
    // names and contents.
    EXPECT_EQ(output, "notes_1.jpg=one notes_2.jpg=two! notes_3.jpg=three\n");
    std::remove(path.c_str());

    // One undecodable data URL: neither its download nor the ZIP produce anything.
    ImageAsset broken = assets[1];
    // Changes a copy, so assets[1] stays usable below. One image that cannot be decoded refuses
    // the whole ZIP, even though assets[0] is fine, instead of leaving an entry out unnoticed.
    broken.src = "data:image/jpeg;base64,@@@";
    EXPECT_FALSE(assetDownload(broken, "notes"));
    EXPECT_FALSE(imagesZipDownload({assets[0], broken}, "notes"));
    const std::optional<ImageDownload> single = assetDownload(assets[1], "notes");
    ASSERT_TRUE(single);
    EXPECT_EQ(single->fileName, "notes_2.jpg");
    EXPECT_EQ(single->bytes, QByteArray("two!"));
}

} // namespace
} // namespace nivora
