/*
 * Generates bodies from consecutive seeds and checks that they are valid, varied and within the
 * requested limits. surveySeeds feeds each body to one Survey, which walks it from the root,
 * records the types and features it meets, and collects broken rules as text instead of failing on
 * the spot. The tests then read the finished survey: faults must be empty, and the recorded sets
 * must show that the generator reached what it should. Because a seed determines its body, the
 * seed number in a fault is enough to reproduce it.
 */
#include "tests/support/ui/random_body.h"

#include "ui/body/body_document.h"
#include "ui/body/body_schema.h"
#include "ui/text/allowed_addresses.h"
#include "ui/text/web_address.h"

#include <QByteArray>
#include <QImage>

#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace nivora {
namespace {

namespace json = boost::json;

// Shared by the validity and coverage tests. Lowering it may leave a rare feature unreached and
// fail the coverage test although the generator is still correct.
constexpr std::uint32_t kSeeds = 2000;

// Tells whether the content rule demands at least one child. Paragraphs and code blocks may be
// empty, so they are not meant here. An unknown type has no spec and counts as no container.
bool isContainer(std::string_view type)
{
    const ElementSpec* schema = elementSpec(type);
    return schema && schema->content.requiresContent();
}

// These types define one level of depth, and the choice has to match what maxDepth limits in the
// generator, because the two are compared for equality below. Lists, tables and rows add no level
// of their own: a paragraph in a list item in a quotation is at depth 2, even though the list lies
// between them.
bool nests(std::string_view type)
{
    return type == "blockquote" || type == "listItem" || type == "tableCell";
}

// What a walk over generated bodies met, and every rule it saw broken.
class Survey {
public:
    explicit Survey(bool emptyContainersAllowed) : m_emptyContainersAllowed(emptyContainersAllowed) {}

    // Surveys one body. The seed is stored first because every fault message quotes it. A
    // canonical body is one that normalizeBody leaves unchanged, so comparing with its own
    // normalised form is the whole check.
    void body(std::uint32_t seed, const json::value& body)
    {
        m_seed = seed;
        if (auto loadable = checkBodyLoadable(body); !loadable) fault("not loadable: " + loadable.error());
        if (normalizeBody(body) != body) fault("not canonical");
        visit(body, {});
    }

    // Owned strings, since the survey outlives the bodies whose type names it records.
    std::set<std::string> elements, marks, features, emptyContainers;
    std::vector<std::string> faults;
    int deepest = 0;

private:
    void fault(const std::string& what)
    {
        // Only the first ten are kept, so that a broken generator does not flood the output. The
        // tests ask whether the list is empty, so dropping the rest cannot hide a failure.
        if (faults.size() < 10) faults.push_back("seed " + std::to_string(m_seed) + ": " + what);
    }

    // Visits a node and then its children, depth first. The ancestors run from the root to the
    // parent and do not include the node itself. They are views into the body being walked, which
    // stays alive until the walk returns.
    void visit(const json::value& node, std::vector<std::string_view> ancestors)
    {
        const std::string_view type = nodeType(node);
        elements.insert(std::string(type));
        const auto content = contentOf(node);
        // The node itself is not counted: a top-level quotation is at depth 0 and its paragraph at
        // depth 1.
        const int depth = int(std::count_if(ancestors.begin(), ancestors.end(), nests));
        deepest = std::max(deepest, depth);

        if (isContainer(type) && content.empty()) {
            emptyContainers.insert(std::string(type));
            if (!m_emptyContainersAllowed) fault("empty " + std::string(type));
        }
        for (const json::value& mark : marksOf(node)) {
            marks.insert(std::string(nodeType(mark)));
            markRules(mark);
        }
        if (marksOf(node).size() >= 3) features.insert("three or more marks on one element");
        if (!marksOf(node).empty() && type != "text") features.insert("marked hard break or inline image");
        elementRules(node, type, content, ancestors);

        for (std::size_t i = 0; i < content.size(); ++i) {
            // Neighbouring texts with equal marks should have been merged into one. Marks are
            // compared whole and in order, attributes included, so two links with different
            // addresses may stand side by side.
            if (i > 0 && nodeType(content[i]) == "text" && nodeType(content[i - 1]) == "text"
                && std::ranges::equal(marksOf(content[i]), marksOf(content[i - 1])))
                fault("adjacent texts with the same marks");
            ancestors.push_back(type);
            visit(content[i], ancestors);
            ancestors.pop_back();
        }
    }

    // Checks the three link marks; other marks carry no rule here. A link may lack its href, which
    // is recorded as a feature, but a given one must be allowed. An external link needs a
    // non-empty address that normalizeWebAddress returns unchanged.
    void markRules(const json::value& mark)
    {
        const std::string_view type = nodeType(mark);
        if (type == "link") {
            const auto href = attrOptionalText(mark, "href");
            if (!href)
                features.insert("link without href");
            else if (!isAllowedLinkAddress(*href))
                fault("link address not allowed: " + *href);
            if (attrOptionalText(mark, "title")) features.insert("link with title");
        } else if (type == "externalLink") {
            const std::string href = attrText(mark, "href");
            if (href.empty() || normalizeWebAddress(href) != href) fault("web link not normalised: " + href);
        } else if (type == "outlineLink" && !attrOptionalText(mark, "targetNodeId")) {
            features.insert("node link without target node");
        }
    }

    void elementRules(const json::value& node, std::string_view type, std::span<const json::value> content,
                      const std::vector<std::string_view>& ancestors)
    {
        // Looks at the whole chain of ancestors, not just the parent, so a table in a list inside
        // a cell still counts as a table in a cell.
        const auto inside = [&](std::string_view container) {
            return std::find(ancestors.begin(), ancestors.end(), container) != ancestors.end();
        };
        if (type == "text") {
            const std::string_view text = textOf(node);
            if (text.find('\r') != std::string_view::npos) fault("carriage return in text");
            // Only the direct parent matters here. The prefix keeps the two kinds of text apart,
            // so a tab in a paragraph cannot stand in for the expected tab in a code block.
            const bool code = !ancestors.empty() && ancestors.back() == "codeBlock";
            const std::string prefix = code ? "code block with " : "text with ";
            if (text.find('\t') != std::string_view::npos) features.insert(prefix + "tab");
            if (text.find('\n') != std::string_view::npos) features.insert(prefix + "line feed");
            if (text.find("  ") != std::string_view::npos) features.insert(prefix + "run of spaces");
            // A four-byte UTF-8 sequence is a surrogate pair in the editor's UTF-16.
            if (std::any_of(text.begin(), text.end(), [](char c) { return (c & 0xF8) == 0xF0; }))
                features.insert(prefix + "character outside the BMP");
        } else if (type == "paragraph" && content.empty()) {
            features.insert("empty paragraph");
        } else if (type == "heading") {
            features.insert("heading level " + std::to_string(attrInt(node, "level")));
        } else if (type == "codeBlock") {
            const bool named = attrOptionalText(node, "language").has_value();
            features.insert(named ? "code language" : "code no language");
            if (content.empty()) features.insert("empty code block");
        } else if (type == "orderedList") {
            if (attrInt(node, "start") != 1) features.insert("ordered list starting elsewhere than 1");
            if (attrOptionalText(node, "type")) features.insert("ordered list numbering type");
        } else if (type == "listItem") {
            // The feature name is built from the stored status, so "checked" becomes "checked task
            // item". The coverage list must spell such composed names in exactly the same way.
            if (auto status = attrOptionalText(node, "taskStatus")) features.insert(*status + " task item");
            if (content.size() > 1) features.insert("list item holding several blocks");
            const auto isList = [](const json::value& child) {
                const ElementSpec* schema = elementSpec(nodeType(child));
                return schema && schema->isList();
            };
            if (std::any_of(content.begin(), content.end(), isList)) features.insert("list nested in a list item");
        } else if (type == "table") {
            if (inside("tableCell")) features.insert("table in a table cell");
            if (inside("listItem") || inside("blockquote")) features.insert("table in a quotation or list item");
            // A set keeps each row length once, so more than one entry means at least two rows
            // differ: rows of 2, 3 and 2 cells give {2, 3}.
            std::set<std::size_t> lengths;
            for (const json::value& row : content) lengths.insert(contentOf(row).size());
            if (lengths.size() > 1) features.insert("rows of different lengths");
        } else if (type == "tableCell") {
            if (content.size() > 1) features.insert("cell holding several blocks");
            if (attrOptionalText(node, "alignment")) features.insert("cell alignment");
        } else if (type == "markdownImage") {
            const std::string src = attrText(node, "src");
            // An empty source has to pass this check too, because the coverage test expects images
            // without a source and the validity test expects no faults.
            if (!isAllowedImageSource(src)) fault("image source not allowed: " + src);
            features.insert(src.empty()                    ? "inline image without source"
                                : src.starts_with("data:") ? "inline image data URL"
                                                           : "inline image address");
        } else if (type == "clipboardImage") {
            imageRules(node);
        }
    }

    void imageRules(const json::value& node)
    {
        const std::string src = attrText(node, "src");
        const std::string mime = attrText(node, "mimeType");
        features.insert(mime);
        const std::string prefix = "data:" + mime + ";base64,";
        // The data URL must name the same media type as the attribute. Without that prefix there
        // is nothing to cut the base64 data from, so the remaining checks are skipped.
        if (!src.starts_with(prefix)) {
            fault("image source does not match its media type");
            return;
        }
        const QByteArray bytes = QByteArray::fromBase64(QByteArray::fromStdString(src.substr(prefix.size())));
        // Decoding happens once per distinct source and is reused across seeds. The key includes
        // the media type through its prefix, so PNG and JPEG entries cannot be confused.
        auto [decoded, fresh] = m_decoded.try_emplace(src);
        if (fresh) decoded->second = QImage::fromData(bytes, mime == "image/png" ? "PNG" : "JPEG");
        const QImage& image = decoded->second;
        if (image.isNull()) fault("image does not decode");
        const std::int64_t size = attrInt(node, "size");
        // Zero is the attribute's default and means no size was given; any other value must equal
        // the decoded byte count, not the length of the base64 text.
        if (size != 0 && size != bytes.size()) fault("image size is not its byte count");
        const auto width = attrOptionalInt(node, "width");
        if (width && *width < 48) fault("image narrower than 48");
        features.insert(width ? "image with display width" : "image at natural width");
        const auto originalWidth = attrOptionalInt(node, "originalWidth");
        const auto originalHeight = attrOptionalInt(node, "originalHeight");
        // With an original width present the height must be there as well, because an empty
        // optional compares unequal to the picture's height.
        if (originalWidth && (*originalWidth != image.width() || originalHeight != image.height()))
            fault("image dimensions are not the picture's");
        const std::string linkHref = attrText(node, "linkHref");
        const bool nodeLink = !attrText(node, "targetNodeId").empty();
        // A picture links either to a web address or to a node, so at most one of the two may be
        // filled.
        if (!linkHref.empty() && nodeLink) fault("image with two kinds of link");
        if (!linkHref.empty() && normalizeWebAddress(linkHref) != linkHref) fault("image web link not normalised");
        if (!linkHref.empty()) features.insert("image linking a web address");
        if (nodeLink) features.insert("image linking a node");
    }

    bool m_emptyContainersAllowed;
    std::uint32_t m_seed = 0;
    std::map<std::string, QImage> m_decoded;
};

// Runs seeds 0 to count - 1 through a single survey. The survey takes its view of empty containers
// from the same options as the generator, so the two cannot disagree.
Survey surveySeeds(std::uint32_t count, const RandomBodyOptions& options = {})
{
    Survey survey(options.allowEmptyContainers);
    for (std::uint32_t seed = 0; seed < count; ++seed) survey.body(seed, randomValidBody(seed, options));
    return survey;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST(RandomBody, EveryBodyIsLoadableCanonicalAndWithinTheRules)
{
    const Survey survey = surveySeeds(kSeeds);
    EXPECT_TRUE(survey.faults.empty()) << joined(survey.faults);
}

TEST(RandomBody, SeedsReachEveryTypeAndEveryKindOfNesting)
{
    const Survey survey = surveySeeds(kSeeds);
    for (const ElementSpec& schema : elementSpecs())
        EXPECT_TRUE(survey.elements.contains(std::string(schema.type))) << schema.type;
    for (const MarkSpec& schema : markSpecs())
        EXPECT_TRUE(survey.marks.contains(std::string(schema.type))) << schema.type;

    // Each entry must match, letter for letter, a string that Survey inserts. A feature renamed
    // there has to be renamed here too.
    const char* const features[] = {
        "checked task item",
        "unchecked task item",
        "ordered list starting elsewhere than 1",
        "ordered list numbering type",
        "list item holding several blocks",
        "list nested in a list item",
        "table in a table cell",
        "table in a quotation or list item",
        "rows of different lengths",
        "cell holding several blocks",
        "cell alignment",
        "code block with tab",
        "code block with line feed",
        "code block with run of spaces",
        "code block with character outside the BMP",
        "code language",
        "code no language",
        "empty code block",
        "text with tab",
        "text with line feed",
        "text with run of spaces",
        "text with character outside the BMP",
        "empty paragraph",
        "heading level 1",
        "heading level 2",
        "heading level 3",
        "heading level 4",
        "heading level 5",
        "heading level 6",
        "three or more marks on one element",
        "marked hard break or inline image",
        "link without href",
        "link with title",
        "node link without target node",
        "inline image without source",
        "inline image data URL",
        "inline image address",
        "image/png",
        "image/jpeg",
        "image with display width",
        "image at natural width",
        "image linking a web address",
        "image linking a node",
    };
    for (const char* feature : features) EXPECT_TRUE(survey.features.contains(feature)) << feature;
    EXPECT_TRUE(survey.emptyContainers.empty());
}

TEST(RandomBody, SameSeedSameBodyAndSeedsDiffer)
{
    std::set<std::string> distinct;
    for (std::uint32_t seed = 0; seed < 50; ++seed) {
        const json::value body = randomValidBody(seed);
        EXPECT_EQ(body, randomValidBody(seed)) << seed;
        distinct.insert(json::serialize(body));
    }
    // Some of the 50 seeds may give the same body, so up to five repeats are tolerated; a
    // generator that ignores its seed would yield just one.
    EXPECT_GE(distinct.size(), 45u);
}

TEST(RandomBody, OptionsBoundDepthAndSize)
{
    struct Case {
        const char* name;
        RandomBodyOptions options;
        int deepest;
    };
    // Options not named keep their defaults. The default row takes its limit from
    // RandomBodyOptions itself and so follows a change there. The deep row allows 6 levels but
    // lowers maxBlocks to 2, which limits how far the body branches.
    const Case cases[] = {
        {"flat", {.maxDepth = 0}, 0},
        {"one level", {.maxDepth = 1}, 1},
        {"default", {}, RandomBodyOptions{}.maxDepth},
        {"deep", {.maxDepth = 6, .maxBlocks = 2}, 6},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const Survey survey = surveySeeds(400, row.options);
        EXPECT_TRUE(survey.faults.empty()) << joined(survey.faults);
        // The bound is reached, never passed.
        EXPECT_EQ(survey.deepest, row.deepest);
    }

    for (std::uint32_t seed = 0; seed < 200; ++seed) {
        const json::value body = randomValidBody(seed, {.maxBlocks = 1, .maxInlines = 1});
        // An explicit stack walks the tree through pointers into body, which is not modified
        // meanwhile. The reference taken below is to the node, not to the stack slot, so it
        // outlives the pop.
        std::vector<const json::value*> pending{&body};
        while (!pending.empty()) {
            const json::value& node = *pending.back();
            pending.pop_back();
            ASSERT_LE(contentOf(node).size(), 1u) << seed << " " << json::serialize(node);
            for (const json::value& child : contentOf(node)) pending.push_back(&child);
        }
    }
}

TEST(RandomBody, EmptyContainersOnlyOnRequest)
{
    const Survey survey = surveySeeds(800, {.allowEmptyContainers = true});
    // Permission silences only the fault about empty containers. The bodies must still load and be
    // canonical.
    EXPECT_TRUE(survey.faults.empty()) << joined(survey.faults);
    const std::set<std::string> expected{"doc", "blockquote", "listItem", "tableCell"};
    // Equality works both ways: each of the four types must turn up empty at least once, and
    // lists, tables and rows must not.
    EXPECT_EQ(survey.emptyContainers, expected);
}

} // namespace
} // namespace nivora
