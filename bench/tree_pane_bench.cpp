// Tree pane benchmark: the real pane over a generated project of 10,000 nodes (one subtree of
// 1,000), each figure from the call to the repainted pane, beside the core operation's own time.

#include "bench/bench_state.h"
#include "bench/bench_support.h"
#include "bench/project_generator.h"

#include "ui/outline/search_text_cache.h"
#include "ui/outline/tree_filter.h"
#include "ui/outline/tree_operations.h"
#include "ui/outline/tree_rows.h"
#include "ui/shell/widgets/tree/tree_pane.h"
#include "ui/shell/workspace_state.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace nivora::bench {
namespace {

// An odd number, so the sorted figures have one in the middle, the eighth.
constexpr int kRuns = 15;

// 9,000 generated nodes and one unlocked top-level node "block" over 999 more; every title
// starts with "項目" so that one keystroke can match every node.
Project benchProject()
{
    Project project = generateProject(9000, 21);
    Project block = generateProject(999, 22);
    OutlineNode root;
    root.id = "block";
    root.title = "ブロック";
    root.orderIndex = 1;
    // Makes room for the block at place 1: top-level nodes at 1, 2 and on move to 2, 3 and on,
    // while the node at 0 stays first. Children keep their index, which counts within their own
    // parent.
    for (OutlineNode& node : project.nodes)
        if (!node.parentId && node.orderIndex >= 1) ++node.orderIndex;
    // Only the nodes without a parent are hung under the block. The deeper ones keep their
    // parents, so the whole generated tree moves below it.
    for (OutlineNode& node : block.nodes)
        if (!node.parentId) node.parentId = root.id;
    project.nodes.push_back(root);
    for (OutlineNode& node : block.nodes) project.nodes.push_back(std::move(node));
    for (OutlineNode& node : project.nodes) {
        node.title = "項目 " + node.title;
        // With every node open, each row counts as shown, and the first toggle of the block is a
        // fold.
        node.collapsed = false;
    }
    // The rename below works on this first node, so it must not be locked.
    project.nodes.front().locked = false;
    return project;
}

// The member order matters: state refers into owner, and window, the parent that deletes the pane,
// is destroyed before the state the pane works on.
struct Rig {
    explicit Rig(Project project) : owner({std::move(project)}), state(owner.state)
    {
        pane = new TreePane(state, &window);
        pane->setPalette(lightPalette());
        window.resize(320, 800);
        pane->resize(320, 800);
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
        // Paints once before any measurement, so the cost of the first frame does not land in the
        // first figure.
        window.repaint();
    }
    // repaint() paints before it returns, whereas update() would only queue the painting, so the
    // time covers the call and the finished drawing.
    double timed(const std::function<void()>& call)
    {
        const auto start = Clock::now();
        call();
        pane->repaint();
        return secondsSince(start);
    }

    BenchState owner;
    WorkspaceState& state;
    QWidget window;
    TreePane* pane = nullptr;
};

double coreTime(const std::function<void()>& call)
{
    const auto start = Clock::now();
    call();
    return secondsSince(start);
}

void printRow(const char* what, double figure, double core, double goal)
{
    std::printf("  %-38s %8.2f ms  (core %7.2f ms)   goal %5.1f ms  %s\n", what, figure * 1000, core * 1000,
                goal * 1000, figure <= goal ? "PASS" : "OVER");
}

// The event carries its text with no key code, which lets a character be typed that no single key
// stands for. sendEvent delivers it before returning, so the event can live on the stack.
void typeInto(QLineEdit* field, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(field, &press);
}

int run(int argc, char** argv)
{
    // Must happen before QApplication is created, since that is when Qt picks its platform plugin.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Rig rig(benchProject());
    WorkspaceState& state = rig.state;
    const std::string first = state.activeProject().nodes.front().id;
    std::printf("tree_pane_bench (%zu nodes, medians of %d runs)\n", state.activeProject().nodes.size(), kRuns);

    std::vector<double> pane, core;
    // Prints the medians of both lists, then empties them for the next operation.
    const auto report = [&](const char* what, double goal) {
        printRow(what, median(pane), median(core), goal);
        pane.clear();
        core.clear();
    };

    for (int i = 0; i < kRuns; ++i) {
        // The run number makes each title new, so every commit changes something.
        const std::string title = "名前 " + std::to_string(i);
        pane.push_back(
            rig.timed([&] { state.commitTreeEdit([&](const Project& p) { return renameNode(p, first, title); }); }));
        core.push_back(coreTime([&] { (void)renameNode(state.activeProject(), first, title); }));
    }
    report("rename", 0.016);

    for (int i = 0; i < kRuns; ++i) {
        pane.push_back(
            rig.timed([&] { state.commitTreeEdit([&](const Project& p) { return addNode(p, std::nullopt); }); }));
        core.push_back(coreTime([&] { (void)addNode(state.activeProject(), std::nullopt); }));
        // Takes the added node back outside the clock, so every run starts from the same number of
        // nodes.
        state.undoTreeEdit();
    }
    report("add", 0.016);

    for (int i = 0; i < kRuns; ++i) {
        pane.push_back(rig.timed(
            [&] { state.updateActiveProject([](const Project& p) { return toggleCollapsed(p, "block"); }); }));
        core.push_back(coreTime([&] { (void)toggleCollapsed(state.activeProject(), "block"); }));
        // Opens the block again untimed, so each timed toggle is a fold and never an unfold.
        state.updateActiveProject([](const Project& p) { return toggleCollapsed(p, "block"); });
    }
    report("fold a 1,000-node subtree", 0.016);

    for (int i = 0; i < kRuns; ++i) {
        // Back and forth between the first and the third top-level place.
        const auto top = childrenOf(state.activeProject().nodes, std::nullopt);
        // The block starts in second place. Even runs put it after the third node and odd runs
        // before the first, so the target is never the block itself and each drop really moves it.
        const std::string target = top[i % 2 == 0 ? 2 : 0].id;
        const DropMode mode = i % 2 == 0 ? DropMode::After : DropMode::Before;
        pane.push_back(rig.timed(
            [&] { state.commitTreeEdit([&](const Project& p) { return dropNode(p, "block", target, mode); }); }));
        core.push_back(coreTime([&] { (void)dropNode(state.activeProject(), "block", target, mode); }));
    }
    report("drop a 1,000-node subtree", 0.016);

    QLineEdit* field = rig.pane->searchField();
    field->setFocus();
    // One cache serves all runs of both queries, so text prepared for a node can be used again.
    SearchTextCache cache("ja");
    for (const auto& [query, label] : {std::pair{QStringLiteral("項"), "filter keystroke matching all"},
                                       std::pair{QStringLiteral("☃"), "filter keystroke matching none"}}) {
        for (int i = 0; i < kRuns; ++i) {
            // Clearing and repainting come before the clock, so each keystroke filters the full
            // tree and not one already filtered.
            field->clear();
            rig.pane->repaint();
            pane.push_back(rig.timed([&] { typeInto(field, query); }));
            core.push_back(coreTime([&] {
                const QString filter = treeFilterText(query.toStdString());
                (void)filteredTreeRows(state.activeProject(), [&](const OutlineNode& node) {
                    return nodeMatchesFilter(node, filter, &cache);
                });
            }));
        }
        report(label, 0.030);
    }
    // The scrolling below needs all the rows back after the query that matched none.
    field->clear();

    QScrollBar* bar = rig.pane->rowsView()->verticalScrollBar();
    for (int i = 0; i < kRuns; ++i) {
        pane.push_back(rig.timed([&] { bar->setValue(bar->value() + bar->pageStep()); }));
        // Scrolling has no core operation; the zeros only give the median something to work on.
        core.push_back(0);
    }
    report("scroll one page", 0.008);
    return 0;
}

} // namespace
} // namespace nivora::bench

int main(int argc, char** argv)
{
    return nivora::bench::run(argc, argv);
}
