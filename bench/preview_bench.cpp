// The print preview of a 10,000-node project: from the command to the laid-out page (the page
// loaded, then its layout read back), the PDF of it as "save as PDF" makes it, and the memory
// the page takes on its way to the engine. Baselines from the same run: the page text's own
// rendering (projectToHtml) and an empty page loaded the same way, so the figures compare
// across machines.
//
// `preview_bench --deep` also lays out the generated tree as it is, over a hundred levels deep.

#include "bench/bench_support.h"
#include "bench/project_generator.h"
#include "ui/export/print_preview_page.h"
#include "ui/export/printable_page.h"
#include "ui/export/widgets/preview/page_view.h"
#include "ui/export/widgets/preview/print_preview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>
#include <QWebEnginePage>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <malloc.h>
#include <unistd.h>

using namespace nivora;

namespace {

constexpr int kNodes = 10000;
constexpr std::uint64_t kSeed = 42;
// The page indents each level by up to 72 px more, nested sections adding up: at depth 5 an A4
// sheet still has about 270 px of text width, at depth 7 less than 100. The generated tree goes
// on for over a hundred levels, which no page can show; the figures use the tree cut at depth 4.
constexpr std::size_t kMaxDepth = 4;
constexpr int kBaselineRuns = 5;
constexpr qint64 kPatienceMs = 10 * 60 * 1000;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs the event loop, sleeping between events, until `done` holds; false when the engine takes
// longer than any user would wait. (Polling in a loop would take a core from the engine.)
bool waitUntil(const bool& done)
{
    if (done) return true;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done) loop.quit();
    });
    check.start(10);
    QTimer::singleShot(kPatienceMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done;
}

void printDepths(const char* what, const Project& project)
{
    std::map<std::string, std::size_t> depthOf;
    std::vector<std::size_t> depths;
    for (const OutlineNode& node : project.nodes) {
        const std::size_t depth = node.parentId ? depthOf.at(*node.parentId) + 1 : 0;
        depthOf[node.id] = depth;
        depths.push_back(depth);
    }
    std::sort(depths.begin(), depths.end());
    const auto at = [&](double share) { return depths[std::min(depths.size() - 1, std::size_t(share * depths.size()))]; };
    const auto deeperThan = [&](std::size_t d) {
        return 100.0 * (depths.end() - std::upper_bound(depths.begin(), depths.end(), d)) / depths.size();
    };
    std::printf("  %-30s depth median %zu, 90%% %zu, max %zu; deeper than 4: %.0f%%, than 8: %.0f%%\n", what, at(0.5),
                at(0.9), depths.back(), deeperThan(4), deeperThan(8));
}

struct Shown {
    double handedOver = 0; // the command returned
    double laidOut = 0;    // the page's layout read back from the engine
    double height = 0;
};

// Shows the page in the preview; `handedOver` runs as soon as the preview has it.
Shown show(PrintPreview& preview, std::string html, const std::function<void()>& handedOver = {})
{
    Shown shown;
    bool laidOut = false;
    PageView* view = preview.pageView();
    const auto connection = QObject::connect(view, &PageView::pageLoaded, view, [&](bool) {
        view->page()->runJavaScript(QStringLiteral("document.documentElement.scrollHeight"), [&](const QVariant& value) {
            shown.height = value.toDouble();
            laidOut = true;
        });
    });
    QElapsedTimer clock;
    clock.start();
    preview.showPage(QStringLiteral("bench"), std::move(html), QStringLiteral("bench.pdf"));
    shown.handedOver = clock.nsecsElapsed() / 1e9;
    if (handedOver) handedOver();
    if (!waitUntil(laidOut)) std::printf("  (the page was not laid out within %lld s)\n", kPatienceMs / 1000);
    shown.laidOut = clock.nsecsElapsed() / 1e9;
    QObject::disconnect(connection);
    return shown;
}

// The PDF of the page shown, as its "save as PDF" button makes it; seconds until it is offered.
double savePdf(PrintPreview& preview)
{
    bool done = false;
    const auto connection = QObject::connect(&preview, &PrintPreview::outputFinished, [&](bool) { done = true; });
    QElapsedTimer clock;
    clock.start();
    preview.savePdfButton()->click();
    if (!waitUntil(done)) std::printf("  (no PDF within %lld s)\n", kPatienceMs / 1000);
    QObject::disconnect(connection);
    return clock.nsecsElapsed() / 1e9;
}

int pdfPages(const QByteArray& pdf)
{
    int pages = 0;
    for (qsizetype at = pdf.indexOf("/Type /Page"); at >= 0; at = pdf.indexOf("/Type /Page", at + 1))
        if (pdf.mid(at + 11, 1) != "s") ++pages;
    return pages;
}

// CPU seconds of this process and the engine's processes below it (Linux): on a shared machine
// the time a step waits for a core shows in its clock time, not here.
double cpuSeconds()
{
    std::map<long, std::pair<long, double>> processes; // pid: parent, CPU seconds
    const double tick = sysconf(_SC_CLK_TCK);
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text;
        std::getline(stat, text);
        const std::size_t end = text.rfind(')');
        if (end == std::string::npos) continue;
        std::istringstream fields(text.substr(end + 2));
        std::string field;
        std::vector<std::string> values;
        while (fields >> field) values.push_back(field);
        if (values.size() < 13) continue;
        processes[std::stol(name)] = {std::stol(values[1]), (std::stod(values[11]) + std::stod(values[12])) / tick};
    }
    const auto below = [&](long pid) {
        for (long up = pid; up > 1; up = processes.count(up) ? processes[up].first : 0)
            if (up == getpid()) return true;
        return false;
    };
    double total = 0;
    for (const auto& [pid, process] : processes)
        if (below(pid)) total += process.second;
    return total;
}

// The process's peak resident memory is measured from here (Linux).
void restartPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool deep = app.arguments().contains(QStringLiteral("--deep"));
    QWidget host;
    host.resize(1280, 800);
    host.show();
    QByteArray pdf;
    PrintPreviewServices services;
    services.offerPdf = [&pdf](const QString&, const QByteArray& bytes) { pdf = bytes; };
    PrintPreview preview(&host, services);

    const Project project = bench::generateProject(kNodes, kSeed, 0, kMaxDepth);
    const Project generated = bench::generateProject(kNodes, kSeed);

    // A first load starts the engine; it is not measured.
    const std::string emptyPage = "<!doctype html><html><head><title>x</title></head><body></body></html>";
    show(preview, emptyPage);
    std::vector<double> render, empty;
    std::size_t pageBytes = 0;
    for (int run = 0; run < kBaselineRuns; ++run) {
        QElapsedTimer clock;
        clock.start();
        pageBytes = projectToHtml(project).size();
        render.push_back(clock.nsecsElapsed() / 1e9);
        empty.push_back(show(preview, emptyPage).laidOut);
    }
    const double base = median(render);
    const double emptyLoad = median(empty);
    const auto ratios = [&](const char* what, double seconds) {
        std::printf("  %-36s %10.1f ms  %7.1fx projectToHtml  %7.1fx empty page\n", what, seconds * 1000,
                    seconds / base, seconds / emptyLoad);
        std::fflush(stdout);
    };

    std::printf("preview_bench (%d nodes, tree cut at depth %zu; baselines: medians of %d runs; one run each after)\n",
                kNodes, kMaxDepth, kBaselineRuns);
    printDepths("generated tree:", generated);
    printDepths("tree used:", project);
    std::printf("  %-36s %10.1f ms  (baseline)\n", "projectToHtml", base * 1000);
    std::printf("  %-36s %10.1f ms  (baseline)\n", "empty page loaded and laid out", emptyLoad * 1000);

    // The command as the program gives it: the page built and handed to the preview. Nothing of
    // the engine runs until it returns, so the peaks are the page's own. Freed memory goes back to
    // the system first, so that the page's pages show in the peak.
    malloc_trim(0);
    long resident = bench::statusKiB("VmRSS:");
    restartPeak();
    QElapsedTimer command;
    command.start();
    PrintPreviewPage page = printPreviewPage(project, ExportScope::Whole);
    const double built = command.nsecsElapsed() / 1e9;
    const double buildPeakMiB = (bench::statusKiB("VmHWM:") - resident) / 1024.0;
    resident = bench::statusKiB("VmRSS:");
    restartPeak();
    const double cpuBeforePage = cpuSeconds();
    double handOverPeakMiB = 0;
    const Shown shown = show(preview, std::move(page.html),
                             [&] { handOverPeakMiB = (bench::statusKiB("VmHWM:") - resident) / 1024.0; });

    const double pageMiB = pageBytes / 1048576.0;
    std::printf("  page: %.1f MB, %.0f px tall\n", pageMiB, shown.height);
    std::printf("  %-36s %10.1f MB  %7.2fx the page\n", "peak building the page", buildPeakMiB, buildPeakMiB / pageMiB);
    std::printf("  %-36s %10.1f MB  %7.2fx the page\n", "added handing it to the preview", handOverPeakMiB,
                handOverPeakMiB / pageMiB);
    ratios("command (page built, handed over)", built + shown.handedOver);
    ratios("command until the page is laid out", built + shown.laidOut);

    const double cpuPage = cpuSeconds() - cpuBeforePage;
    std::printf("  %-36s %10.1f s of CPU, all processes\n", "", cpuPage);
    const double cpuBeforePdf = cpuSeconds();
    const double pdfSeconds = savePdf(preview);
    const double cpuPdf = cpuSeconds() - cpuBeforePdf;
    const int pages = pdfPages(pdf);
    std::printf("  PDF: %.1f MB, %d pages, %.1f ms a page\n", pdf.size() / 1048576.0, pages,
                pages ? pdfSeconds * 1000 / pages : 0.0);
    ratios("PDF of the page (save as PDF)", pdfSeconds);
    std::printf("  %-36s %10.1f s of CPU, all processes\n", "", cpuPdf);

    if (deep) {
        const Shown whole = show(preview, projectToHtml(generated));
        std::printf("  generated tree as it is: %.0f px tall (the engine lays out at most 33,554,432 px)\n", whole.height);
        ratios("page handed over until laid out", whole.laidOut);
    }
    return 0;
}
