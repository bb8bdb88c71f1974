/*
 * Builds two document bodies as JSON from fixed random seeds, so repeated runs measure the same
 * input. LongBody appends sections of mixed block kinds to one content array, and its block
 * counter, raised in a single place, decides when sections give way to filler paragraphs.
 * makePictureBody goes from generated pixels through JPEG and base64 to image blocks, adding up
 * encoded and displayed sizes on the way. Both hand the finished tree to normalizeBody; the
 * picture path also calls makeBody, which a user of LongBody does itself. A failed encoding ends
 * the process, so neither builder returns an error.
 */
#pragma once

// The note bodies the editor benchmarks open: a long text body of 5,000 blocks (about 1 MB of
// JSON) and a body of twenty 3-megapixel JPEG pictures.

#include "ui/body/body_document.h"

#include <boost/json.hpp>

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace nivora::bench {

namespace note_bodies_json = boost::json;

// Counts text blocks only: headings, paragraphs and code blocks. Lists, items, quotations, tables,
// rows and cells are containers and add nothing themselves.
inline constexpr int kBlocks = 5000;
inline constexpr int kLongListItems = 500;
inline constexpr int kPictures = 20;
// 2000 x 1500 is 3,000,000 pixels, or 12,000,000 bytes at four bytes each; twenty decoded pictures
// come to 240,000,000 bytes.
inline constexpr int kPictureWidth = 2000;
inline constexpr int kPictureHeight = 1500;

// Exits with status 2 without unwinding the stack.
[[noreturn]] inline void abortNoteBodies(const std::string& what)
{
    std::fprintf(stderr, "note bodies: %s\n", what.c_str());
    std::exit(2);
}

// ---- The long body: 5,000 blocks, about 1 MB of JSON. ----

class LongBody {
public:
    // Sections are added while the largest possible one still fits, so the count cannot pass
    // kBlocks; paragraphs of eight words then fill the gap exactly. The counter is never reset, so
    // an object is good for one build: a second call would find it full and produce an empty
    // document.
    note_bodies_json::value build()
    {
        note_bodies_json::array content;
        // Whole sections while one more fits, then plain paragraphs up to the exact count.
        for (int section = 0; m_blocks + kLargestSection <= kBlocks; ++section) {
            // The loop condition reserves room for a section, not for these 500 extra blocks. It
            // holds because sections 0 to 149 use only 2,336 blocks (150 x 15, 50 quotations, 4
            // tables of 9), so the list brings the count to 2,836. Moving it much later or
            // enlarging it needs this sum again.
            if (section == 150) content.push_back(longList());
            addSection(content, section);
        }
        while (m_blocks < kBlocks) content.push_back(plainParagraph(8));
        return normalizeBody(note_bodies_json::object{{"type", "doc"}, {"content", std::move(content)}});
    }

private:
    // Heading, 3 + 1 paragraphs, 6 list blocks, 3 numbered, code, quotation, a 3 x 3 table.
    static constexpr int kLargestSection = 25;

    // Draws each word from the shared generator, so adding, removing or reordering a call changes
    // all the text that follows. Some words are Japanese and take several UTF-8 bytes per
    // character, so bytes exceed characters.
    std::string words(int count)
    {
        static const char* const vocabulary[] = {
            "outline", "note",   "project", "会話",  "ログ",   "table", "value",  "render",   "設計",   "search",
            "node",    "export", "改善",    "cache", "layout", "の",    "仕様を", "確認する", "editor", "paragraph"};
        std::string out;
        for (int i = 0; i < count; ++i) {
            if (i) out += ' ';
            out += vocabulary[m_random() % std::size(vocabulary)];
        }
        return out;
    }

    // The marks key is left out for plain text instead of being written as an empty array.
    static note_bodies_json::object text(std::string value, note_bodies_json::array marks = {})
    {
        note_bodies_json::object out{{"type", "text"}, {"text", std::move(value)}};
        if (!marks.empty()) out["marks"] = std::move(marks);
        return out;
    }
    static note_bodies_json::object mark(const char* type) { return note_bodies_json::object{{"type", type}}; }

    // Every text block must be made here, because nothing else raises the counter that build()
    // steers by. Empty attributes or content leave their key out.
    note_bodies_json::object textBlock(const char* type, note_bodies_json::array inlines, note_bodies_json::object attrs = {})
    {
        // The arguments were built before this point, so text that uses m_blocks, such as a link
        // or a function name, sees the number of blocks before this one.
        ++m_blocks;
        note_bodies_json::object out{{"type", type}};
        if (!attrs.empty()) out["attrs"] = std::move(attrs);
        if (!inlines.empty()) out["content"] = std::move(inlines);
        return out;
    }

    note_bodies_json::object plainParagraph(int count) { return textBlock("paragraph", note_bodies_json::array{text(words(count))}); }

    // Every mark kind occurs; each paragraph carries two of them between plain runs.
    note_bodies_json::object markedParagraph()
    {
        note_bodies_json::array inlines{text(words(5) + " ")};
        // The counter's parity picks the pair of runs, so paragraphs made one after another
        // alternate. In section 0 the heading leaves the count at 1, and the three that follow see
        // 1, 2 and 3: link, code, link.
        if (m_blocks % 2 == 0) {
            inlines.push_back(text(words(2), note_bodies_json::array{mark("bold")}));
            inlines.push_back(text(" " + words(4) + " "));
            inlines.push_back(text("value_" + std::to_string(m_random() % 1000), note_bodies_json::array{mark("code")}));
        } else {
            inlines.push_back(text(words(2), note_bodies_json::array{mark("italic"), mark("underline")}));
            inlines.push_back(text(" " + words(4) + " "));
            inlines.push_back(text(
                words(2),
                note_bodies_json::array{note_bodies_json::object{{"type", "externalLink"},
                                         {"attrs", {{"href", "https://example.com/" + std::to_string(m_blocks)}}}}}));
        }
        inlines.push_back(text(" " + words(4) + "."));
        return textBlock("paragraph", std::move(inlines));
    }

    note_bodies_json::object item(note_bodies_json::array blocks)
    {
        // The doubled braces matter: Boost.JSON reads a list of string-and-value pairs as an
        // object, so attrs becomes an object with one null member.
        return note_bodies_json::object{{"type", "listItem"}, {"attrs", {{"taskStatus", nullptr}}}, {"content", std::move(blocks)}};
    }

    note_bodies_json::object list(const char* type, note_bodies_json::array items, note_bodies_json::object attrs = {})
    {
        note_bodies_json::object out{{"type", type}};
        if (!attrs.empty()) out["attrs"] = std::move(attrs);
        out["content"] = std::move(items);
        return out;
    }

    // One flat list whose items each hold a single paragraph, which adds kLongListItems to the
    // counter.
    note_bodies_json::object longList()
    {
        note_bodies_json::array items;
        for (int i = 0; i < kLongListItems; ++i)
            items.push_back(
                item({textBlock("paragraph", note_bodies_json::array{text("Item " + std::to_string(i) + ": " + words(3))})}));
        return list("bulletList", std::move(items));
    }

    note_bodies_json::object table()
    {
        note_bodies_json::array rows;
        for (int r = 0; r < 3; ++r) {
            note_bodies_json::array cells;
            // Each cell holds one paragraph, so a table adds 9 blocks. Only the third column is
            // right-aligned; the others carry an explicit null.
            for (int c = 0; c < 3; ++c)
                cells.push_back(note_bodies_json::object{{"type", "tableCell"},
                                             {"attrs", {{"alignment", c == 2 ? note_bodies_json::value("right") : note_bodies_json::value()}}},
                                             {"content", note_bodies_json::array{plainParagraph(3)}}});
            rows.push_back(note_bodies_json::object{{"type", "tableRow"}, {"content", std::move(cells)}});
        }
        return note_bodies_json::object{{"type", "table"}, {"content", std::move(rows)}};
    }

    note_bodies_json::object codeBlock()
    {
        // The running count gives each function its own name. All six lines form one text node
        // with embedded newlines and tabs, so the code counts as a single block.
        std::string code = "int answer" + std::to_string(m_blocks) + "() {\n";
        for (int i = 0; i < 4; ++i) code += "\tauto v" + std::to_string(i) + " = lookup(\"" + words(2) + "\");\n";
        code += "    return 42;\n}";
        return textBlock("codeBlock", note_bodies_json::array{text(std::move(code))}, {{"language", "cpp"}});
    }

    // Every section adds 15 blocks: a heading, 4 marked paragraphs, 6 in bullets, 3 numbered and
    // the code. Each third one adds a quotation, and a table adds 9 more. Section 45 gets both and
    // reaches 25, so kLargestSection must grow with anything added here.
    void addSection(note_bodies_json::array& content, int section)
    {
        content.push_back(textBlock("heading", note_bodies_json::array{text("Section " + std::to_string(section) + " " + words(3))},
                                    {{"level", 2}}));
        for (int i = 0; i < 3; ++i) content.push_back(markedParagraph());

        note_bodies_json::array bullets;
        for (int i = 0; i < 4; ++i) {
            note_bodies_json::array blocks{plainParagraph(4)};
            // The second bullet also holds a nested list of two items, so four bullets give six
            // paragraphs.
            if (i == 1)
                blocks.push_back(list("bulletList", note_bodies_json::array{item({plainParagraph(3)}), item({plainParagraph(3)})}));
            bullets.push_back(item(std::move(blocks)));
        }
        content.push_back(list("bulletList", std::move(bullets)));

        note_bodies_json::array numbered;
        for (int i = 0; i < 3; ++i) numbered.push_back(item({plainParagraph(4)}));
        content.push_back(list("orderedList", std::move(numbered), {{"start", 1}, {"type", nullptr}}));

        content.push_back(codeBlock());
        if (section % 3 == 0)
            content.push_back(note_bodies_json::object{{"type", "blockquote"}, {"content", note_bodies_json::array{plainParagraph(8)}}});
        if (section % 40 == 5) content.push_back(table());
        content.push_back(markedParagraph());
    }

    // The standard fixes the output of mt19937 for a given seed, and the plain remainder keeps the
    // word choice equally repeatable.
    std::mt19937 m_random{20240607};
    int m_blocks = 0;
};

// The texts of every text block in document order, as the baseline inserts them.
// ---- The picture body: twenty 3-megapixel JPEG pictures. ----

// A photograph stand-in: soft gradients and waves with grain, different for every seed.
inline QImage photograph(int width, int height, std::uint32_t seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    std::mt19937 random(seed);
    // Consecutive seeds shift the waves by 0.7 radian, so the pictures differ in shape as well as
    // in grain.
    const double phase = seed * 0.7;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const double fy = double(y) / height;
        for (int x = 0; x < width; ++x) {
            const double fx = double(x) / width;
            const int grain = int(random() % 41) - 20;
            const double wave = 45.0 * std::sin(fx * 11.0 + fy * 5.0 + phase) * std::cos(fy * 8.0 - phase);
            // The clamp is needed here: wave reaches up to 45 and grain up to 20 either way, so
            // red could run from -15 (50 - 45 - 20) to 275 (50 + 160 + 45 + 20) and would spill
            // into other channels when packed.
            const int r = std::clamp(int(50 + 160 * fx + wave) + grain, 0, 255);
            const int g = std::clamp(int(40 + 170 * fy - wave / 2) + grain, 0, 255);
            const int b = std::clamp(int(110 + 90 * (1 - fx) * fy + wave / 3) + grain, 0, 255);
            line[x] = qRgb(r, g, b);
        }
    }
    return image;
}

inline QByteArray jpeg(const QImage& image)
{
    QByteArray bytes;
    // The buffer writes directly into bytes, which therefore has to be declared first and outlive
    // it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPG", 80) || bytes.isEmpty()) abortNoteBodies("cannot encode a JPEG");
    return bytes;
}

// The picture travels inside the document as a data URL. size is the length of the JPEG itself,
// not of its longer base64 text, and width stays null while the original dimensions are given.
inline note_bodies_json::object imageBlock(const QByteArray& bytes, int index, int width, int height)
{
    // Base64 turns every 3 bytes into 4 characters, so this string is about a third longer than
    // the JPEG.
    const std::string src = "data:image/jpeg;base64," + bytes.toBase64().toStdString();
    return note_bodies_json::object{{"type", "clipboardImage"},
                        {"attrs",
                         {{"src", src},
                          {"mimeType", "image/jpeg"},
                          {"size", bytes.size()},
                          {"width", nullptr},
                          {"originalWidth", width},
                          {"originalHeight", height},
                          {"imageId", "bench-picture-" + std::to_string(index)},
                          {"name", "photo-" + std::to_string(index) + ".jpg"},
                          {"linkHref", ""},
                          {"targetNodeId", ""},
                          {"targetAnchorId", ""}}}};
}

struct PictureBody {
    Body body;
    // Sum of the JPEG lengths before base64.
    double encodedBytes = 0;
    // Estimated memory for all pictures at their shown size, at four bytes per pixel.
    double displayPixelBytes = 0;
};

// Expects a positive display width. The limit affects only the displayPixelBytes estimate; the
// pictures are always encoded at full size.
inline PictureBody makePictureBody(int maxDisplayWidth)
{
    PictureBody out;
    note_bodies_json::array content;
    for (int i = 0; i < kPictures; ++i) {
        // A separate seed per picture gives each its own bytes, so one decoded picture cannot
        // serve for the others.
        const QByteArray bytes = jpeg(photograph(kPictureWidth, kPictureHeight, 1000 + i));
        out.encodedBytes += bytes.size();
        const int shownWidth = std::min(kPictureWidth, maxDisplayWidth);
        // Keeps the aspect ratio, rounded to whole pixels. With a limit of 800 the height is 1500
        // x 800 / 2000 = 600, which adds 4 x 800 x 600 = 1,920,000 bytes; a limit of 2000 or more
        // leaves the size alone.
        const int shownHeight = int(std::lround(double(kPictureHeight) * shownWidth / kPictureWidth));
        out.displayPixelBytes += 4.0 * shownWidth * shownHeight;
        content.push_back(note_bodies_json::object{
            {"type", "paragraph"},
            {"content", note_bodies_json::array{note_bodies_json::object{{"type", "text"}, {"text", "Photo " + std::to_string(i)}}}}});
        content.push_back(imageBlock(bytes, i, kPictureWidth, kPictureHeight));
    }
    // An empty paragraph follows the last picture, so 41 top-level blocks go into normalization:
    // 20 captions, 20 pictures and this one.
    content.push_back(note_bodies_json::object{{"type", "paragraph"}});
    out.body = makeBody(normalizeBody(note_bodies_json::object{{"type", "doc"}, {"content", std::move(content)}}));
    return out;
}


} // namespace nivora::bench
