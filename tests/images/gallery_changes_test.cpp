/*
 * Exercises the gallery's edits to a project: renaming, deleting and replacing images, then
 * booking such an edit in a workspace. The tests start from the sample project, list its images
 * with collectImageAssets, hand some of them to a change function and read the returned project
 * back, mostly through imagesOf. A change function answers with a new project, or with an empty
 * optional when nothing was changed. The fixture pins the clock, so a node stamped "NOW" was
 * edited and one still stamped kOld was left alone.
 */
#include "ui/images/gallery/gallery_changes.h"
#include "ui/images/image_data_url.h"
#include "ui/model/ids_and_time.h"
#include "ui/model/workspace.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

namespace nivora {
namespace {

namespace json = boost::json;

const std::string kOld = "old";

// The content is spliced into the JSON array as it stands, so it must be one or more complete
// blocks joined by commas, without the surrounding brackets.
OutlineNode node(std::string id, std::string content, bool locked = false)
{
    OutlineNode n;
    n.id = std::move(id);
    n.locked = locked;
    n.updatedAt = kOld;
    n.body = makeBody(json::parse(R"({"type":"doc","content":[)" + content + "]}"));
    return n;
}

// The extra text lands right after the src value inside attrs, so it has to begin with a comma, as
// in ,"imageId":"ida". The payload is plain text such as "a" rather than a real JPEG; that is
// enough here because these edits move data URLs around without decoding a picture.
std::string image(std::string_view src, std::string_view extra = "")
{
    return R"({"type":"clipboardImage","attrs":{"src":")"
        + makeDataUrl("image/jpeg", QByteArray(src.data(), qsizetype(src.size()))) + "\"" + std::string(extra) + "}}";
}

// The data URLs' contents of a node's images in document order, as a short text.
std::string imagesOf(const Project& project, std::size_t index)
{
    // A named image is written as content=name, so a node holding "a" named "x" and an unnamed "b"
    // gives "a=x,b".
    std::string out;
    for (const ImageAsset& asset : collectImageAssets(project))
        if (asset.nodeId == project.nodes[index].id)
            out += (out.empty() ? "" : ",") + decodeDataUrl(asset.src)->toStdString()
                + (asset.name.empty() ? "" : "=" + asset.name);
    return out;
}

// The collected images come out as a, b, c, d from "u" and e, f from the locked "l", so the tests
// address them as assets 0 to 5. Two cases are built in: a and d share the id "ida", and c sits
// one level down in a blockquote.
Project sampleProject()
{
    Project project;
    project.nodes = {
        node("u",
             image("a", R"(,"imageId":"ida")") + "," + image("b") + "," + R"({"type":"blockquote","content":[)"
                 + image("c") + "]}," + image("d", R"(,"imageId":"ida")")),
        node("l", image("e") + "," + image("f", R"(,"imageId":"idf")"), true),
        node("v", R"({"type":"paragraph"})"),
    };
    return project;
}

class GalleryChanges : public ::testing::Test {
protected:
    // Lasts as long as the fixture, so it covers the whole body of each test.
    ScopedClock m_clock{[] { return std::string("NOW"); }};
};

TEST_F(GalleryChanges, RenameByIdOrIndexAndGiveAnId)
{
    const Project project = sampleProject();
    const std::vector<ImageAsset> assets = collectImageAssets(project);

    // By imageId: every block carrying it is renamed.
    const std::optional<Project> byId = renameImage(project, assets[0], " Name ");
    ASSERT_TRUE(byId);
    // d is renamed along with a because both carry "ida". The spaces around the name are kept:
    // renameImage does not trim.
    EXPECT_EQ(imagesOf(*byId, 0), "a= Name ,b,c,d= Name ");
    EXPECT_EQ(byId->nodes[0].updatedAt, "NOW");
    EXPECT_EQ(byId->nodes[1].updatedAt, kOld);

    // By index, for a block without imageId: it gets one.
    const std::optional<Project> byIndex = renameImage(project, assets[2], "inner");
    ASSERT_TRUE(byIndex);
    EXPECT_EQ(imagesOf(*byIndex, 0), "a,b,c=inner,d");
    const std::vector<ImageAsset> after = collectImageAssets(*byIndex);
    // Only the renamed block receives a new id: c now has one of 36 characters, its neighbour b
    // still has none, and a keeps "ida".
    EXPECT_EQ(after[2].imageId.size(), 36u);
    EXPECT_TRUE(after[1].imageId.empty());
    EXPECT_EQ(after[0].imageId, "ida");

    // The original is untouched: bodies are shared, never changed in place.
    EXPECT_EQ(imagesOf(project, 0), "a,b,c,d");

    // Asset 4 is e, in the locked node, so the rename is refused with an empty optional.
    EXPECT_FALSE(renameImage(project, assets[4], "locked"));
}

TEST_F(GalleryChanges, DeleteSkipsLockedNodesAndKeepsEmptyContainers)
{
    const Project project = sampleProject();
    const std::vector<ImageAsset> assets = collectImageAssets(project);
    ASSERT_EQ(assets.size(), 6u);

    const std::optional<Project> all = deleteImages(project, assets);
    ASSERT_TRUE(all);
    // All six images were passed in, yet only the four in the unlocked node go; the locked ones
    // are skipped without failing the call.
    EXPECT_EQ(imagesOf(*all, 0), "");
    EXPECT_EQ(imagesOf(*all, 1), "e,f");
    // The blockquote that held c stays, but its content member is dropped instead of being left as
    // an empty array.
    EXPECT_EQ(json::serialize(*all->nodes[0].body), R"({"type":"doc","content":[{"type":"blockquote"}]})");
    EXPECT_EQ(all->nodes[0].updatedAt, "NOW");
    EXPECT_EQ(all->nodes[1].updatedAt, kOld);
    // This node had no image to lose, so it keeps its time even though it is not locked.
    EXPECT_EQ(all->nodes[2].updatedAt, kOld);

    // "b" by index only; "a" by id removes "d" too.
    const std::optional<Project> two = deleteImages(project, {assets[1], assets[0]});
    ASSERT_TRUE(two);
    // The assets were given out of document order, b before a, and the removals still hit the
    // right blocks.
    EXPECT_EQ(imagesOf(*two, 0), "c");

    // When nothing is left to delete, because the nodes are locked or the list is empty, the
    // answer is no project rather than an unchanged copy.
    EXPECT_FALSE(deleteImages(project, {assets[4], assets[5]}));
    EXPECT_FALSE(deleteImages(project, {}));
}

TEST_F(GalleryChanges, ApplyResizedImagesByKey)
{
    Project project = sampleProject();
    // A display width that must survive.
    project.nodes[0] = node("u", image("a", R"(,"imageId":"ida","width":300)") + "," + image("b"));
    // The first node now has two images, so e from the locked node is asset 2 here, not 4 as in
    // the other tests.
    const std::vector<ImageAsset> assets = collectImageAssets(project);

    // Builds a result by hand, without encoding anything: a picture now 50×30 that used to be
    // 100×60.
    auto resized = [](const ImageAsset& asset, std::string bytes) {
        ResizedImage r;
        r.asset = asset;
        r.src = makeDataUrl("image/png", QByteArray::fromStdString(bytes));
        r.size = std::int64_t(bytes.size());
        r.width = 50;
        r.height = 30;
        r.originalWidth = 100;
        r.originalHeight = 60;
        r.mimeType = "image/png";
        return r;
    };
    // The block of b has no id of its own. Giving one to the asset alone shows that the edit still
    // finds the block by its key and then writes the asset's id into it.
    ImageAsset withAssetId = assets[1];
    withAssetId.imageId = "from-asset";
    const std::optional<Project> applied = applyResizedImages(
        project, {resized(assets[0], "A2"), resized(withAssetId, "B2"), resized(assets[2], "E2")});
    ASSERT_TRUE(applied);

    const json::value& first = applied->nodes[0].body->at("content").at(0).at("attrs");
    EXPECT_EQ(first.at("src").as_string(), makeDataUrl("image/png", "A2"));
    EXPECT_EQ(first.at("mimeType"), "image/png");
    EXPECT_EQ(first.at("size"), 2);
    // The block's original size becomes that of the new picture, 50×30, not the 100×60 it had
    // before resizing. The display width of 300 is a separate attribute and stays.
    EXPECT_EQ(first.at("originalWidth"), 50);
    EXPECT_EQ(first.at("originalHeight"), 30);
    EXPECT_EQ(first.at("width"), 300);
    EXPECT_EQ(first.at("imageId"), "ida");
    EXPECT_EQ(applied->nodes[0].body->at("content").at(1).at("attrs").at("imageId"), "from-asset");
    EXPECT_EQ(applied->nodes[0].updatedAt, "NOW");
    // The locked node keeps its picture.
    EXPECT_EQ(imagesOf(*applied, 1), "e,f");
    EXPECT_EQ(applied->nodes[1].updatedAt, kOld);
}

TEST_F(GalleryChanges, BookedAsAnEditOfTheActiveProjectOrNotAtAll)
{
    Workspace workspace;
    workspace.projects = {sampleProject()};
    workspace.projects[0].id = "p";
    workspace.projects[0].updatedAt = kOld;
    workspace.activeProjectId = "p";
    const std::vector<ImageAsset> assets = collectImageAssets(activeProject(workspace));

    // A refusal books nothing.
    EXPECT_FALSE(updateActiveProject(workspace, [&](const Project& p) { return renameImage(p, assets[4], "x"); }));
    // An empty optional from the edit must leave both the dirty flag and the "saved" text as they
    // were.
    EXPECT_FALSE(activeProject(workspace).dirty);
    EXPECT_EQ(workspace.saveStateText, "保存済み");

    // An accepted edit replaces the active project, marks it dirty, stamps the project itself as
    // well as the node, and switches the text to "unsaved".
    EXPECT_TRUE(updateActiveProject(workspace, [&](const Project& p) { return deleteImages(p, {assets[1]}); }));
    EXPECT_TRUE(activeProject(workspace).dirty);
    EXPECT_EQ(activeProject(workspace).updatedAt, "NOW");
    EXPECT_EQ(workspace.saveStateText, "未保存");
    EXPECT_EQ(imagesOf(activeProject(workspace), 0), "a,c,d");
}

} // namespace
} // namespace nivora
