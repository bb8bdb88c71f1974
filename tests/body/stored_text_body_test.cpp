// A body kept as its stored text and parsed when first read gives the same search hits,
// filter, gallery, exports, editor content and saved text as the same body parsed at once.
#include "tests/support/ui/gui_environment.h"
#include "tests/support/ui/random_body.h"

#include "host/body.h"
#include "ui/editor/editor_loader.h"
#include "ui/editor/editor_serializer.h"
#include "ui/editor/note_document.h"
#include "ui/export/markdown_export.h"
#include "ui/export/printable_page.h"
#include "ui/images/gallery/gallery_assets.h"
#include "ui/outline/global_search.h"
#include "ui/outline/tree_filter.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>

namespace json = boost::json;
using namespace nivora;

namespace {

// Bodies of every kind a file holds: random valid notes, a picture, text that is not JSON and
// JSON that is not a document.
std::vector<std::string> storedTexts()
{
    std::vector<std::string> texts;
    for (std::uint32_t seed = 1; seed <= 12; ++seed) texts.push_back(json::serialize(randomValidBody(seed)));
    texts.push_back(R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"needle in text"}]},)"
                    R"({"type":"clipboardImage","attrs":{"src":"data:image/png;base64,iVBORw0KGgo=","name":"shot",)"
                    R"("mimeType":"image/png","imageId":"p1"}}]})");
    texts.push_back(R"({"type":"doc","content":[{"type":"paragraph")");
    texts.push_back(R"([1,2,"needle"])");
    texts.push_back("null");
    return texts;
}

Project projectOf(const std::vector<std::string>& texts, bool asText)
{
    Project project;
    project.id = "p";
    project.name = "Stored";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        OutlineNode node;
        node.id = "n" + std::to_string(i);
        node.title = "Node " + std::to_string(i);
        node.orderIndex = static_cast<std::int64_t>(i);
        if (asText) {
            node.body = Body::ofJsonText(texts[i]);
        } else {
            json::error_code error;
            json::value parsed = json::parse(texts[i], error);
            node.body = makeBody(error ? json::value(nullptr) : std::move(parsed));
        }
        project.nodes.push_back(std::move(node));
    }
    project.selectedId = "n0";
    return project;
}

std::vector<std::string> hitIds(const Project& project, const char* text)
{
    std::vector<std::string> ids;
    for (const SearchHit& hit : globalSearch(project, text, "en"))
        ids.push_back(hit.node->id + "@" + std::to_string(hit.textMatchPosition.value_or(-1)));
    return ids;
}

std::vector<std::string> assetKeys(const Project& project)
{
    std::vector<std::string> keys;
    for (const ImageAsset& asset : collectImageAssets(project))
        keys.push_back(asset.key + " " + asset.src.str() + " " + asset.name + " " + asset.mimeType);
    return keys;
}

std::string savedText(const Body& body)
{
    std::string out;
    appendBodyJson(out, body);
    return out;
}

} // namespace

TEST(StoredTextBody, ReadsAsTheSameBodyParsedAtOnce)
{
    const std::vector<std::string> texts = storedTexts();
    const Project parsed = projectOf(texts, false);

    // Each reader on a fresh project, so that none finds the text already parsed by another.
    for (const char* text : {"needle", "a", "e"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(hitIds(projectOf(texts, true), text), hitIds(parsed, text));
        EXPECT_EQ(visibleNodeIds(projectOf(texts, true), treeFilterText(text)),
                  visibleNodeIds(parsed, treeFilterText(text)));
    }
    EXPECT_EQ(assetKeys(projectOf(texts, true)), assetKeys(parsed));
    EXPECT_EQ(projectToMarkdown(projectOf(texts, true)), projectToMarkdown(parsed));
    EXPECT_EQ(projectToHtml(projectOf(texts, true)), projectToHtml(parsed));

    const Project stored = projectOf(texts, true);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i].substr(0, 60));
        const Body& lazy = stored.nodes[i].body;
        const Body& eager = parsed.nodes[i].body;
        // Written before and after it was read as a value: the bytes of the parsed body.
        EXPECT_EQ(savedText(lazy), savedText(eager));
        EXPECT_TRUE(lazy.isUnparsedText()) << "writing does not keep a parsed value";
        NoteDocument fromLazy;
        NoteDocument fromEager;
        const Result<void> lazyLoad = loadBody(fromLazy, lazy);
        const Result<void> eagerLoad = loadBody(fromEager, eager);
        ASSERT_EQ(lazyLoad.ok(), eagerLoad.ok());
        if (eagerLoad.ok()) EXPECT_EQ(serializeDocument(fromLazy), serializeDocument(fromEager));
        EXPECT_TRUE(sameJson(*lazy, *eager));
        EXPECT_EQ(lazy.isDocument(), eager.isDocument());
        EXPECT_EQ(lazy.elements().size(), eager.elements().size());
        EXPECT_FALSE(lazy.isUnparsedText());
        EXPECT_EQ(savedText(lazy), savedText(eager));
    }
}
