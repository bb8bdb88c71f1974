// The note pane on long notes, through the real widget with its layout and painting (each
// figure ends with the pane grabbed, which lays out and paints what is on screen). Baseline,
// measured in the same run on the same body:
//   E  the engine's open of the body plus one layout of its whole document at the pane's width
// Goals: selecting the 1 MB note until painted <= 1.5 E (its absolute time printed too); a
// 10 KB note <= 16 ms; a typed character in the 1 MB note until repainted, with its report,
// <= 16 ms; highlighting a query with about 1,000 matches in the 1 MB note <= 30 ms; the
// spelling marks of the visible page after opening the 1 MB note <= 16 ms; peak memory of the
// twenty-picture note opened and scrolled through <= the engine's own figure + 20 % (each in a
// fresh process: note_pane_bench --picture-peak engine|pane FILE).

#include "bench/bench_state.h"
#include "bench/bench_support.h"
#include "bench/note_bodies.h"
#include "ui/editor/editor_engine.h"
#include "ui/editor/editor_search.h"
#include "ui/editor/spelling/hunspell_spell_checker.h"
#include "ui/editor/widgets/note_body_view.h"
#include "ui/editor/commands/editor_paste.h"
#include "ui/editor/widgets/note_search_bar.h"
#include "ui/editor/widgets/spelling/spelling_marks.h"
#include "ui/look/palette.h"
#include "ui/model/node_factory.h"
#include "ui/shell/widgets/note/note_pane.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using namespace nivora;
using namespace nivora::bench;

namespace {

constexpr int kRuns = 7;
constexpr QSize kHost(1100, 800);

double ms(double seconds)
{
    return seconds * 1000.0;
}

void printRow(const char* what, double figure, const char* formula, double goal)
{
    std::printf("  %-46s %9.2f ms   goal %-10s %9.2f ms   %5.2f  %s\n", what, ms(figure), formula, ms(goal),
                figure / goal, figure <= goal ? "PASS" : "OVER");
}

OutlineNode nodeOf(const std::string& id, Body body)
{
    OutlineNode node = createNode(id);
    node.id = id;
    node.body = std::move(body);
    return node;
}

// A 10 KB note: a heading and plain paragraphs.
Body smallBody()
{
    boost::json::array content;
    content.push_back(boost::json::object{
        {"type", "heading"},
        {"attrs", {{"level", 1}}},
        {"content", boost::json::array{boost::json::object{{"type", "text"}, {"text", "Meeting notes"}}}}});
    std::string line;
    for (int i = 0; i < 12; ++i) line += "the outline keeps every note of the project close at hand ";
    for (int i = 0; i < 14; ++i)
        content.push_back(boost::json::object{
            {"type", "paragraph"},
            {"content", boost::json::array{boost::json::object{{"type", "text"}, {"text", line}}}}});
    return makeBody(normalizeBody(boost::json::object{{"type", "doc"}, {"content", std::move(content)}}));
}

// The window's note column: a host of the pane's size, the pane built for the selected node.
struct PaneHost {
    explicit PaneHost(std::vector<OutlineNode> nodes)
        : owner([&] {
              Project project = createBlankProject("bench");
              project.id = "p";
              project.selectedId = nodes.front().id;
              project.nodes = NodeList(std::move(nodes));
              return std::vector<Project>{std::move(project)};
          }())
    {
        host.resize(kHost);
        layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        host.show();
        (void)QTest::qWaitForWindowExposed(&host);
    }

    // Builds the pane for the node and paints it; the seconds it took.
    double select(const std::string& id)
    {
        pane.reset();
        QCoreApplication::processEvents();
        const auto start = Clock::now();
        owner.state.selectNode(id);
        pane = std::make_unique<NotePane>(owner.state, id, &host);
        pane->setPalette(lightPalette());
        layout->addWidget(pane.get());
        pane->show();
        (void)host.grab();
        return secondsSince(start);
    }

    BenchState owner;
    QWidget host;
    QVBoxLayout* layout = nullptr;
    std::unique_ptr<NotePane> pane;
};

// The engine's open and one whole layout at the pane's text width.
double engineBaseline(const Body& body, qreal textWidth)
{
    EditorEngine engine;
    const auto start = Clock::now();
    if (!engine.open(body, false)) abortNoteBodies("engine open failed");
    engine.setShown(true);
    engine.document().setTextWidth(textWidth);
    (void)engine.document().documentLayout()->documentSize();
    return secondsSince(start);
}

// A word of the long body occurring closest to 1,000 times (case-insensitive), and its count.
std::pair<QString, int> thousandMatchQuery(const QTextDocument& document)
{
    const QString text = document.toPlainText();
    std::pair<QString, int> best{QString(), 0};
    for (const char* candidate : {"outline", "note", "project", "table", "value", "render", "search", "node", "export",
                                  "cache", "layout", "editor", "paragraph", "会話", "ログ", "設計", "改善"}) {
        const QString word = QString::fromUtf8(candidate);
        const int count = int(text.count(word, Qt::CaseInsensitive));
        if (std::abs(count - 1000) < std::abs(best.second - 1000)) best = {word, count};
    }
    return best;
}

// The fresh process: what opening the picture note adds, by the engine alone (loaded and laid
// out, every picture drawn once) or by the pane (shown and scrolled through to the end).
int picturePeak(const std::string& mode, const std::string& file)
{
    QFile in(QString::fromStdString(file));
    if (!in.open(QIODevice::ReadOnly)) abortNoteBodies("cannot read " + file);
    Body body;
    {
        const QByteArray text = in.readAll();
        auto parsed = parseBodyJson(std::string_view(text.constData(), std::size_t(text.size())));
        if (!parsed) abortNoteBodies(parsed.error());
        body = makeBody(std::move(*parsed));
    }
    PaneHost host({nodeOf("small", smallBody()), nodeOf("pictures", body)});
    // Fonts, plugins and the JPEG reader are loaded once per program, not per note.
    (void)host.select("small");
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = statusKiB("VmRSS:");
    if (mode == "engine") {
        EditorEngine engine;
        if (!engine.open(body, false)) abortNoteBodies("engine open failed");
        engine.setShown(true);
        engine.document().setTextWidth(host.host.width() - 100);
        (void)engine.document().documentLayout()->documentSize();
        for (QTextBlock block = engine.document().begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat())
                    (void)engine.document().resource(QTextDocument::ImageResource,
                                                     QUrl(it.fragment().charFormat().toImageFormat().name()));
    } else {
        (void)host.select("pictures");
        QScrollBar* bar = host.pane->body()->verticalScrollBar();
        for (int value = 0; value <= bar->maximum(); value += std::max(1, bar->pageStep())) {
            bar->setValue(value);
            (void)host.host.grab();
        }
    }
    std::printf("%ld %ld\n", before, statusKiB("VmHWM:"));
    return 0;
}

long peakIncrease(const std::string& self, const std::string& mode, const std::string& file)
{
    FILE* pipe = popen(("'" + self + "' --picture-peak " + mode + " '" + file + "'").c_str(), "r");
    long before = -1, after = -1;
    const int read = pipe ? std::fscanf(pipe, "%ld %ld", &before, &after) : 0;
    if (!pipe || pclose(pipe) != 0 || read != 2) abortNoteBodies("the measuring process failed");
    return after - before;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 4 && std::string(argv[1]) == "--picture-peak") return picturePeak(argv[2], argv[3]);

    const Body longBody = makeBody(LongBody().build());
    const Body small = smallBody();
    PaneHost host({nodeOf("small", small), nodeOf("long", longBody), nodeOf("other", smallBody())});
    std::printf("note_pane_bench (medians of %d runs; ratio = figure / goal)\n", kRuns);
    std::printf("  1 MB note: %zu bytes of JSON; 10 KB note: %zu bytes\n", boost::json::serialize(*longBody).size(),
                boost::json::serialize(*small).size());

    // Selecting the 1 MB note, and its baseline at the width the pane gives its text.
    (void)host.select("long");
    const qreal textWidth = host.pane->body()->textAreaWidth();
    std::vector<double> selectLong, baseline, selectSmall;
    for (int run = 0; run < kRuns; ++run) {
        selectLong.push_back(host.select("long"));
        baseline.push_back(engineBaseline(longBody, textWidth));
        selectSmall.push_back(host.select("small"));
    }
    const double e = median(baseline);
    printRow("select the 1 MB note until painted", median(selectLong), "1.5 x E", 1.5 * e);
    std::printf("  %-46s %9.2f ms\n", "  E: engine open + one whole layout", ms(e));
    printRow("select a 10 KB note until painted", median(selectSmall), "16 ms", 0.016);

    // A typed character in the middle of the 1 MB note, until repainted, with its report.
    (void)host.select("long");
    NoteBodyView* body = host.pane->body();
    int reports = 0;
    QObject::connect(&host.owner.state, &WorkspaceState::noteChanged, [&] { ++reports; });
    body->setFocus();
    QTextCursor middle(body->document());
    middle.setPosition(body->document()->characterCount() / 2);
    body->setTextCursor(middle);
    body->ensureCursorVisible();
    (void)host.host.grab();
    // The load's own turn ends first: what it set off is not an edit.
    QCoreApplication::processEvents();
    std::vector<double> typed;
    for (int run = 0; run < kRuns * 2; ++run) {
        const int before = reports;
        const auto start = Clock::now();
        QTest::keyClick(body, 'x');
        body->viewport()->repaint();
        typed.push_back(secondsSince(start));
        if (reports != before + 1) abortNoteBodies("a typed character was not reported");
    }
    printRow("typed character + report, repainted", median(typed), "16 ms", 0.016);

    // Search highlighting of about 1,000 matches.
    (void)host.select("long");
    const auto [query, count] = thousandMatchQuery(*host.pane->body()->document());
    std::vector<double> highlight;
    for (int run = 0; run < kRuns; ++run) {
        QLineEdit* field = host.pane->searchBar()->field();
        field->clear();
        QCoreApplication::processEvents();
        const auto start = Clock::now();
        field->setText(query);
        host.pane->body()->viewport()->repaint();
        highlight.push_back(secondsSince(start));
    }
    std::printf("  query \"%s\": %d matches in the text, %d found by the note's search\n", query.toUtf8().constData(),
                count, host.pane->searchBar()->search().count());
    printRow("search highlights (about 1,000 matches)", median(highlight), "30 ms", 0.030);

    // Spelling of the visible page right after opening the 1 MB note.
    const std::unique_ptr<SpellChecker> checker = makeSpellChecker(QStringLiteral("en"));
    std::vector<double> spelling;
    for (int run = 0; run < kRuns; ++run) {
        (void)host.select("long");
        SpellingMarks* marks = host.pane->body()->spelling();
        marks->setChecker(checker.get());
        const auto start = Clock::now();
        marks->refreshNow();
        spelling.push_back(secondsSince(start));
        if (run == 0) {
            const auto again = Clock::now();
            marks->refreshNow();
            std::printf("  %-46s %9.2f ms   (%d marks; no goal)\n", "  the same page again, words known",
                        ms(secondsSince(again)), int(marks->selections().size()));
        }
    }
    printRow("spelling marks of the visible page", median(spelling), "16 ms", 0.016);

    // Large HTML pastes up to the limit: converted off the interface thread, then inserted in
    // one step on it.
    for (const std::size_t megabytes : {1, 2}) {
        std::string html;
        for (int i = 0; html.size() + 200 < std::min<std::size_t>(megabytes * 1'000'000, kPasteLimitBytes); ++i)
            html += "<div class=\"message\"><p>Answer " + std::to_string(i)
                    + " with <b>bold</b> and <code>code</code> in a longer sentence of the reply.</p>"
                      "<ul><li>first point</li><li>second <i>point</i></li></ul></div>";
        const PastedText clipboard{html, "Answer\nwith lines"};
        const auto convertStart = Clock::now();
        const PreparedPaste prepared = preparePaste(clipboard);
        const double convert = secondsSince(convertStart);
        (void)host.select("other");
        const auto insertStart = Clock::now();
        host.pane->body()->insertPrepared(prepared, std::nullopt);
        host.pane->body()->viewport()->repaint();
        const double insert = secondsSince(insertStart);
        std::printf("  %2zu MB HTML paste: converted %s in %6.0f ms; inserted on the interface thread in %6.0f ms\n",
                    megabytes, convertsInBackground(clipboard) ? "in the background" : "ON THE INTERFACE THREAD",
                    ms(convert), ms(insert));
    }

    // The twenty-picture note: peak memory, pane against engine, each in a fresh process.
    ScratchFolder scratch;
    const PictureBody pictures = makePictureBody(NoteDocument().maxDisplayWidth());
    const std::string file = scratch.file("pictures.json");
    {
        std::ofstream out(file, std::ios::binary);
        out << boost::json::serialize(*pictures.body);
    }
    std::error_code error;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
    const long engineKiB = peakIncrease(self, "engine", file);
    const long paneKiB = peakIncrease(self, "pane", file);
    std::printf("  %-46s %9.1f MB   goal %-10s %9.1f MB   %5.2f  %s\n", "twenty-picture note shown and scrolled, peak",
                paneKiB / 1024.0, "1.2 x eng.", 1.2 * engineKiB / 1024.0, paneKiB / (1.2 * engineKiB),
                paneKiB <= 1.2 * engineKiB ? "PASS" : "OVER");
    std::printf("  %-46s %9.1f MB   (%.1f MB of JPEG)\n", "  the engine alone, laid out and drawn once", engineKiB / 1024.0,
                pictures.encodedBytes / 1048576.0);
    return 0;
}
