// Window benchmark: the window program against a bare Qt window, and the window's answers on a
// generated project of 10,000 nodes with about 10 MB of note text. Every figure is set against
// a baseline measured in this run.
//
//   window_bench                      the whole table
//   window_bench --peak FILE window   (internal) loads FILE, shows it in the window, prints peak KiB
//   window_bench --peak FILE core     (internal) loads FILE only, prints peak KiB

#include "bench/bench_state.h"
#include "bench/bench_support.h"
#include "bench/project_generator.h"

#include "host/outline_file_commands.h"
#include "ui/outline/global_search.h"
#include "ui/outline/search_text_cache.h"
#include "ui/shell/widgets/tree/tree_pane.h"
#include "ui/shell/color_scheme_source.h"
#include "ui/shell/file_workflows.h"
#include "ui/shell/widgets/window/window_view.h"
#include "ui/shell/workspace_state.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace nivora::bench {
namespace {

// Each of the two projects shown in the window has this many nodes.
constexpr std::size_t kNodes = 10000;
// Process starts are measured this many times; the quicker keystrokes and tab switches get twice
// as many runs, 14.
constexpr int kRuns = 7;

// The memory figures need fresh processes of this same program, and this is the path they are
// started from.
std::string selfPath(const char* argv0)
{
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(argv0) : exe.string();
}

// Seconds from starting a command until it ends, which for both programs measured here is
// their first painted frame.
double runToExit(const std::string& command)
{
    const auto start = Clock::now();
    // std::system waits for the command to end. The time includes starting the shell, but it does
    // so for both programs alike.
    const int status = std::system(command.c_str());
    const double seconds = secondsSince(start);
    // A program that failed gives no usable time, so the benchmark stops instead of mixing the
    // figure into a median.
    if (status != 0) {
        std::fprintf(stderr, "window_bench: '%s' failed (%d)\n", command.c_str(), status);
        std::exit(2);
    }
    return seconds;
}

// A fixed answer keeps the drawing the same whatever the desktop's own setting is.
class LightScheme : public ColorSchemeSource {
public:
    bool prefersDark() const override { return false; }
};

// Answers each offer as if the user had cancelled, so no dialog waits for input during a
// measurement.
class NoDownloads : public DownloadOffer {
public:
    DownloadOutcome offerDownload(const QString&, const QByteArray&, const QString&) override
    {
        return DownloadOutcome::Cancelled;
    }
};

// The window's parts over a host that never answers: nothing is written anywhere.
struct BenchWindow {
    explicit BenchWindow(std::vector<Project> projects)
        : owner(std::move(projects)),
          host([](std::string, boost::json::value, HostAnswerHandler) {}),
          flows(owner.state,
                FileWorkflowServices{host, owner.dialogs, owner.store, timers, downloads,
                                     [] { return QDateTime::currentDateTime(); }, owner.localisation.translator(),
                                     [this] { return owner.localisation.activeLanguage(); },
                                     [] { return std::string("id"); }, []() -> Result<void> { return {}; }},
                0),
          state(owner.state)
    {
        view = new WindowView({state, flows, host, owner.dialogs, scheme, QLocale::system()}, &window);
        // Hands the view over to the window, which deletes it; view remains as a plain pointer for
        // access.
        window.setCentralWidget(view);
        window.resize(1280, 800);
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
        // Draws the first frame before any caller starts a clock or reads the memory.
        window.repaint();
    }

    BenchState owner;
    NoDownloads downloads;
    LightScheme scheme;
    QtTimers timers;
    HostApi host;
    FileWorkflows flows;
    WorkspaceState& state;
    QMainWindow window;
    WindowView* view = nullptr;
};

// Both modes create the QApplication and load the file, so the difference between their figures
// comes from the window. Standard output carries one number, which peakOf reads.
int peak(int argc, char** argv, const std::string& file, bool withWindow)
{
    QApplication app(argc, argv);
    ScratchFolder scratch;
    BenchPlatform platform(scratch.path());
    KeyCache cache;
    const HostContext context = benchContext(platform, cache);
    Result<Project> project = loadNvx(context, file, std::nullopt);
    if (!project) {
        std::fprintf(stderr, "load failed: %s\n", project.error().c_str());
        return 1;
    }
    if (withWindow) {
        BenchWindow window({std::move(*project)});
        // The constructor has shown and painted the window by now, so the peak includes its first
        // frame.
        std::printf("%ld\n", peakResidentKiB());
        return 0;
    }
    std::printf("%ld\n", peakResidentKiB());
    return 0;
}

// Returns -1 when the command cannot be started or prints no number. The pipe is closed in either
// case if it was opened.
long peakOf(const std::string& command)
{
    FILE* pipe = popen(command.c_str(), "r");
    long kib = -1;
    if (!pipe || std::fscanf(pipe, "%ld", &kib) != 1) kib = -1;
    if (pipe) pclose(pipe);
    return kib;
}

// Times come in seconds and print as milliseconds; the ratio needs a goal above zero. 60 ms
// against a goal of 120 ms prints 0.50 and PASS.
void printRow(const char* what, double figure, const char* goalText, double goal)
{
    std::printf("  %-44s %9.1f ms   goal %-24s %9.1f ms   %5.2f  %s\n", what, figure * 1000, goalText, goal * 1000,
                figure / goal, figure <= goal ? "PASS" : "OVER");
}

int runAll(int argc, char** argv)
{
    const std::string self = selfPath(argv[0]);
    const bool headless = qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    if (headless) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The same choice goes in front of the commands as a shell assignment, so the measured
    // programs draw on the same platform as this process. With a display or a platform already set
    // it stays empty.
    const std::string platformEnv = headless ? "QT_QPA_PLATFORM=offscreen " : "";

    // (a) Start to first frame: the program on a fresh data folder (the starter workspace)
    // against a bare QMainWindow with a tree and a text view.
    std::vector<double> program, bare;
    for (int run = 0; run < kRuns; ++run) {
        // A new folder for each run, used for data and configuration, so no start profits from
        // files an earlier one left behind.
        ScratchFolder scratch;
        const std::string env = platformEnv + "NIVORA_EXIT_AFTER_FIRST_FRAME=1 NIVORA_OUTLINE_DATA_DIR='"
            + scratch.path().string() + "' XDG_CONFIG_HOME='" + scratch.path().string() + "' ";
        program.push_back(runToExit(env + "'" + NIVORA_OUTLINE_BINARY + "'"));
        // The two programs take turns, so a slow spell of the machine falls on both and not on one
        // side of the ratio.
        bare.push_back(runToExit(platformEnv + "'" + NIVORA_BARE_WINDOW_BINARY + "'"));
    }
    std::printf("window_bench (medians of %d runs; ratio = figure / goal)\n", kRuns);
    printRow("start to first frame (starter workspace)", median(program), "2 x bare Qt window", 2 * median(bare));
    std::printf("  %-44s %9.1f ms\n", "  bare QMainWindow + QTreeView + QTextEdit", median(bare) * 1000);

    // (b) and (c): two generated projects of 10,000 nodes in one window.
    QApplication app(argc, argv);
    Project first = generateProject(kNodes, 11);
    Project second = generateProject(kNodes, 12);
    // Copied before first is moved into the window. The core search and the saved file in (d) work
    // on this copy.
    const Project searched = first;
    BenchWindow window({std::move(first), std::move(second)});
    QLineEdit* field = window.view->treePane()->searchField();
    field->setFocus();

    std::vector<double> keystrokes, coreSearch;
    const QString letters = QStringLiteral("aeiounst");
    for (int run = 0; run < kRuns * 2; ++run) {
        // The reset is painted before the clock starts, so each figure covers one letter typed
        // into an empty field.
        field->clear();
        window.window.repaint();
        const auto start = Clock::now();
        // The letters repeat after eight runs: run 0 types a, run 7 types t and run 8 types a
        // again.
        QTest::keyClick(field, letters.at(run % letters.size()).toLatin1());
        window.window.repaint();
        keystrokes.push_back(secondsSince(start));

        // The cache is new for each run, so the first search fills it untimed and only the second,
        // with the same letter, is measured.
        SearchTextCache cache("ja");
        (void)globalSearch(searched, std::string(1, letters.at(run % letters.size()).toLatin1()), "ja", &cache);
        const auto coreStart = Clock::now();
        (void)globalSearch(searched, std::string(1, letters.at(run % letters.size()).toLatin1()), "ja", &cache);
        coreSearch.push_back(secondsSince(coreStart));
    }
    field->clear();
    printRow("global-search keystroke until repainted", median(keystrokes), "30 ms", 0.030);
    std::printf("  %-44s %9.1f ms\n", "  core globalSearch alone (warm cache)", median(coreSearch) * 1000);

    std::vector<double> switches;
    for (int run = 0; run < kRuns * 2; ++run) {
        const std::string target = window.state.workspace().projects[static_cast<std::size_t>(run % 2)].id;
        const auto start = Clock::now();
        // Activating the tab already shown would measure nothing. If project 0 is active in run 0,
        // project 1 is chosen instead; run 1 then finds 1 active and goes to 0, so each run makes
        // a real switch whichever tab was active at first.
        window.state.activateProject(target == window.state.activeProject().id
                                         ? window.state.workspace().projects[static_cast<std::size_t>((run + 1) % 2)].id
                                         : target);
        window.window.repaint();
        switches.push_back(secondsSince(start));
    }
    printRow("switching tabs (10,000 nodes each) repainted", median(switches), "50 ms", 0.050);

    // (d) Peak memory of the window with the project open, each in a fresh process.
    ScratchFolder scratch;
    BenchPlatform platform(scratch.path());
    KeyCache cache;
    const std::string file = scratch.file("ten-thousand.nvx");
    // Saved here only to give both child processes the same file; the memory this process uses is
    // in neither figure.
    if (!saveNvx(benchContext(platform, cache), file, searched, std::nullopt)) {
        std::fprintf(stderr, "window_bench: saving the project failed\n");
        return 2;
    }
    const long core = peakOf(platformEnv + "'" + self + "' --peak '" + file + "' core");
    const long withWindow = peakOf(platformEnv + "'" + self + "' --peak '" + file + "' window");
    const auto fileKiB = static_cast<long>(std::filesystem::file_size(file) / 1024);
    std::printf("  %-44s %9ld KiB   (file %ld KiB)\n", "peak memory, load only", core, fileKiB);
    // peakOf gives -1 after a failure, so the ratio is worked out only for a positive load figure
    // and is 0.00 otherwise. A load of 30,000 KiB and a window of 45,000 KiB give 1.50.
    std::printf("  %-44s %9ld KiB   %5.2f x the load\n", "peak memory, load and window shown", withWindow,
                core > 0 ? static_cast<double>(withWindow) / static_cast<double>(core) : 0.0);
    return 0;
}

} // namespace
} // namespace nivora::bench

int main(int argc, char** argv)
{
    // The child mode is checked first, since it takes arguments the normal run rejects. Any last
    // word other than "window" means loading only.
    if (argc == 4 && std::string_view(argv[1]) == "--peak")
        return nivora::bench::peak(argc, argv, argv[2], std::string_view(argv[3]) == "window");
    if (argc != 1) {
        std::fprintf(stderr, "usage: %s\n", argv[0]);
        return 2;
    }
    return nivora::bench::runAll(argc, argv);
}
