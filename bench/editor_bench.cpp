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
#include "bench/note_bodies.h"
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
