// The print preview of a 10,000-node project: from the command to the laid-out page (the page
// loaded, then its layout read back), and the PDF of it (printToPdf until the bytes are there).
// Baselines from the same run: the page text's own rendering (projectToHtml) and an empty page
// loaded the same way, so the figures compare across machines.

#include "bench/project_generator.h"
#include "ui/export/printable_page.h"
#include "ui/export/widgets/preview/page_view.h"
#include "ui/export/widgets/preview/print_preview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWebEnginePage>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace nivora;

namespace {

constexpr int kNodes = 10000;
// The baselines are quick and repeated; a page of 10,000 nodes takes the engine long enough that
// one run is the figure.
constexpr int kBaselineRuns = 5;
constexpr qint64 kPatienceMs = 5 * 60 * 1000;
constexpr std::size_t kPdfNodes = 1000;
constexpr int kShallowDepth = 4;

// The same nodes and bodies with no node deeper than `depth` (deeper ones move up to their
// ancestor at that depth). The generated tree nests hundreds of levels deep, and nested sections
// add their indents up, so its page grows narrow and very tall: the shallow page is what a large
// outline usually looks like.
Project shallow(Project project, int depth)
{
    std::map<std::string, const OutlineNode*> byId;
    for (const OutlineNode& node : project.nodes) byId[node.id] = &node;
    std::map<std::string, std::optional<std::string>> parentAt;
    for (const OutlineNode& node : project.nodes) {
        std::vector<std::string> chain;
        for (std::optional<std::string> up = node.parentId; up; up = byId.at(*up)->parentId) chain.push_back(*up);
        // chain: parent, grandparent, ..., top level
        if (static_cast<int>(chain.size()) > depth) parentAt[node.id] = chain[chain.size() - depth];
    }
    std::map<std::string, std::int64_t> nextOrder;
    for (OutlineNode& node : project.nodes) {
        if (auto moved = parentAt.find(node.id); moved != parentAt.end()) node.parentId = moved->second;
        node.orderIndex = nextOrder[node.parentId.value_or(std::string())]++;
    }
    return project;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs the event loop until `done` is set; false when the engine takes longer than any user would wait.
bool spinUntil(const bool& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < kPatienceMs) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done;
}

// Seconds from showing the page to its layout read back from the engine.
double showUntilLaidOut(PrintPreview& preview, const QString& html, double* height = nullptr)
{
    bool loaded = false;
    bool laidOut = false;
    PageView* view = preview.pageView();
    const auto connection = QObject::connect(view, &QWebEngineView::loadFinished, view, [&](bool) {
        loaded = true;
        view->page()->runJavaScript(QStringLiteral("document.documentElement.scrollHeight"),
                                    [&](const QVariant& value) {
                                        if (height) *height = value.toDouble();
                                        laidOut = true;
                                    });
    });
    QElapsedTimer clock;
    clock.start();
    preview.showPage(QStringLiteral("bench"), html, QStringLiteral("bench.pdf"));
    const bool ok = spinUntil(laidOut);
    const double seconds = clock.nsecsElapsed() / 1e9;
    QObject::disconnect(connection);
    if (!ok || !loaded) std::printf("  (the page did not finish loading)\n");
    return seconds;
}

// Seconds until the engine hands over the page's PDF.
double pdfOf(PrintPreview& preview, qsizetype* bytes)
{
    bool done = false;
    QElapsedTimer clock;
    clock.start();
    preview.pageView()->page()->printToPdf([&](const QByteArray& pdf) {
        *bytes = pdf.size();
        done = true;
    });
    if (!spinUntil(done)) std::printf("  (no PDF within the patience)\n");
    return clock.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QWidget host;
    host.resize(1280, 800);
    host.show();
    PrintPreview preview(&host, {});

    const Project generated = bench::generateProject(kNodes, 42);
    const Project flat = shallow(generated, kShallowDepth);
    std::vector<double> render, empty;
    const QString emptyPage = QStringLiteral("<!doctype html><html><head><title>x</title></head><body></body></html>");
    // A first load starts the engine; it is not measured.
    showUntilLaidOut(preview, emptyPage);
    std::string html;
    for (int run = 0; run < kBaselineRuns; ++run) {
        QElapsedTimer clock;
        clock.start();
        html = projectToHtml(flat);
        render.push_back(clock.nsecsElapsed() / 1e9);
        empty.push_back(showUntilLaidOut(preview, emptyPage));
    }
    const double base = median(render);
    const double emptyLoad = median(empty);
    std::printf("preview_bench (%d nodes; baselines: medians of %d runs; pages: one run each, at most %lld s)\n",
                kNodes, kBaselineRuns, kPatienceMs / 1000);
    std::printf("  %-44s %10.1f ms  (baseline)\n", "projectToHtml (tree at most 4 deep)", base * 1000);
    std::printf("  %-44s %10.1f ms  (baseline)\n", "empty page loaded and laid out", emptyLoad * 1000);
    std::fflush(stdout);

    const auto measure = [&](const char* what, const Project& project, bool withPdf) {
        const std::string page = projectToHtml(project);
        double height = 0;
        const double shown = showUntilLaidOut(preview, QString::fromStdString(page), &height);
        std::printf("  %s: page %.1f MB, %.0f px tall\n", what, page.size() / 1048576.0, height);
        std::printf("    %-42s %10.1f ms  %8.1fx projectToHtml  %8.1fx empty page\n", "preview loaded and laid out",
                    shown * 1000, shown / base, shown / emptyLoad);
        std::fflush(stdout);
        if (!withPdf) return;
        qsizetype pdfBytes = 0;
        const double pdf = pdfOf(preview, &pdfBytes);
        std::printf("    PDF: %.1f MB\n", pdfBytes / 1048576.0);
        std::printf("    %-42s %10.1f ms  %8.1fx projectToHtml  %8.1fx empty page\n", "PDF of the page (printToPdf)",
                    pdf * 1000, pdf / base, pdf / emptyLoad);
        std::fflush(stdout);
    };
    // The PDF of all 10,000 nodes runs to thousands of pages (more than the patience here on a
    // two-core machine); the first 1,000 nodes give a PDF figure too.
    Project first = flat;
    // Parents come before their children, so the first nodes form a tree.
    first.nodes = std::vector<OutlineNode>(flat.nodes.begin(), std::next(flat.nodes.begin(), kPdfNodes));
    measure("first 1,000 nodes, at most 4 deep", first, true);
    measure("tree at most 4 deep", flat, true);
    // Its PDF would run to tens of thousands of one-word-wide pages; the page alone is the figure.
    measure("generated tree (nested hundreds deep)", generated, false);
    return 0;
}
