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
#include <vector>

using namespace nivora;

namespace {

constexpr int kNodes = 10000;
constexpr int kRuns = 3;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs the event loop until `done` is set (or a minute passes); false on time-out.
bool spinUntil(const bool& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done;
}

// Seconds from showing the page to its layout read back from the engine.
double showUntilLaidOut(PrintPreview& preview, const QString& html)
{
    bool loaded = false;
    bool laidOut = false;
    PageView* view = preview.pageView();
    const auto connection = QObject::connect(view, &QWebEngineView::loadFinished, view, [&](bool) {
        loaded = true;
        view->page()->runJavaScript(QStringLiteral("document.documentElement.scrollHeight"),
                                    [&](const QVariant&) { laidOut = true; });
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
    spinUntil(done);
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

    const Project project = bench::generateProject(kNodes, 42);
    std::vector<double> render, empty, shown, pdf;
    std::string html;
    qsizetype pdfBytes = 0;
    const QString emptyPage = QStringLiteral("<!doctype html><html><head><title>x</title></head><body></body></html>");
    // A first load starts the engine; it is not measured.
    showUntilLaidOut(preview, emptyPage);
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer clock;
        clock.start();
        html = projectToHtml(project);
        render.push_back(clock.nsecsElapsed() / 1e9);
        empty.push_back(showUntilLaidOut(preview, emptyPage));
        shown.push_back(showUntilLaidOut(preview, QString::fromStdString(html)));
        pdf.push_back(pdfOf(preview, &pdfBytes));
    }

    const double base = median(render);
    const double emptyLoad = median(empty);
    std::printf("preview_bench (%d nodes, page %.1f MB, PDF %.1f MB, medians of %d runs)\n", kNodes,
                html.size() / 1048576.0, pdfBytes / 1048576.0, kRuns);
    std::printf("  %-34s %9.1f ms  (baseline)\n", "projectToHtml", base * 1000);
    std::printf("  %-34s %9.1f ms  (baseline)\n", "empty page loaded and laid out", emptyLoad * 1000);
    std::printf("  %-34s %9.1f ms  %7.1fx projectToHtml  %7.1fx empty page\n", "preview loaded and laid out",
                median(shown) * 1000, median(shown) / base, median(shown) / emptyLoad);
    std::printf("  %-34s %9.1f ms  %7.1fx projectToHtml  %7.1fx empty page\n", "PDF of the page (printToPdf)",
                median(pdf) * 1000, median(pdf) / base, median(pdf) / emptyLoad);
    return 0;
}
