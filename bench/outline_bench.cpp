// Outline operations on a generated project of 10,000 nodes with 10 MB of body text:
// global search keystrokes, a committed rename, a drop of a 1,000-node subtree. Every figure is
// printed next to a baseline measured in this run: a plain case-insensitive scan of the same
// texts (QString::contains with Qt::CaseInsensitive over the extracted search texts).
// A keystroke is the search plus the snippets of the rows a results panel shows at once.

#include "ui/model/node_factory.h"
#include "ui/model/tree_history.h"
#include "ui/outline/body_text.h"
#include "ui/outline/global_search.h"
#include "ui/outline/search_text_cache.h"
#include "ui/outline/tree_operations.h"

#include <boost/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace nivora;

namespace {

// Together with the next constant this fixes the project at 10 x 1000 = 10,000 nodes, numbers that
// the labels printed in main repeat as text.
constexpr int kTopLevel = 10;
constexpr int kPerTopLevel = 1000; // each top-level subtree: 1 + 999 nodes
constexpr std::size_t kBodyBytes = 1000;
constexpr std::size_t kRowsInView = 40;
volatile std::size_t snippetSink = 0; // keeps the snippets from being optimised away

// Runs the work `repeats` times and returns the median, so a few outliers do not move the figure.
// An even count takes the upper of the two middle values: 20 runs give times[10]. There must be at
// least one repeat, or the index would fall outside the empty vector. State changed by one run is
// seen by the next, which the edit measurements rely on.
double millis(const std::function<void()>& run, int repeats)
{
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2]; // median
}

// Sizes are in UTF-8 bytes and act as a minimum. With 0 the loop never runs and the body is a doc
// with an empty content array.
Body generatedBody(std::mt19937& rng, std::size_t bytes)
{
    static const std::vector<std::string> words = {
        "outline", "search", "node", "tree",     "history", "template", "Project", "ANCHOR", "memo",     "idea",
        "会話",    "ログ",   "仕様", "アイデア", "テスト",  "kettle",   "orbit",   "vector", "Umbrella", "zephyr"};
    boost::json::array paragraphs;
    std::string text;
    std::size_t total = 0;
    while (total < bytes) {
        text += words[rng() % words.size()];
        text += ' ';
        // A paragraph closes at 181 to 193 bytes, since the longest word adds 12 bytes and a
        // space. For 1000 bytes that makes six: five reach at most 965, six at least 1086. Only
        // closed paragraphs count towards the total, so no text is left over.
        if (text.size() > 180) {
            total += text.size();
            paragraphs.push_back(boost::json::object{
                {"type", "paragraph"},
                {"content", boost::json::array{boost::json::object{{"type", "text"}, {"text", text}}}}});
            text.clear();
        }
    }
    return makeBody(boost::json::object{{"type", "doc"}, {"content", std::move(paragraphs)}});
}

// Each top-level node is followed directly by its whole subtree, 1 + 9 x (1 + 110) = 1000 nodes,
// so parents precede their children and index 1000 x t is the node "Top t". main picks its nodes
// by this layout.
Project generatedProject(std::size_t bodyBytes)
{
    std::mt19937 rng(42);
    Project project = createBlankProject("bench");
    // Drops whatever nodes the blank project came with, so that the count is exact and the front
    // node is "Top 0".
    project.nodes.clear();
    for (int t = 0; t < kTopLevel; ++t) {
        OutlineNode top = createNode("Top " + std::to_string(t), std::nullopt, t);
        const std::string topId = top.id;
        top.body = generatedBody(rng, bodyBytes);
        project.nodes.push_back(top);
        // 9 groups of 110 children, 9 more leaves directly under the top: 999 below the top
        for (int g = 0; g < 9; ++g) {
            OutlineNode group = createNode("Group " + std::to_string(g), topId, g);
            group.body = generatedBody(rng, bodyBytes);
            const std::string groupId = group.id;
            project.nodes.push_back(group);
            for (int c = 0; c < 110; ++c) {
                OutlineNode leaf = createNode("Leaf " + std::to_string(c), groupId, c);
                leaf.body = generatedBody(rng, bodyBytes);
                leaf.tags = {"tag" + std::to_string(c % 7)};
                project.nodes.push_back(leaf);
            }
        }
        for (int c = 0; c < kPerTopLevel - 1 - 9 * 111; ++c) {
            OutlineNode leaf = createNode("Extra " + std::to_string(c), topId, 9 + c);
            leaf.body = generatedBody(rng, bodyBytes);
            project.nodes.push_back(leaf);
        }
    }
    project.selectedId = project.nodes.front().id;
    return project;
}

Workspace workspaceWith(const Project& project)
{
    Workspace w;
    w.projects = {project};
    w.activeProjectId = project.id;
    return w;
}

} // namespace

int main()
{
    const Project project = generatedProject(kBodyBytes);
    std::size_t bodyText = 0;
    // Parallel to project.nodes: the same index means the same node in both vectors.
    std::vector<QString> titles, texts;
    for (const OutlineNode& node : project.nodes) {
        // Extraction happens here, outside the timing, so the baseline pays for the scan alone and
        // not for walking the JSON.
        texts.push_back(bodySearchText(node.bodyValue()));
        titles.push_back(QString::fromStdString(node.title));
        bodyText += texts.back().size();
    }
    std::printf("project: %zu nodes, %.1f M UTF-16 units of body text\n\n", project.nodes.size(), bodyText / 1e6);

    // Counts matching nodes, not occurrences. A title hit skips the body and a body search stops
    // at its first match, so frequent queries scan fast while one without a match reads every
    // text.
    const auto scan = [&](const QString& query) {
        int hits = 0;
        for (std::size_t i = 0; i < texts.size(); ++i)
            hits += titles[i].contains(query, Qt::CaseInsensitive) || texts[i].contains(query, Qt::CaseInsensitive);
        return hits;
    };

    std::printf("%-34s %10s %10s %8s\n", "global search", "ms", "scan ms", "ratio");
    SearchTextCache cache("en");
    // One run only: a second would find the cache already filled and no longer measure the first
    // search.
    const double cold = millis([&] { globalSearch(project, "o", "en", &cache); }, 1);
    const double coldScan = millis([&] { scan("o"); }, 3);
    std::printf("%-34s %10.2f %10.2f %8.2f\n", "first search (fills the cache)", cold, coldScan, cold / coldScan);
    // Returns the full hit count, but builds snippets for at most 40 hits, so a query matching
    // thousands of nodes pays only for the rows in view.
    const auto keystroke = [&](const char* query) {
        const std::vector<SearchHit> hits = globalSearch(project, query, "en", &cache);
        std::size_t snippetBytes = 0;
        for (std::size_t i = 0; i < std::min(hits.size(), kRowsInView); ++i)
            snippetBytes += hitSnippet(hits[i], &cache).size();
        snippetSink = snippetBytes;
        return hits.size();
    };
    // From frequent to absent: "o" occurs in many words and in the Top and Group titles, "ide"
    // comes from "idea", and no word or title contains "qqzx", which forces the scan through all
    // the text.
    for (const char* query : {"o", "ide", "qqzx"}) {
        std::size_t hits = 0;
        const double warm = millis([&] { hits = keystroke(query); }, 7);
        const double base = millis([&] { scan(QString(query)); }, 7);
        const std::string label = std::string("keystroke \"") + query + "\" (" + std::to_string(hits) + " hits)";
        std::printf("%-34s %10.2f %10.2f %8.2f\n", label.c_str(), warm, base, warm / base);
    }
    // Times the search alone, without the snippets that the keystroke rows include.
    const double uncached = millis([&] { globalSearch(project, "ide", "en"); }, 3);
    const double uncachedBase = millis([&] { scan("ide"); }, 3);
    std::printf("%-34s %10.2f %10.2f %8.2f\n", "\"ide\" without a cache", uncached, uncachedBase,
                uncached / uncachedBase);

    std::printf("\n%-34s %10s %10s %8s\n", "tree edits", "ms", "scan ms", "ratio");
    // A query without a match makes the scan read everything, which gives one steady baseline for
    // all the edit rows below.
    const double scanBase = millis([&] { scan("qqzx"); }, 5);
    // What a snapshot would cost if it copied the node records (bodies shared); snapshots share
    // the records instead, so this is for comparison only.
    const double copy = millis([&] { std::vector<OutlineNode> nodes(project.nodes.begin(), project.nodes.end()); }, 20);
    std::printf("%-34s %10.3f %10.2f %8.3f\n", "copy of the 10,000 node records", copy, scanBase, copy / scanBase);
    // This workspace and its histories carry over from the renames to the drops and then to the
    // undos, so the order of these steps matters.
    Workspace w = workspaceWith(project);
    TreeHistories histories;
    // Gives each rename a title not used before, so no commit sets the title the node already has.
    int counter = 0;
    // Index 5000 is "Top 5", a top-level node in the middle of the project.
    const std::string renamed = project.nodes[5000].id;
    const double rename = millis(
        [&] {
            commitTreeEdit(w, histories,
                           [&](const Project& p) { return renameNode(p, renamed, "r" + std::to_string(++counter)); });
        },
        60);
    std::printf("%-34s %10.3f %10.2f %8.3f\n", "commitTreeEdit rename, 10 MB", rename, scanBase, rename / scanBase);

    // The same 10,000-node shape with bodies that hold no paragraphs, so a gap between the two
    // rename figures comes from the body text.
    const Project light = generatedProject(0);
    Workspace lw = workspaceWith(light);
    TreeHistories lightHistories;
    const std::string lightRenamed = light.nodes[5000].id;
    const double lightRename = millis(
        [&] {
            commitTreeEdit(lw, lightHistories, [&](const Project& p) {
                return renameNode(p, lightRenamed, "r" + std::to_string(++counter));
            });
        },
        60);
    std::printf("%-34s %10.3f %10.2f %8.3f\n", "commitTreeEdit rename, empty bodies", lightRename, scanBase,
                lightRename / scanBase);
    // Close to 1 means that the cost of a commit does not grow with the amount of body text.
    std::printf("%-34s %10.2f\n", "  10 MB / empty bodies", rename / lightRename);

    // Drag the first top-level subtree (1,000 nodes) below the last one and back.
    const std::string first = project.nodes.front().id;
    // Looks for "Top 9". The parent check is needed because groups contain leaves with order index
    // 9 too.
    std::string last;
    for (const OutlineNode& n : project.nodes)
        if (!n.parentId && n.orderIndex == kTopLevel - 1) last = n.id;
    // Switching sides makes each commit a real move across the last subtree; dropping after it
    // twice in a row would leave the order as it was.
    bool toEnd = true;
    const double drop = millis(
        [&] {
            commitTreeEdit(w, histories, [&](const Project& p) {
                return toEnd ? dropNode(p, first, last, DropMode::After) : dropNode(p, first, last, DropMode::Before);
            });
            toEnd = !toEnd;
        },
        20);
    std::printf("%-34s %10.3f %10.2f %8.3f\n", "commitTreeEdit drop, 1,000 nodes", drop, scanBase, drop / scanBase);
    // Has to come after the commits above, since each of the 20 runs takes an edit back from the
    // same histories.
    const double undo = millis([&] { undoTreeEdit(w, histories); }, 20);
    std::printf("%-34s %10.3f %10.2f %8.3f\n", "undoTreeEdit", undo, scanBase, undo / scanBase);

    // The goals are printed for the reader to compare; nothing here checks them, and the exit code
    // is 0 either way.
    std::printf("\ngoals: keystroke <= 3 x scan and < 30 ms; committed edit <= 2 ms, same with and without bodies\n");
    return 0;
}
