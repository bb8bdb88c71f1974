// The note editor's engine on long notes, against baselines measured in the same run on the
// same data:
//   B  a QTextDocument built with layout off and undo off by plain insertBlock + insertText of
//      the same block texts (the least any loader has to do)
//   S  boost::json::serialize of the same body (the least any change report costs)
// Goals: open of the 1 MB body <= 1.5 B; one typed character with its change report <= 2 S and
// <= 16 ms; peak memory of the picture body loaded and laid out <= 2 x the pictures' encoded
// bytes + their display-sized pixels (measured in a fresh process: editor_bench --image-peak FILE).
// Undo, Enter in a long list, the note totals, typing and undo in a laid-out document (as the
// widget keeps it) and typing into the picture body are shown without goals.

#include "bench/bench_support.h"
#include "ui/body/body_document.h"
#include "ui/editor/commands/editor_commands.h"
#include "ui/editor/editor_engine.h"
#include "ui/editor/editor_loader.h"
#include "ui/editor/editor_serializer.h"
#include "ui/editor/note_document.h"
#include "ui/body/note_totals.h"

#include <boost/json.hpp>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h> // mallinfo2: this benchmark runs on Linux
#include <random>
#include <string>
#include <vector>

using namespace nivora;
using namespace nivora::bench;
namespace json = boost::json;

namespace {

constexpr int kRuns = 7;
constexpr int kBlocks = 5000;
constexpr int kLongListItems = 500;
constexpr int kPictures = 20;
constexpr int kPictureWidth = 2000;
constexpr int kPictureHeight = 1500;

[[noreturn]] void abortBench(const std::string& what)
{
    std::fprintf(stderr, "editor_bench: %s\n", what.c_str());
    std::exit(2);
}

double ms(double seconds)
{
    return seconds * 1000.0;
}

// The median of several runs: each run returns the seconds of its own timed part, so that
// setting up and restoring stay outside the figure.
template <class Run>
double medianOf(int runs, Run run)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) times.push_back(run(i));
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void printRow(const char* operation, double figure, const char* formula, double goal, const std::string& note = {})
{
    std::printf("  %-34s %9.2f ms   goal %-12s %9.2f ms   %5.2f  %s  %s\n", operation, ms(figure), formula, ms(goal),
                figure / goal, figure <= goal ? "PASS" : "OVER", note.c_str());
}

void printInfo(const char* operation, double figure, const char* against, double baseline)
{
    std::printf("  %-34s %9.2f ms   = %5.2f x %s (no goal)\n", operation, ms(figure), figure / baseline, against);
}

// ---- The long body: 5,000 blocks, about 1 MB of JSON. ----

class LongBody {
public:
    json::value build()
    {
        json::array content;
        // Whole sections while one more fits, then plain paragraphs up to the exact count.
        for (int section = 0; m_blocks + kLargestSection <= kBlocks; ++section) {
            if (section == 150) content.push_back(longList());
            addSection(content, section);
        }
        while (m_blocks < kBlocks) content.push_back(plainParagraph(8));
        return normalizeBody(json::object{{"type", "doc"}, {"content", std::move(content)}});
    }

private:
    // Heading, 3 + 1 paragraphs, 6 list blocks, 3 numbered, code, quotation, a 3 x 3 table.
    static constexpr int kLargestSection = 25;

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

    static json::object text(std::string value, json::array marks = {})
    {
        json::object out{{"type", "text"}, {"text", std::move(value)}};
        if (!marks.empty()) out["marks"] = std::move(marks);
        return out;
    }
    static json::object mark(const char* type) { return json::object{{"type", type}}; }

    json::object textBlock(const char* type, json::array inlines, json::object attrs = {})
    {
        ++m_blocks;
        json::object out{{"type", type}};
        if (!attrs.empty()) out["attrs"] = std::move(attrs);
        if (!inlines.empty()) out["content"] = std::move(inlines);
        return out;
    }

    json::object plainParagraph(int count) { return textBlock("paragraph", json::array{text(words(count))}); }

    // Every mark kind occurs; each paragraph carries two of them between plain runs.
    json::object markedParagraph()
    {
        json::array inlines{text(words(5) + " ")};
        if (m_blocks % 2 == 0) {
            inlines.push_back(text(words(2), json::array{mark("bold")}));
            inlines.push_back(text(" " + words(4) + " "));
            inlines.push_back(text("value_" + std::to_string(m_random() % 1000), json::array{mark("code")}));
        } else {
            inlines.push_back(text(words(2), json::array{mark("italic"), mark("underline")}));
            inlines.push_back(text(" " + words(4) + " "));
            inlines.push_back(text(
                words(2),
                json::array{json::object{{"type", "externalLink"},
                                         {"attrs", {{"href", "https://example.com/" + std::to_string(m_blocks)}}}}}));
        }
        inlines.push_back(text(" " + words(4) + "."));
        return textBlock("paragraph", std::move(inlines));
    }

    json::object item(json::array blocks)
    {
        return json::object{{"type", "listItem"}, {"attrs", {{"taskStatus", nullptr}}}, {"content", std::move(blocks)}};
    }

    json::object list(const char* type, json::array items, json::object attrs = {})
    {
        json::object out{{"type", type}};
        if (!attrs.empty()) out["attrs"] = std::move(attrs);
        out["content"] = std::move(items);
        return out;
    }

    json::object longList()
    {
        json::array items;
        for (int i = 0; i < kLongListItems; ++i)
            items.push_back(
                item({textBlock("paragraph", json::array{text("Item " + std::to_string(i) + ": " + words(3))})}));
        return list("bulletList", std::move(items));
    }

    json::object table()
    {
        json::array rows;
        for (int r = 0; r < 3; ++r) {
            json::array cells;
            for (int c = 0; c < 3; ++c)
                cells.push_back(json::object{{"type", "tableCell"},
                                             {"attrs", {{"alignment", c == 2 ? json::value("right") : json::value()}}},
                                             {"content", json::array{plainParagraph(3)}}});
            rows.push_back(json::object{{"type", "tableRow"}, {"content", std::move(cells)}});
        }
        return json::object{{"type", "table"}, {"content", std::move(rows)}};
    }

    json::object codeBlock()
    {
        std::string code = "int answer" + std::to_string(m_blocks) + "() {\n";
        for (int i = 0; i < 4; ++i) code += "\tauto v" + std::to_string(i) + " = lookup(\"" + words(2) + "\");\n";
        code += "    return 42;\n}";
        return textBlock("codeBlock", json::array{text(std::move(code))}, {{"language", "cpp"}});
    }

    void addSection(json::array& content, int section)
    {
        content.push_back(textBlock("heading", json::array{text("Section " + std::to_string(section) + " " + words(3))},
                                    {{"level", 2}}));
        for (int i = 0; i < 3; ++i) content.push_back(markedParagraph());

        json::array bullets;
        for (int i = 0; i < 4; ++i) {
            json::array blocks{plainParagraph(4)};
            if (i == 1)
                blocks.push_back(list("bulletList", json::array{item({plainParagraph(3)}), item({plainParagraph(3)})}));
            bullets.push_back(item(std::move(blocks)));
        }
        content.push_back(list("bulletList", std::move(bullets)));

        json::array numbered;
        for (int i = 0; i < 3; ++i) numbered.push_back(item({plainParagraph(4)}));
        content.push_back(list("orderedList", std::move(numbered), {{"start", 1}, {"type", nullptr}}));

        content.push_back(codeBlock());
        if (section % 3 == 0)
            content.push_back(json::object{{"type", "blockquote"}, {"content", json::array{plainParagraph(8)}}});
        if (section % 40 == 5) content.push_back(table());
        content.push_back(markedParagraph());
    }

    std::mt19937 m_random{20240607};
    int m_blocks = 0;
};

// The texts of every text block in document order, as the baseline inserts them.
void collectBlockTexts(const json::value& element, std::vector<std::string>& out)
{
    const json::object& object = element.as_object();
    const json::string& type = object.at("type").as_string();
    const json::value* content = object.if_contains("content");
    if (type == "paragraph" || type == "heading" || type == "codeBlock") {
        std::string text;
        if (content)
            for (const json::value& child : content->as_array())
                if (const json::value* piece = child.as_object().if_contains("text")) text += piece->as_string();
        out.push_back(std::move(text));
        return;
    }
    if (content)
        for (const json::value& child : content->as_array()) collectBlockTexts(child, out);
}

double baselineLoad(const std::vector<std::string>& texts)
{
    QTextDocument document;
    const auto start = Clock::now();
    document.setUndoRedoEnabled(false);
    document.setLayoutEnabled(false);
    QTextCursor cursor(&document);
    bool first = true;
    for (const std::string& text : texts) {
        if (!first) cursor.insertBlock();
        first = false;
        // Line feeds stay inside their block, as the editor keeps them.
        cursor.insertText(QString::fromStdString(text).replace(QChar(u'\n'), QChar::LineSeparator));
    }
    document.setLayoutEnabled(true);
    return secondsSince(start);
}

// A clock that moves a second per reading: every change is an undo step of its own.
EditorEngine::Clock steppingClock()
{
    auto now = std::make_shared<qint64>(0);
    return [now] { return *now += 1000; };
}

// Bytes the program holds on its heap now.
std::size_t allocatedBytes()
{
    return mallinfo2().uordblks;
}

// Opened and settled: the loading flag is cleared on the next turn of the event loop.
void openOrAbort(EditorEngine& engine, const Body& body)
{
    if (auto opened = engine.open(body, false); !opened) abortBench("body not loadable: " + opened.error());
    QCoreApplication::processEvents();
    if (engine.isLoading()) abortBench("the engine is still loading after the event loop turned");
}

int positionOfBlock(const QTextDocument& document, const QString& prefix)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (block.text().startsWith(prefix)) return block.position() + block.length() - 1;
    abortBench("no block starts with " + prefix.toStdString());
}

// Caret inside the text block nearest the middle of the document.
int middlePosition(const QTextDocument& document)
{
    for (QTextBlock block = document.findBlock(document.characterCount() / 2); block.isValid(); block = block.next())
        if (block.length() > 20) return block.position() + block.length() / 2;
    abortBench("no text block after the middle of the document");
}

void benchLongBody()
{
    const Body body = makeBody(LongBody().build());
    if (auto loadable = checkBodyLoadable(*body); !loadable) abortBench("generated body refused: " + loadable.error());
    std::vector<std::string> texts;
    collectBlockTexts(*body, texts);
    const std::string serialized = json::serialize(*body);
    {
        EditorEngine probe;
        openOrAbort(probe, body);
        std::printf("\n1 MB body: %zu bytes of JSON, %zu text blocks (%d in the document), a %d-item list\n",
                    serialized.size(), texts.size(), probe.document().blockCount(), kLongListItems);
    }

    const double load = medianOf(kRuns, [&](int) { return baselineLoad(texts); });
    std::size_t sink = 0;
    const double serialize = medianOf(kRuns, [&](int) {
        const auto start = Clock::now();
        sink += json::serialize(*body).size();
        return secondsSince(start);
    });
    std::printf("  baseline B (plain insertBlock + insertText, layout and undo off): %.2f ms\n", ms(load));
    std::printf("  baseline S (boost::json::serialize of the body): %.2f ms\n", ms(serialize));

    const double open = medianOf(kRuns, [&](int) {
        EditorEngine engine;
        const auto start = Clock::now();
        const Result<void> opened = engine.open(body, false);
        const double seconds = secondsSince(start);
        if (!opened) abortBench(opened.error());
        return seconds;
    });
    printRow("open (load)", open, "1.5 x B", 1.5 * load);

    EditorEngine engine(steppingClock());
    openOrAbort(engine, body);
    int reports = 0;
    Body reported;
    engine.onChange = [&](const Body& changed) {
        ++reports;
        reported = changed;
    };
    // Each timed change must reach the owner: a run without a report measured nothing.
    auto expectReport = [&](int before, const char* what) {
        if (reports != before + 1 || !reported) abortBench(std::string(what) + " was not reported");
    };

    const int middle = middlePosition(engine.document());
    const double typed = medianOf(kRuns, [&](int) {
        engine.setSelection(middle, middle);
        const int before = reports;
        const auto start = Clock::now();
        engine.typeText(QStringLiteral("x"));
        const double seconds = secondsSince(start);
        expectReport(before, "typed character");
        return seconds;
    });
    // Both goals hold: twice the serialisation and one frame at 60 Hz.
    const double typedGoal = std::min(2 * serialize, 0.016);
    printRow("typed character + report", typed, 2 * serialize <= 0.016 ? "2 x S" : "16 ms", typedGoal,
             "(goals 2 x S and 16 ms)");

    const double undo = medianOf(kRuns, [&](int) {
        engine.setSelection(middle, middle);
        engine.typeText(QStringLiteral("y"));
        const int before = reports;
        const auto start = Clock::now();
        const bool undone = engine.undo();
        const double seconds = secondsSince(start);
        if (!undone) abortBench("nothing to undo");
        expectReport(before, "undo");
        return seconds;
    });
    printInfo("undo of a typed character", undo, "B", load);

    // The widget keeps the document laid out: its relayout comes on top of the engine's work.
    {
        EditorEngine shown(steppingClock());
        shown.setShown(true);
        shown.document().setTextWidth(800);
        (void)shown.document().documentLayout();
        openOrAbort(shown, body);
        (void)shown.document().documentLayout()->documentSize();
        int shownReports = 0;
        shown.onChange = [&](const Body&) { ++shownReports; };
        auto timed = [&](const char* what, auto change) {
            const int before = shownReports;
            const auto start = Clock::now();
            change();
            (void)shown.document().documentLayout()->documentSize();
            const double seconds = secondsSince(start);
            if (shownReports != before + 1) abortBench(std::string(what) + " in a laid-out document was not reported");
            return seconds;
        };
        const double laidOutTyped = medianOf(kRuns, [&](int) {
            shown.setSelection(middle, middle);
            return timed("typed character", [&] { shown.typeText(QStringLiteral("x")); });
        });
        printInfo("typed character, laid out", laidOutTyped, "S", serialize);
        const double laidOutUndo = medianOf(kRuns, [&](int) {
            shown.setSelection(middle, middle);
            shown.typeText(QStringLiteral("y"));
            return timed("undo", [&] {
                if (!shown.undo()) abortBench("nothing to undo");
            });
        });
        printInfo("undo, laid out", laidOutUndo, "B", load);
    }

    const int itemEnd = positionOfBlock(engine.document(), QStringLiteral("Item %1:").arg(kLongListItems / 2));
    const Command enterKey = enter();
    const int blocksBefore = engine.document().blockCount();
    const double split = medianOf(kRuns, [&](int) {
        engine.setSelection(itemEnd, itemEnd);
        const int before = reports;
        const auto start = Clock::now();
        const bool applied = engine.run(enterKey);
        const double seconds = secondsSince(start);
        if (!applied || engine.document().blockCount() != blocksBefore + 1) abortBench("Enter made no new list item");
        expectReport(before, "Enter");
        if (!engine.undo()) abortBench("Enter not undone");
        return seconds;
    });
    printInfo("Enter in a 500-item list + report", split, "S", serialize);

    const Body currentBody = engine.currentBody();
    const json::value& current = *currentBody;
    NoteTotals totals;
    const double counted = medianOf(kRuns, [&](int) {
        const auto start = Clock::now();
        totals = noteTotals(current);
        return secondsSince(start);
    });
    printInfo("note totals", counted, "S", serialize);
    std::printf("  (totals: %d characters, %d lines; %zu bytes serialised)\n", totals.characters, totals.lines,
                sink / kRuns);

    // What the history holds: 100 typed characters, each an undo step of its own.
    {
        EditorEngine typing(steppingClock());
        openOrAbort(typing, body);
        const std::size_t before = allocatedBytes();
        for (int i = 0; i < 100; ++i) {
            typing.setSelection(middle, middle);
            typing.typeText(QStringLiteral("h"));
        }
        const std::size_t after = allocatedBytes();
        std::printf("  %-34s %9.1f MB   (no goal; the body is %.1f MB of JSON)\n", "history of 100 typing steps",
                    (after - before) / 1048576.0, serialized.size() / 1048576.0);
    }
}

// ---- The picture body: twenty 3-megapixel JPEG pictures. ----

// A photograph stand-in: soft gradients and waves with grain, different for every seed.
QImage photograph(int width, int height, std::uint32_t seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    std::mt19937 random(seed);
    const double phase = seed * 0.7;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const double fy = double(y) / height;
        for (int x = 0; x < width; ++x) {
            const double fx = double(x) / width;
            const int grain = int(random() % 41) - 20;
            const double wave = 45.0 * std::sin(fx * 11.0 + fy * 5.0 + phase) * std::cos(fy * 8.0 - phase);
            const int r = std::clamp(int(50 + 160 * fx + wave) + grain, 0, 255);
            const int g = std::clamp(int(40 + 170 * fy - wave / 2) + grain, 0, 255);
            const int b = std::clamp(int(110 + 90 * (1 - fx) * fy + wave / 3) + grain, 0, 255);
            line[x] = qRgb(r, g, b);
        }
    }
    return image;
}

QByteArray jpeg(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPG", 80) || bytes.isEmpty()) abortBench("cannot encode a JPEG");
    return bytes;
}

json::object imageBlock(const QByteArray& bytes, int index, int width, int height)
{
    const std::string src = "data:image/jpeg;base64," + bytes.toBase64().toStdString();
    return json::object{{"type", "clipboardImage"},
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
    double encodedBytes = 0;
    double displayPixelBytes = 0;
};

PictureBody makePictureBody(int maxDisplayWidth)
{
    PictureBody out;
    json::array content;
    for (int i = 0; i < kPictures; ++i) {
        const QByteArray bytes = jpeg(photograph(kPictureWidth, kPictureHeight, 1000 + i));
        out.encodedBytes += bytes.size();
        const int shownWidth = std::min(kPictureWidth, maxDisplayWidth);
        const int shownHeight = int(std::lround(double(kPictureHeight) * shownWidth / kPictureWidth));
        out.displayPixelBytes += 4.0 * shownWidth * shownHeight;
        content.push_back(json::object{
            {"type", "paragraph"},
            {"content", json::array{json::object{{"type", "text"}, {"text", "Photo " + std::to_string(i)}}}}});
        content.push_back(imageBlock(bytes, i, kPictureWidth, kPictureHeight));
    }
    content.push_back(json::object{{"type", "paragraph"}});
    out.body = makeBody(normalizeBody(json::object{{"type", "doc"}, {"content", std::move(content)}}));
    return out;
}

std::vector<QString> pictureNames(const QTextDocument& document)
{
    std::vector<QString> names;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                names.push_back(it.fragment().charFormat().toImageFormat().name());
    return names;
}

// Lays the document out and asks for every picture as drawing would; returns how many came
// back decoded no wider than the display width.
int layOutAndDecode(NoteDocument& document)
{
    document.setTextWidth(document.maxDisplayWidth() + 100);
    (void)document.documentLayout()->documentSize();
    int decoded = 0;
    for (const QString& name : pictureNames(document)) {
        const QImage image = document.resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
        if (!image.isNull() && image.width() <= document.maxDisplayWidth()) ++decoded;
    }
    return decoded;
}

long statusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = field;
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
    return -1;
}

// Linux resets the peak resident size when "5" is written to clear_refs.
bool resetPeak()
{
    std::ofstream refs("/proc/self/clear_refs");
    refs << "5";
    refs.flush();
    return bool(refs);
}

std::string selfPath()
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).string();
}

// The fresh process: reads the body as a project would hold it, then measures only what the
// engine adds by loading it and laying it out. Prints: before-KiB after-KiB decoded peak-reset.
int imagePeak(const std::string& file)
{
    {
        // Fonts, the platform plugin and the JPEG reader are loaded once per program, not per note.
        EditorEngine warm;
        warm.setShown(true);
        const Body small = makeBody(normalizeBody(json::object{
            {"type", "doc"},
            {"content",
             json::array{imageBlock(jpeg(photograph(64, 48, 1)), 0, 64, 48), json::object{{"type", "paragraph"}}}}}));
        openOrAbort(warm, small);
        if (layOutAndDecode(warm.document()) != 1) abortBench("warm-up picture not decoded");
    }
    QFile in(QString::fromStdString(file));
    if (!in.open(QIODevice::ReadOnly)) abortBench("cannot read " + file);
    Body body;
    {
        const QByteArray text = in.readAll();
        auto parsed = parseBodyJson(std::string_view(text.constData(), std::size_t(text.size())));
        if (!parsed) abortBench(parsed.error());
        body = makeBody(std::move(*parsed));
    }
    const bool reset = resetPeak();
    const long before = statusKiB("VmRSS:");

    EditorEngine engine;
    engine.setShown(true);
    openOrAbort(engine, body);
    const int decoded = layOutAndDecode(engine.document());

    const long after = statusKiB("VmHWM:");
    std::printf("%ld %ld %d %d\n", before, after, decoded, reset ? 1 : 0);
    return 0;
}

void benchPictureBody(const ScratchFolder& scratch)
{
    const int maxDisplayWidth = NoteDocument().maxDisplayWidth();
    const PictureBody pictures = makePictureBody(maxDisplayWidth);
    const std::string file = scratch.file("pictures.json");
    {
        std::ofstream out(file, std::ios::binary);
        out << json::serialize(*pictures.body);
        if (!out) abortBench("cannot write " + file);
    }
    std::printf("\nPicture body: %d JPEG pictures of %d x %d at quality 80, %.1f MB encoded (%.1f MB as JSON)\n",
                kPictures, kPictureWidth, kPictureHeight, pictures.encodedBytes / 1048576.0,
                std::filesystem::file_size(file) / 1048576.0);

    const double open = medianOf(3, [&](int) {
        EditorEngine engine;
        const auto start = Clock::now();
        const Result<void> opened = engine.open(pictures.body, false);
        const double seconds = secondsSince(start);
        if (!opened) abortBench(opened.error());
        return seconds;
    });
    std::printf("  %-34s %9.2f ms   (no goal; pictures are decoded when first drawn)\n", "open (load)", ms(open));
    const double decode = medianOf(3, [&](int) {
        EditorEngine engine;
        engine.setShown(true);
        openOrAbort(engine, pictures.body);
        const auto start = Clock::now();
        const int decoded = layOutAndDecode(engine.document());
        const double seconds = secondsSince(start);
        if (decoded != kPictures) abortBench("only " + std::to_string(decoded) + " pictures decoded");
        return seconds;
    });
    std::printf("  %-34s %9.2f ms   (no goal)\n", "layout + decode at display size", ms(decode));

    {
        // The report carries the pictures' data, shared with the elements the keystroke did not touch.
        EditorEngine engine(steppingClock());
        openOrAbort(engine, pictures.body);
        int reports = 0;
        engine.onChange = [&](const Body& changed) {
            if (changed) ++reports;
        };
        const double typed = medianOf(kRuns, [&](int run) {
            engine.setSelection(3, 3);
            const auto start = Clock::now();
            engine.typeText(QStringLiteral("x"));
            const double seconds = secondsSince(start);
            if (reports != run + 1) abortBench("typed character in the picture body was not reported");
            return seconds;
        });
        std::printf("  %-34s %9.2f ms   (no goal)\n", "typed character + report", ms(typed));
    }

    FILE* pipe = popen(("'" + selfPath() + "' --image-peak '" + file + "'").c_str(), "r");
    long before = -1, after = -1;
    int decoded = 0, reset = 0;
    const int read = pipe ? std::fscanf(pipe, "%ld %ld %d %d", &before, &after, &decoded, &reset) : 0;
    if (!pipe || pclose(pipe) != 0 || read != 4) {
        std::printf("  peak memory: the measuring process failed\n");
        return;
    }
    const double goal = 2 * pictures.encodedBytes + pictures.displayPixelBytes;
    const double increase = (after - before) * 1024.0;
    std::printf("  %-34s %9.1f MB   goal %-22s %9.1f MB   %5.2f  %s  %d of %d decoded%s\n", "load + layout peak memory",
                increase / 1048576.0, "2 x encoded + pixels", goal / 1048576.0, increase / goal,
                increase <= goal ? "PASS" : "OVER", decoded, kPictures,
                reset ? "" : " (peak not reset: earlier peaks may count)");
    std::printf("  (encoded %.1f MB, display-sized pixels %.1f MB at width <= %d)\n", pictures.encodedBytes / 1048576.0,
                pictures.displayPixelBytes / 1048576.0, maxDisplayWidth);
}

} // namespace

int main(int argc, char** argv)
{
    // Text layout and fonts need a QGuiApplication; without a display it runs offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 3 && std::string(argv[1]) == "--image-peak") return imagePeak(argv[2]);

    std::printf("Note editor benchmark (median of several runs; ratio = figure / goal)\n");
    benchLongBody();
    ScratchFolder scratch;
    benchPictureBody(scratch);
    return 0;
}
