/*
 * Grows a random note body as JSON from a seed. Generator draws the tree: document() asks for
 * blocks, these recurse through quotes, list items and table cells up to a depth limit, and
 * paragraphs and headings are filled with inlines that may carry marks. randomValidBody() then
 * normalises the tree and joins neighbouring texts with equal marks. The choices share one random
 * engine, so adding, removing or reordering a draw changes the bodies that existing seeds give.
 */
#include "tests/support/ui/random_body.h"

#include "ui/body/body_document.h"
#include "ui/body/body_schema.h"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <numeric>
#include <random>
#include <string>
#include <string_view>

namespace nivora {

namespace json = boost::json;

namespace {

// Real pictures, so that decoding code can be run on generated bodies.
struct SampleImage {
    std::string_view mimeType;
    std::string_view base64;
    // Size and dimensions belong to the picture in `base64` and are written into the image
    // attributes, so they must be changed together with it.
    int bytes;
    int width;
    int height;
};

constexpr SampleImage kPng{"image/png",
                           "iVBORw0KGgoAAAANSUhEUgAAAAMAAAACCAYAAACddGYaAAAACXBIWXMAAA9hAAAPYQGoP6dpAAAAG0lEQVQImWNkOLH"
                           "lvwYDA4MGA0MjC8MRBjgAAE6oBBbVCHvMAAAAAElFTkSuQmCC",
                           105, 3, 2};

constexpr SampleImage kJpeg{
    "image/jpeg",
    "/9j/4AAQSkZJRgABAQEAZABkAAD/2wBDAA0JCgsKCA0LCgsODg0PEyAVExISEyccHhcgLikxMC4pLSwzOko+MzZGNyw"
    "tQFdBRkxOUlNSMj5aYVpQYEpRUk//2wBDAQ4ODhMREyYVFSZPNS01T09PT09PT09PT09PT09PT09PT09PT09PT09PT0"
    "9PT09PT09PT09PT09PT09PT09PT0//wAARCAADAAQDASIAAhEBAxEB/8QAHwAAAQUBAQEBAQEAAAAAAAAAAAECAwQFBg"
    "cICQoL/8QAtRAAAgEDAwIEAwUFBAQAAAF9AQIDAAQRBRIhMUEGE1FhByJxFDKBkaEII0KxwRVS0fAkM2JyggkKFhcYGR"
    "olJicoKSo0NTY3ODk6Q0RFRkdISUpTVFVWV1hZWmNkZWZnaGlqc3R1dnd4eXqDhIWGh4iJipKTlJWWl5iZmqKjpKWmp6"
    "ipqrKztLW2t7i5usLDxMXGx8jJytLT1NXW19jZ2uHi4+Tl5ufo6erx8vP09fb3+Pn6/8QAHwEAAwEBAQEBAQEBAQAAAA"
    "AAAAECAwQFBgcICQoL/8QAtREAAgECBAQDBAcFBAQAAQJ3AAECAxEEBSExBhJBUQdhcRMiMoEIFEKRobHBCSMzUvAVYn"
    "LRChYkNOEl8RcYGRomJygpKjU2Nzg5OkNERUZHSElKU1RVVldYWVpjZGVmZ2hpanN0dXZ3eHl6goOEhYaHiImKkpOUlZ"
    "aXmJmaoqOkpaanqKmqsrO0tba3uLm6wsPExcbHyMnK0tPU1dbX2Nna4uPk5ebn6Onq8vP09fb3+Pn6/9oADAMBAAIRAx"
    "EAPwCSw0yy+yr/AKMlFFFE6k+Z6svDVZ+xj7z2P//Z",
    651, 4, 3};

// Pieces of text: line feeds, tabs, runs of spaces, markup-like characters, non-ASCII text,
// combining marks and characters outside the BMP (surrogate pairs in UTF-16). No carriage
// returns, other controls, U+2028/U+2029 or U+FFFC: those are not text an editor keeps.
constexpr std::array<std::string_view, 26> kTextPieces{
    "Hello",
    "world",
    " ",
    "x",
    "  two  spaces  ",
    "\t",
    "tab\tinside",
    "line\nfeed",
    "\n",
    "trailing\n\n",
    "日本語のテキスト",
    "「引用」、句読点。",
    "Ünïcödé",
    "e\u0301",
    "😀",
    "𠮷野家",
    "👨\u200d👩\u200d👧",
    "<b>not html</b>",
    "a & b",
    "\"quoted\" 'single'",
    "# ",
    "- [ ] ",
    "**",
    "`tick`",
    "http://example.com",
    "1. ",
};

// Tabs, runs of spaces, blank lines and a literal entity would show it if code were trimmed,
// collapsed or unescaped on the way.
constexpr std::array<std::string_view, 11> kCodePieces{
    "int main() {\n",
    "\treturn 0;\n",
    "}\n",
    "    four spaces",
    "a  b   c",
    "\n\n",
    "\t\t",
    "日本",
    "😀",
    "x",
    "<tag attr=\"v\">&amp;</tag>",
};

// Meant for one body: the engine moves on with the draws, so a second document() call would
// continue from there and not repeat the first.
class Generator {
public:
    // Limits that are too small are raised and not refused: a maxBlocks of 0 still gives one
    // block, and a negative depth or inline count acts as 0.
    Generator(std::uint32_t seed, const RandomBodyOptions& options) : m_rng(seed), m_options(options)
    {
        m_options.maxBlocks = std::max(1, m_options.maxBlocks);
        m_options.maxDepth = std::max(0, m_options.maxDepth);
        m_options.maxInlines = std::max(0, m_options.maxInlines);
    }

    json::value document()
    {
        json::object doc;
        doc["type"] = "doc";
        if (!leftEmpty()) doc["content"] = blocks(0, m_options.maxBlocks);
        return doc;
    }

private:
    // Raw engine output only: library distributions differ between standard libraries.
    int below(int bound) { return bound <= 1 ? 0 : int(m_rng() % std::uint32_t(bound)); }
    // True for rolls below the chance: percent(8) holds for 0 to 7 out of 0 to 99.
    bool percent(int chance) { return below(100) < chance; }
    template <typename T, std::size_t N>
    const T& pick(const std::array<T, N>& items)
    {
        return items[below(int(N))];
    }

    // The option is tested first, so no draw is used when empty containers are not allowed. The
    // same seed can therefore give quite different trees with and without the option.
    bool leftEmpty() { return m_options.allowEmptyContainers && percent(8); }

    static json::object element(std::string_view type)
    {
        json::object object;
        object["type"] = type;
        return object;
    }

    // Gives between 1 and `most` blocks, never an empty array. An empty container has no "content"
    // key at all, which its caller decides through leftEmpty().
    json::array blocks(int depth, int most)
    {
        json::array result;
        const int count = 1 + below(most);
        for (int i = 0; i < count; ++i) result.push_back(block(depth));
        return result;
    }

    json::value block(int depth)
    {
        // At the depth limit the containers get weight 0 and only leaf blocks remain, which ends
        // the recursion.
        const bool nest = depth < m_options.maxDepth;
        // Weights: paragraph, heading, code, rule, image, then the containers.
        const std::array<int, 9> weights{6, 2, 2, 1, 1, nest ? 2 : 0, nest ? 2 : 0, nest ? 2 : 0, nest ? 1 : 0};
        // The roll is reduced by one weight after another until it falls inside one. With nesting
        // the weights add up to 19: a roll of 9 becomes 3 after the paragraph and 1 after the
        // heading, which is below 2 and so picks the code block. A weight of 0 is always passed
        // over, and as the roll is below the total, `kind` cannot run off the end.
        int roll = below(std::accumulate(weights.begin(), weights.end(), 0));
        int kind = 0;
        while (roll >= weights[kind]) roll -= weights[kind++];
        switch (kind) {
            case 0: return textBlock(element("paragraph"));
            case 1: {
                json::object heading = element("heading");
                heading["attrs"] = json::object{{"level", 1 + below(6)}};
                return textBlock(std::move(heading));
            }
            case 2: return codeBlock();
            case 3: return element("horizontalRule");
            case 4: return clipboardImage();
            case 5: {
                json::object quote = element("blockquote");
                // Each container passes depth + 1 to its children; forgetting it would let the
                // nesting go on past the limit.
                if (!leftEmpty()) quote["content"] = blocks(depth + 1, m_options.maxBlocks);
                return quote;
            }
            case 6: return list("bulletList", depth);
            case 7: return list("orderedList", depth);
            default: return table(depth);
        }
    }

    json::value textBlock(json::object block)
    {
        json::array content = inlines();
        // A block without inlines gets no "content" key, not an empty array.
        if (!content.empty()) block["content"] = std::move(content);
        return block;
    }

    json::array inlines()
    {
        json::array result;
        // Text blocks are left empty in 12 of 100 cases whatever allowEmptyContainers says; that
        // option covers the document, quotes, list items and table cells.
        if (m_options.maxInlines == 0 || percent(12)) return result;
        const int count = 1 + below(m_options.maxInlines);
        for (int i = 0; i < count; ++i) {
            // Of 20 equally likely rolls, 0 to 13 give text, 14 to 16 a hard break and 17 to 19 an
            // image.
            const int kind = below(20);
            json::object item = kind < 14 ? text(kTextPieces) : kind < 17 ? element("hardBreak") : markdownImage();
            // Marks are put on hard breaks and images too, not only on text.
            json::array marks = randomMarks();
            if (!marks.empty()) item["marks"] = std::move(marks);
            result.push_back(std::move(item));
        }
        return result;
    }

    template <std::size_t N>
    json::object text(const std::array<std::string_view, N>& pieces)
    {
        std::string value;
        // One to three pieces are joined without a separator, so markup can arise across them: "#
        // " and "Hello" give "# Hello", which is still plain text and must not turn into a
        // heading.
        const int count = 1 + below(3);
        for (int i = 0; i < count; ++i) value += pick(pieces);
        json::object item = element("text");
        item["text"] = value;
        return item;
    }

    json::value codeBlock()
    {
        // The empty string is drawn as well as null, so readers of the attribute meet both ways of
        // naming no language.
        static constexpr std::array<std::string_view, 5> languages{"", "cpp", "python", "js", "x"};
        json::object code = element("codeBlock");
        json::object attrs;
        if (percent(40))
            attrs["language"] = nullptr;
        else
            attrs["language"] = pick(languages);
        code["attrs"] = std::move(attrs);
        // One unmarked text at most: two of them would be one text in any editor.
        if (!percent(15)) code["content"] = json::array{text(kCodePieces)};
        return code;
    }

    json::value list(std::string_view type, int depth)
    {
        // The start 1 is listed three times so that a third of the ordered lists begin there; the
        // others bring in zero, a negative number and numbers of several digits.
        static constexpr std::array<std::int64_t, 9> starts{1, 1, 1, 0, 2, 3, 10, 999, -1};
        static constexpr std::array<std::string_view, 5> numberings{"1", "a", "A", "i", "I"};
        static constexpr std::array<std::string_view, 2> statuses{"checked", "unchecked"};
        json::object list = element(type);
        if (type == "orderedList") {
            json::object attrs;
            attrs["start"] = pick(starts);
            if (percent(40))
                attrs["type"] = pick(numberings);
            else
                attrs["type"] = nullptr;
            list["attrs"] = std::move(attrs);
        }
        json::array items;
        const int count = 1 + below(m_options.maxBlocks);
        for (int i = 0; i < count; ++i) {
            json::object item = element("listItem");
            // Each item carries taskStatus, with null for an item that is not a task.
            json::object attrs;
            if (percent(25))
                attrs["taskStatus"] = pick(statuses);
            else
                attrs["taskStatus"] = nullptr;
            item["attrs"] = std::move(attrs);
            if (!leftEmpty()) {
                // An item with content starts with a paragraph, and other blocks only follow it.
                // With a maxBlocks of 3 there are 0 to 2 more, one level deeper, so lists inside
                // lists end at the depth limit too.
                json::array content{textBlock(element("paragraph"))};
                const int more = below(m_options.maxBlocks);
                for (int b = 0; b < more; ++b) content.push_back(block(depth + 1));
                item["content"] = std::move(content);
            }
            items.push_back(std::move(item));
        }
        list["content"] = std::move(items);
        return list;
    }

    json::value table(int depth)
    {
        static constexpr std::array<std::string_view, 3> alignments{"left", "center", "right"};
        json::object table = element("table");
        json::array rows;
        // Rows and cells are capped at 4 and blocks in a cell at 3, however high maxBlocks is,
        // because they multiply: one table can already hold 4 x 4 x 3 = 48 blocks directly.
        const int rowCount = 1 + below(std::min(4, m_options.maxBlocks));
        for (int r = 0; r < rowCount; ++r) {
            json::array cells;
            // Rows need not have the same number of cells.
            const int cellCount = 1 + below(std::min(4, m_options.maxBlocks));
            for (int c = 0; c < cellCount; ++c) {
                json::object cell = element("tableCell");
                json::object attrs;
                if (percent(35))
                    attrs["alignment"] = pick(alignments);
                else
                    attrs["alignment"] = nullptr;
                cell["attrs"] = std::move(attrs);
                if (!leftEmpty()) cell["content"] = blocks(depth + 1, std::min(3, m_options.maxBlocks));
                cells.push_back(std::move(cell));
            }
            json::object row = element("tableRow");
            row["content"] = std::move(cells);
            rows.push_back(std::move(row));
        }
        table["content"] = std::move(rows);
        return table;
    }

    std::string uuid()
    {
        // 36 characters and the closing zero. The third group starts with the version digit 4, and
        // 0x8000 with 14 random bits gives 8000 to bfff, so the fourth starts with 8, 9, a or b as
        // the UUID variant requires. The last twelve digits take two draws, eight and four.
        char buffer[37];
        std::snprintf(buffer, sizeof buffer, "%08x-%04x-4%03x-%04x-%08x%04x", unsigned(m_rng()),
                      unsigned(m_rng() & 0xffff), unsigned(m_rng() & 0xfff), unsigned(0x8000 | (m_rng() & 0x3fff)),
                      unsigned(m_rng()), unsigned(m_rng() & 0xffff));
        return buffer;
    }

    json::value clipboardImage()
    {
        static constexpr std::array<std::string_view, 3> names{"photo.png", "スクリーンショット 2024-05-01.jpg",
                                                               "a b.jpeg"};
        const SampleImage& image = percent(50) ? kPng : kJpeg;
        json::object attrs;
        attrs["src"] = "data:" + std::string(image.mimeType) + ";base64," + std::string(image.base64);
        attrs["mimeType"] = image.mimeType;
        // A size of 0 appears in 15 of 100 images although the data is there, so readers of a body
        // cannot rely on this attribute.
        attrs["size"] = percent(85) ? image.bytes : 0;
        // The display width is null or 48 to 947 and is drawn independently of the picture's real
        // dimensions.
        if (percent(50))
            attrs["width"] = nullptr;
        else
            attrs["width"] = 48 + below(900);
        // The original dimensions are null together or set together, never just one of them.
        if (percent(25)) {
            attrs["originalWidth"] = nullptr;
            attrs["originalHeight"] = nullptr;
        } else {
            attrs["originalWidth"] = image.width;
            attrs["originalHeight"] = image.height;
        }
        attrs["imageId"] = percent(80) ? uuid() : std::string();
        attrs["name"] = percent(50) ? std::string(pick(names)) : std::string();
        // At most one kind of image link.
        const int link = below(3);
        // A roll of 0 leaves all three fields empty, 1 fills only linkHref, and 2 sets a target
        // node, with an anchor in half of the cases. An anchor so never appears without its node.
        attrs["linkHref"] = link == 1 ? "https://example.com/page?q=1#top" : "";
        attrs["targetNodeId"] = link == 2 ? uuid() : std::string();
        attrs["targetAnchorId"] = link == 2 && percent(50) ? "section-1" : "";
        json::object block = element("clipboardImage");
        block["attrs"] = std::move(attrs);
        return block;
    }

    json::object markdownImage()
    {
        // Covers an absent source, a relative path, an absolute URL, one with scheme and host in
        // capitals, and inline data. The last is put together at run time, so unlike its
        // neighbours this table is not constexpr.
        const std::array<std::string, 5> sources{"", "images/pic.png", "https://example.com/a.png",
                                                 "HTTP://EXAMPLE.COM/B.GIF",
                                                 "data:image/png;base64," + std::string(kPng.base64)};
        static constexpr std::array<std::string_view, 3> alts{"", "alt text", "代替テキスト"};
        json::object attrs;
        attrs["src"] = pick(sources);
        attrs["alt"] = pick(alts);
        if (percent(50))
            attrs["title"] = nullptr;
        else
            attrs["title"] = "Title “quoted”";
        json::object image = element("markdownImage");
        image["attrs"] = std::move(attrs);
        return image;
    }

    // Lets the tables of link values use "" for a missing attribute: the mark then holds null and
    // not an empty string.
    static json::value textOrNull(std::string_view text)
    {
        return text.empty() ? json::value(nullptr) : json::value(json::string(text));
    }

    // Only link, externalLink, outlineLink and outlineAnchor get attributes; other types come back
    // with nothing but their type.
    json::object mark(std::string_view type)
    {
        json::object mark = element(type);
        if (type == "link") {
            static constexpr std::array<std::string_view, 6> hrefs{"https://example.com/", "mailto:someone@example.com",
                                                                   "/relative/path",       "#fragment",
                                                                   "tel:+81-3-0000",       ""};
            static constexpr std::array<std::string_view, 3> targets{"_blank", "_self", ""};
            static constexpr std::array<std::string_view, 3> rels{"noopener noreferrer nofollow", "noopener", ""};
            json::object attrs;
            attrs["href"] = textOrNull(pick(hrefs));
            attrs["target"] = textOrNull(pick(targets));
            attrs["rel"] = textOrNull(pick(rels));
            attrs["class"] = percent(30) ? json::value("md-link") : json::value(nullptr);
            attrs["title"] = percent(30) ? json::value("リンクの題") : json::value(nullptr);
            mark["attrs"] = std::move(attrs);
        } else if (type == "externalLink") {
            static constexpr std::array<std::string_view, 3> hrefs{
                "https://example.com/", "http://xn--wgv71a119e.jp/path?q=1", "https://example.org/a%20b#frag"};
            mark["attrs"] = json::object{{"href", pick(hrefs)}};
        } else if (type == "outlineLink") {
            static constexpr std::array<std::string_view, 3> anchors{"", "section-1", "a:b_c-d"};
            json::object attrs;
            attrs["targetNodeId"] = percent(15) ? json::value(nullptr) : json::value(uuid());
            // Drawn independently of the node, so an anchor can stand beside a null targetNodeId.
            attrs["targetAnchorId"] = pick(anchors);
            attrs["targetText"] = percent(20) ? "older target text" : "";
            mark["attrs"] = std::move(attrs);
        } else if (type == "outlineAnchor") {
            static constexpr std::array<std::string_view, 4> ids{"intro", "section-1", "a:b_c-d", ""};
            mark["attrs"] = json::object{{"id", pick(ids)}};
        }
        return mark;
    }

    json::array randomMarks()
    {
        static constexpr std::array<std::string_view, 8> others{
            "link", "externalLink", "bold", "italic", "strike", "underline", "outlineLink", "outlineAnchor"};
        json::array marks;
        // 45 of 100 inlines stay unmarked. Of the rest, 15 of 100 get "code" alone, as it is never
        // combined here. The others try each of the eight types with a chance of 25, two on
        // average and possibly none, and keep the order of the list.
        if (percent(45)) return marks;
        if (percent(15)) {
            marks.push_back(mark("code"));
            return marks;
        }
        for (std::string_view type : others) {
            if (percent(25)) marks.push_back(mark(type));
        }
        return marks;
    }

    std::mt19937 m_rng;
    RandomBodyOptions m_options;
};

// Adjacent texts with the same marks are one text in any editor; the canonical body holds them
// joined. Runs after normalisation, which may have made two mark lists equal.
bool sameMarks(const json::value& a, const json::value& b)
{
    // The pointers are null where a node has no "marks". Two lists are equal only with the same
    // marks in the same order, attributes included, and a missing list never equals a present one,
    // even an empty one. Both values must be objects.
    const json::value* first = a.get_object().if_contains("marks");
    const json::value* second = b.get_object().if_contains("marks");
    return first && second ? *first == *second : !first && !second;
}

// Works from the bottom up and rebuilds each content array. A text is compared with the last node
// kept, not with its original neighbour, so a longer run joins in one pass: "a", "b", "c" become
// "a", "ab", "abc". A hard break or image in between ends the run.
void joinEqualTexts(json::value& node)
{
    auto* object = node.if_object();
    if (!object) return;
    auto* content = object->if_contains("content");
    if (!content || !content->is_array()) return;
    json::array joined;
    for (json::value& child : content->get_array()) {
        joinEqualTexts(child);
        if (!joined.empty() && nodeType(joined.back()) == "text" && nodeType(child) == "text"
            && sameMarks(joined.back(), child)) {
            joined.back().get_object()["text"].get_string() += textOf(child);
            continue;
        }
        // Children are moved out of the old array, which is replaced as a whole after the loop and
        // must not be read again before that.
        joined.push_back(std::move(child));
    }
    *content = std::move(joined);
}

} // namespace

// A fresh Generator is made for each call, so nothing carries over between calls and a body that
// fails a test can be made again from its seed and options.
json::value randomValidBody(std::uint32_t seed, const RandomBodyOptions& options)
{
    json::value body = normalizeBody(Generator(seed, options).document());
    joinEqualTexts(body);
    return body;
}

} // namespace nivora
