#pragma once

// Deterministic outline projects for the storage benchmark. The same seed gives the same
// project byte for byte on every machine: the generator uses its own integer mixer rather
// than the standard distributions, whose results differ between library implementations.

#include "host/records.h"

#include <boost/json.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nivora::bench {

namespace json = boost::json;

class SeededRandom {
public:
    explicit SeededRandom(std::uint64_t seed) : m_state(seed) {}

    // splitmix64
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // In [0, bound); the modulo bias is irrelevant for test data.
    std::size_t below(std::size_t bound) { return bound == 0 ? 0 : static_cast<std::size_t>(next() % bound); }
    std::size_t between(std::size_t low, std::size_t high) { return low + below(high - low + 1); }
    bool chance(unsigned percent) { return below(100) < percent; }

private:
    std::uint64_t m_state;
};

inline std::string generatedUuid(SeededRandom& random)
{
    const std::uint64_t a = random.next();
    const std::uint64_t b = random.next();
    char text[37];
    std::snprintf(text, sizeof text, "%08x-%04x-4%03x-%04x-%012llx", static_cast<unsigned>(a >> 32),
                  static_cast<unsigned>((a >> 16) & 0xFFFF), static_cast<unsigned>(a & 0xFFF),
                  static_cast<unsigned>(0x8000 | ((b >> 48) & 0x3FFF)),
                  static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
    return text;
}

// Minutes after a fixed start, as the host writes times (UTC, milliseconds).
inline std::string generatedTime(std::size_t minutes)
{
    const std::size_t day = 1 + (minutes / (24 * 60)) % 28;
    const std::size_t hour = (minutes / 60) % 24;
    const std::size_t minute = minutes % 60;
    char text[32];
    std::snprintf(text, sizeof text, "2026-03-%02zuT%02zu:%02zu:%02zu.%03zuZ", day, hour, minute, (minutes * 7) % 60,
                  (minutes * 37) % 1000);
    return text;
}

// Notes are mostly Japanese with some Latin words, like the program's users write them.
inline std::string generatedWords(SeededRandom& random, std::size_t low, std::size_t high)
{
    static constexpr std::array<std::string_view, 24> words = {
        "会議",         "議事録", "次回までに", "確認する", "仕様",    "の",       "を",    "は",
        "資料",         "見直し", "予定",       "担当",     "release", "review",   "draft", "client",
        "スケジュール", "課題",   "対応",       "メモ",     "outline", "deadline", "進捗",  "共有"};
    std::string text;
    const std::size_t count = random.between(low, high);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view word = words[random.below(words.size())];
        if (!text.empty() && static_cast<unsigned char>(word[0]) < 0x80) text += ' ';
        text += word;
    }
    return text;
}

inline std::string generatedSentence(SeededRandom& random)
{
    return generatedWords(random, 4, 12) + (random.chance(70) ? "。" : ". ");
}

inline json::object textElement(std::string text, std::string_view mark = {})
{
    json::object element;
    element["type"] = "text";
    if (!mark.empty()) element["marks"] = json::array{json::object{{"type", mark}}};
    element["text"] = std::move(text);
    return element;
}

inline json::object generatedParagraph(SeededRandom& random, std::size_t maxSentences)
{
    json::array inline_;
    std::string run;
    const std::size_t sentences = random.between(1, maxSentences);
    for (std::size_t i = 0; i < sentences; ++i) {
        if (random.chance(12)) {
            if (!run.empty()) inline_.emplace_back(textElement(std::move(run))), run.clear();
            static constexpr std::array<std::string_view, 3> marks = {"bold", "italic", "code"};
            inline_.emplace_back(textElement(generatedSentence(random), marks[random.below(marks.size())]));
        } else {
            run += generatedSentence(random);
        }
    }
    if (!run.empty()) inline_.emplace_back(textElement(std::move(run)));
    return json::object{{"type", "paragraph"}, {"content", std::move(inline_)}};
}

inline json::object generatedList(SeededRandom& random)
{
    const bool ordered = random.chance(30);
    json::array items;
    const std::size_t count = random.between(2, 6);
    for (std::size_t i = 0; i < count; ++i) {
        json::object item{{"type", "listItem"}, {"attrs", json::object{{"taskStatus", nullptr}}}};
        item["content"] = json::array{generatedParagraph(random, 1)};
        items.emplace_back(std::move(item));
    }
    json::object list{{"type", ordered ? "orderedList" : "bulletList"}};
    if (ordered) list["attrs"] = json::object{{"start", 1}, {"type", nullptr}};
    list["content"] = std::move(items);
    return list;
}

// A note body: headings, paragraphs and lists; sizes from a one-line note to a long page.
inline json::value generatedTextBody(SeededRandom& random)
{
    json::array blocks;
    const std::size_t count = random.chance(30) ? random.between(1, 2) : random.between(2, 8);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t kind = random.below(10);
        if (kind == 0 && i + 1 < count) {
            json::object heading{{"type", "heading"}, {"attrs", json::object{{"level", 1 + random.below(3)}}}};
            heading["content"] = json::array{textElement(generatedSentence(random))};
            blocks.emplace_back(std::move(heading));
        } else if (kind <= 2) {
            blocks.emplace_back(generatedList(random));
        } else {
            blocks.emplace_back(generatedParagraph(random, 4));
        }
    }
    return json::object{{"type", "doc"}, {"content", std::move(blocks)}};
}

// Base64 of pseudo-random bytes: image data does not compress, and neither does this.
inline std::string generatedDataUrl(SeededRandom& random, std::size_t length)
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string url = "data:image/png;base64,";
    const std::size_t digits = length > url.size() ? (length - url.size()) / 4 * 4 : 0;
    url.reserve(url.size() + digits);
    std::uint64_t bits = 0;
    int left = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        if (left < 6) bits = random.next(), left = 64;
        url += alphabet[bits & 63];
        bits >>= 6;
        left -= 6;
    }
    return url;
}

inline json::value generatedImageBody(SeededRandom& random, std::size_t dataUrlLength)
{
    std::string src = generatedDataUrl(random, dataUrlLength);
    const std::size_t encoded = (src.size() - 22) / 4 * 3;
    json::object attrs;
    attrs["src"] = std::move(src);
    attrs["mimeType"] = "image/png";
    attrs["size"] = encoded;
    attrs["width"] = nullptr;
    attrs["originalWidth"] = 640 + random.below(1280);
    attrs["originalHeight"] = 480 + random.below(720);
    attrs["imageId"] = generatedUuid(random);
    attrs["name"] = "screenshot-" + std::to_string(random.below(1000)) + ".png";
    attrs["linkHref"] = "";
    attrs["targetNodeId"] = "";
    attrs["targetAnchorId"] = "";
    json::array blocks;
    blocks.emplace_back(generatedParagraph(random, 2));
    blocks.emplace_back(json::object{{"type", "clipboardImage"}, {"attrs", std::move(attrs)}});
    return json::object{{"type", "doc"}, {"content", std::move(blocks)}};
}

inline constexpr std::size_t kAnyDepth = static_cast<std::size_t>(-1);

// A tree as users grow one: a few top-level nodes, most nodes added under a recent one.
// imageBytes spread over all nodes as image data URLs (0 = text notes only). Left alone, that
// tree nests a hundred levels and more; with maxDepth (0 for top-level nodes) a node that would
// lie deeper goes under its ancestor at that depth instead. Either way the same seed draws the
// same numbers, so the nodes' contents do not change with the limit.
inline Project generateProject(std::size_t nodeCount, std::uint64_t seed, std::size_t imageBytes = 0,
                               std::size_t maxDepth = kAnyDepth)
{
    SeededRandom random(seed);
    Project project;
    project.id = generatedUuid(random);
    project.name = "生成プロジェクト " + std::to_string(nodeCount);
    project.updatedAt = generatedTime(nodeCount);
    project.nodes.reserve(nodeCount);
    std::vector<std::int64_t> childCount(nodeCount, 0);
    std::vector<std::size_t> parentOf(nodeCount, 0);
    std::vector<std::size_t> depthOf(nodeCount, 0);
    std::int64_t topLevelCount = 0;
    static constexpr std::array<std::string_view, 5> themes = {"plain", "plain", "plain", "ocean", "forest"};
    static constexpr std::array<std::string_view, 6> tagWords = {"仕事", "todo", "idea", "重要", "archive", "memo"};
    for (std::size_t i = 0; i < nodeCount; ++i) {
        OutlineNode node;
        node.id = generatedUuid(random);
        std::optional<std::size_t> parent;
        if (i > 0 && !random.chance(3)) {
            const std::size_t window = std::min<std::size_t>(i, 40);
            parent = i - 1 - random.below(window);
            while (parent && depthOf[*parent] >= maxDepth)
                parent = depthOf[*parent] == 0 ? std::nullopt : std::optional(parentOf[*parent]);
        }
        if (parent) {
            node.parentId = project.nodes[*parent].id;
            node.orderIndex = childCount[*parent]++;
            parentOf[i] = *parent;
            depthOf[i] = depthOf[*parent] + 1;
        } else {
            node.orderIndex = topLevelCount++;
        }
        node.title = generatedWords(random, 1, 6);
        if (random.chance(10)) node.icon = "📌";
        node.locked = random.chance(2);
        node.body = makeBody(imageBytes > 0 ? generatedImageBody(random, imageBytes / nodeCount)
                                            : generatedTextBody(random));
        node.theme = std::string(themes[random.below(themes.size())]);
        for (std::size_t t = random.below(3); t > 0; --t)
            node.tags.emplace_back(tagWords[random.below(tagWords.size())]);
        node.collapsed = random.chance(15);
        node.createdAt = generatedTime(i);
        node.updatedAt = generatedTime(i + random.below(500));
        project.nodes.push_back(std::move(node));
    }
    project.selectedId = project.nodes.empty() ? std::string() : project.nodes.front().id;
    return project;
}

// Text notes throughout, with a picture of `pictureBytes` (as its Base64 data URL) added to
// every node whose index is a multiple of nodeCount / pictures.
inline Project generateMixedProject(std::size_t nodeCount, std::uint64_t seed, std::size_t pictures,
                                   std::size_t pictureBytes)
{
    Project project = generateProject(nodeCount, seed);
    SeededRandom random(seed ^ 0x5bd1e995u);
    const std::size_t every = pictures ? std::max<std::size_t>(1, nodeCount / pictures) : 0;
    for (std::size_t i = 0; every && i < nodeCount && i / every < pictures; i += every) {
        OutlineNode& node = project.nodes[i];
        json::value body = *node.body;
        json::value image = generatedImageBody(random, 22 + pictureBytes / 3 * 4);
        body.get_object()["content"].get_array().push_back(image.get_object()["content"].get_array().back());
        node.body = makeBody(std::move(body));
    }
    return project;
}

} // namespace nivora::bench
