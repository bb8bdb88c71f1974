// Exports a 10,000-node project to Markdown and to the printable page, each timed against
// Boost.JSON serialisation of the same bodies in the same run, and prints the ratios. Then the
// command line's export of a generated outline file of about 90 MB (10,000 notes, 100 pictures
// of 500 KB), timed and measured for peak memory in a fresh process, against one key
// derivation K, a bare SQLCipher select of the same rows R, a Boost.JSON parse of the same
// bodies P and writing the output's bytes to /dev/null W.
//
//   export_bench                  everything
//   export_bench --peak md|html   peak resident KiB of one in-process export (used by the above)
//   export_bench --launch PROGRAM ARGS...   runs PROGRAM and prints its time and peak memory
//   export_bench --write-file F.nvx         writes the generated big outline file, for profiling
// The same file is also printed by `call load_nvx`, against the same baselines. The command
// line's figures are given in wall time and in processor time (user and system).

#include "bench/bench_support.h"
#include "bench/project_generator.h"
#include "bench/raw_sqlcipher_baseline.h"

#include "host/key_cache.h"
#include "host/outline_file_commands.h"
#include "host/record_json.h"
#include "ui/export/markdown_export.h"
#include "ui/export/printable_page.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/json.hpp>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <type_traits>
#include <string>
#include <vector>

extern char** environ;

namespace json = boost::json;
using namespace nivora;

namespace {

constexpr int kNodes = 10000;
constexpr int kRuns = 9;

json::object textNode(const std::string& text, std::initializer_list<const char*> marks = {})
{
    json::object node{{"type", "text"}};
    if (marks.size() > 0) {
        json::array array;
        for (const char* mark : marks) {
            if (std::string_view(mark) == "link")
                array.push_back(json::object{{"type", "link"},
                                             {"attrs",
                                              json::object{{"href", "https://example.test/a b(c)"},
                                                           {"target", "_blank"},
                                                           {"rel", "noopener noreferrer nofollow"},
                                                           {"class", nullptr},
                                                           {"title", nullptr}}}});
            else
                array.push_back(json::object{{"type", mark}});
        }
        node["marks"] = std::move(array);
    }
    node["text"] = text;
    return node;
}

json::object block(const char* type, json::array content, json::object attrs = {})
{
    json::object node{{"type", type}};
    if (!attrs.empty()) node["attrs"] = std::move(attrs);
    if (!content.empty()) node["content"] = std::move(content);
    return node;
}

json::object paragraph(json::array inlines)
{
    return block("paragraph", std::move(inlines));
}

json::object listItem(const std::string& text, json::value status = nullptr)
{
    return block("listItem", {paragraph({textNode(text)})}, {{"taskStatus", status}});
}

// A chat-log-like body: heading, marked paragraphs, nested lists, a table, code, a quote and,
// on every 25th node, a small pasted image.
json::value sampleBody(int index)
{
    const std::string n = std::to_string(index);
    json::array blocks;
    blocks.push_back(block("heading", {textNode("Section " + n)}, {{"level", 2}}));
    blocks.push_back(paragraph({textNode("会話ログ " + n + " の要約です。 "), textNode("bold", {"bold"}),
                                textNode(" and ", {}), textNode("a link", {"link", "italic"}),
                                json::object{{"type", "hardBreak"}}, textNode("code_* [x]", {"code"})}));
    blocks.push_back(block(
        "bulletList",
        {listItem("first point with enough words to be a typical line of text"),
         block("listItem",
               {paragraph({textNode("second")}),
                block("orderedList", {listItem("nested a"), listItem("nested b")}, {{"start", 3}, {"type", nullptr}})},
               {{"taskStatus", nullptr}}),
         listItem("done", "checked"), listItem("todo", "unchecked")}));
    json::array cells1, cells2;
    for (const char* alignment : {"left", "center", "right"}) {
        cells1.push_back(block("tableCell", {paragraph({textNode("head")})}, {{"alignment", alignment}}));
        cells2.push_back(block("tableCell", {paragraph({textNode("a|b " + n)})}, {{"alignment", nullptr}}));
    }
    blocks.push_back(block("table", {block("tableRow", std::move(cells1)), block("tableRow", std::move(cells2))}));
    blocks.push_back(
        block("codeBlock", {textNode("int main() {\n    return a < b && c > d;\n}\n")}, {{"language", "cpp"}}));
    blocks.push_back(block("blockquote", {paragraph({textNode("quoted \"words\" & 'more'")})}));
    if (index % 25 == 0) {
        std::string data = "data:image/png;base64,";
        data.append(6000, 'A');
        blocks.push_back(block("clipboardImage", {},
                               {{"src", data},
                                {"mimeType", "image/png"},
                                {"size", 4500},
                                {"width", nullptr},
                                {"originalWidth", 64},
                                {"originalHeight", 64},
                                {"imageId", "id-" + n},
                                {"name", "pic " + n + ".png"},
                                {"linkHref", ""},
                                {"targetNodeId", ""},
                                {"targetAnchorId", ""}}));
    }
    blocks.push_back(paragraph({}));
    return block("doc", std::move(blocks));
}

// 100 top-level nodes, each with 9 children holding 10 grandchildren: 100 + 900 + 9000.
Project sampleProject()
{
    Project project;
    project.id = "bench";
    project.name = "Benchmark <project>";
    project.nodes.reserve(kNodes);
    auto add = [&](std::optional<std::string> parent, int order) {
        const int index = static_cast<int>(project.nodes.size());
        OutlineNode node;
        node.id = "n" + std::to_string(index);
        node.parentId = std::move(parent);
        node.orderIndex = order;
        node.title = "Node " + std::to_string(index) + " & title";
        node.icon = index % 3 == 0 ? std::optional<std::string>("📌") : std::nullopt;
        node.theme = index % 2 ? "claude" : "plain";
        if (index % 4 == 0) node.tags = {"tag one", "two"};
        node.body = makeBody(sampleBody(index));
        project.nodes.push_back(std::move(node));
        return project.nodes.back().id;
    };
    for (int top = 0; top < 100; ++top) {
        const std::string topId = add(std::nullopt, top);
        for (int child = 0; child < 9; ++child) {
            const std::string childId = add(topId, child);
            for (int grand = 0; grand < 10; ++grand) add(childId, grand);
        }
    }
    return project;
}

struct Timing {
    const char* name;
    std::function<std::size_t()> work;
    double bestMs = 1e300;
    std::size_t bytes = 0;
};

// The three measurements take turns in every round, so a load change on a shared machine hits
// them alike; each keeps its best round.
void measure(std::vector<Timing>& timings)
{
    for (int run = 0; run < kRuns; ++run) {
        for (Timing& timing : timings) {
            // Processor time, not wall time: other processes on a shared machine do not count.
            const std::clock_t start = std::clock();
            timing.bytes = timing.work();
            const double elapsedMs = 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
            timing.bestMs = std::min(timing.bestMs, elapsedMs);
        }
    }
}

struct ChildRun {
    double seconds = 0;
    double cpuSeconds = 0; // user and system time: what load from other processes does not add to
    long peakKiB = 0;
    bool ok = false;
};

// Runs a program with standard output to /dev/null; its wall time and peak resident memory.
ChildRun spawnAndWait(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    ChildRun run;
    const auto start = bench::Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.seconds = bench::secondsSince(start);
    run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.peakKiB = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// A child started from this big process counts this process's memory as its own until it
// execs (it shares it), so a small launcher, this program started afresh, starts the measured
// one and reports.
int launchOnly(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 2, argv + argc);
    const ChildRun run = spawnAndWait(arguments);
    std::printf("%d %.6f %.6f %ld\n", run.ok ? 1 : 0, run.seconds, run.cpuSeconds, run.peakKiB);
    return 0;
}

std::string selfPath();

ChildRun runChild(const std::vector<std::string>& arguments)
{
    std::string command = "'" + selfPath() + "' --launch";
    for (const std::string& a : arguments) command += " '" + a + "'";
    ChildRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    int ok = 0;
    if (std::fscanf(pipe, "%d %lf %lf %ld", &ok, &run.seconds, &run.cpuSeconds, &run.peakKiB) == 4) run.ok = ok == 1;
    pclose(pipe);
    return run;
}

std::string selfPath()
{
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

int peakOnly(const std::string& kind)
{
    const Project project = sampleProject();
    const long before = bench::peakResidentKiB();
    const std::size_t bytes = kind == "md" ? projectToMarkdown(project).size() : projectToHtml(project).size();
    std::printf("%ld %ld %zu\n", before, bench::peakResidentKiB(), bytes);
    return 0;
}

void printGoal(const char* what, double figure, const char* unit, const char* formula, double goal,
               bool isGoal = true)
{
    std::printf("  %-34s %10.1f %s   %s %-26s %10.1f %s   %5.2f  %s\n", what, figure, unit, isGoal ? "goal" : "vs  ",
                formula, goal, unit, figure / goal, !isGoal ? "(no goal)" : figure <= goal ? "PASS" : "OVER");
}

Project bigProject()
{
    return bench::generateMixedProject(10000, 14, 100, 500 * 1024);
}

int writeBigFile(const std::string& path)
{
    bench::BenchPlatform platform(std::filesystem::temp_directory_path());
    KeyCache cache;
    const Result<Project> saved = saveNvx(bench::benchContext(platform, cache), path, bigProject(), std::nullopt);
    if (!saved) std::fprintf(stderr, "%s\n", saved.error().c_str());
    return saved ? 0 : 1;
}

// Wall time and this process's processor time of one piece of work, each the best of its runs.
struct Timed {
    double wall = 1e300;
    double cpu = 1e300;
};

double processorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

template <class Work>
Timed bestTimes(int runs, Work work)
{
    Timed best;
    for (int run = 0; run < runs; ++run) {
        const double cpuStart = processorSeconds();
        const auto start = bench::Clock::now();
        // What the work returns is freed after the clocks stop, as the baselines always were.
        if constexpr (std::is_void_v<decltype(work())>) {
            work();
            best.wall = std::min(best.wall, bench::secondsSince(start));
            best.cpu = std::min(best.cpu, processorSeconds() - cpuStart);
        } else {
            const auto kept = work();
            best.wall = std::min(best.wall, bench::secondsSince(start));
            best.cpu = std::min(best.cpu, processorSeconds() - cpuStart);
        }
    }
    return best;
}

// The command line's export of a big outline file, and the same file printed by `call load_nvx`.
// Every figure is given in wall time (the goal as stated) and in processor time, which other
// processes on a shared machine do not inflate.
void measureCommandLine()
{
    bench::ScratchFolder scratch;
    bench::BenchPlatform platform(scratch.path());
    KeyCache cache;
    const HostContext context = bench::benchContext(platform, cache);
    const Project project = bigProject();
    const std::string file = scratch.file("big.nvx");
    if (!saveNvx(context, file, project, std::nullopt)) {
        std::printf("command line: the outline file could not be written\n");
        return;
    }
    const double fileBytes = static_cast<double>(std::filesystem::file_size(file));

    KeyCache::Salt salt{};
    const std::vector<bench::NodeRow> rows = bench::serialisedRows(project);
    const std::string rawKey = bench::randomRawKey();
    const std::string rawPath = scratch.file("raw.db");
    bench::insertRows(rawPath, rawKey, project, rows);
    std::uint64_t checksum = 0;

    // Another build of the program may be measured against the same baselines.
    const char* other = std::getenv("NIVORA_BENCH_OUTLINE_BINARY");
    const std::string binary = other ? other : NIVORA_OUTLINE_BINARY;
    std::printf("\ncommand line on a generated outline file: %zu nodes, file %.1f MB\n", project.nodes.size(),
                fileBytes / 1048576.0);
    struct Case {
        std::string what;
        std::vector<std::string> arguments;
        std::function<std::string()> output;
        Timed w;
        ChildRun best;
        std::size_t outputBytes = 0;
        bool failed = false;
        // The load's answer is shown against the export's formula for comparison only.
        bool isGoal = true;
    };
    std::vector<Case> cases = {
        {"export md", {binary, "export", "md", file}, [&] { return projectToMarkdown(project); }},
        {"export html", {binary, "export", "html", file}, [&] { return projectToHtml(project); }},
        {"call load_nvx",
         {binary, "call", "load_nvx", "{\"path\":\"" + file + "\"}"},
         [&] {
             std::string text;
             writeProjectJsonText(project, [&text](std::string_view piece) { text.append(piece); });
             return text;
         }},
    };
    cases.back().isGoal = false;
    for (Case& c : cases) {
        const std::string output = c.output();
        c.outputBytes = output.size();
        c.w = bestTimes(3, [&] {
            std::FILE* null = std::fopen("/dev/null", "wb");
            std::fwrite(output.data(), 1, output.size(), null);
            std::fclose(null);
        });
        c.best.seconds = c.best.cpuSeconds = 1e300;
    }
    // Baselines and programs take turns, round by round, so that a machine that speeds up or
    // slows down during the run moves both alike; each figure is its best round.
    Timed k, r, p;
    const auto keepBest = [](Timed& best, const Timed& one) {
        best.wall = std::min(best.wall, one.wall);
        best.cpu = std::min(best.cpu, one.cpu);
    };
    for (int round = 0; round < 3; ++round) {
        keepBest(k, bestTimes(1, [&] { (void)deriveSqlcipherKey(defaultHostSettings().fileKey, salt); }));
        keepBest(r, bestTimes(1, [&] { checksum += bench::selectRows(rawPath, rawKey); }));
        keepBest(p, bestTimes(1, [&] { return bench::parseBodies(rows); }));
        for (Case& c : cases) {
            const ChildRun one = runChild(c.arguments);
            if (!one.ok) {
                c.failed = true;
                continue;
            }
            c.best.seconds = std::min(c.best.seconds, one.seconds);
            c.best.cpuSeconds = std::min(c.best.cpuSeconds, one.cpuSeconds);
            c.best.peakKiB = round == 0 ? one.peakKiB : std::min(c.best.peakKiB, one.peakKiB);
        }
    }
    for (const Case& c : cases) {
        if (c.failed) {
            std::printf("  %s failed\n", c.what.c_str());
            continue;
        }
        const Timed& w = c.w;
        std::printf("  baselines (wall / processor): K %.1f / %.1f ms   R %.1f / %.1f ms   P %.1f / %.1f ms   W %.1f / "
                    "%.1f ms (%.1f MB of output)\n",
                    k.wall * 1000, k.cpu * 1000, r.wall * 1000, r.cpu * 1000, p.wall * 1000, p.cpu * 1000,
                    w.wall * 1000, w.cpu * 1000, c.outputBytes / 1048576.0);
        const std::string what = "nivora-outline " + c.what;
        printGoal(what.c_str(), c.best.seconds * 1000, "ms", "K + 1.3 R + P + 1.2 W",
                  (k.wall + 1.3 * r.wall + p.wall + 1.2 * w.wall) * 1000, c.isGoal);
        printGoal("  in processor time", c.best.cpuSeconds * 1000, "ms", "K + 1.3 R + P + 1.2 W",
                  (k.cpu + 1.3 * r.cpu + p.cpu + 1.2 * w.cpu) * 1000, c.isGoal);
        printGoal("  peak memory (whole process)", c.best.peakKiB / 1024.0, "MB", "1.5 x file size",
                  1.5 * fileBytes / 1048576.0);
    }
    if (checksum == 0) std::printf("  (the baseline read nothing)\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string_view(argv[1]) == "--peak") return peakOnly(argv[2]);
    if (argc > 2 && std::string_view(argv[1]) == "--launch") return launchOnly(argc, argv);
    if (argc == 3 && std::string_view(argv[1]) == "--write-file") return writeBigFile(argv[2]);
    const Project project = sampleProject();

    std::vector<Timing> timings = {
        {"Boost.JSON serialise of the bodies",
         [&] {
             std::size_t total = 0;
             for (const OutlineNode& node : project.nodes) total += json::serialize(node.bodyValue()).size();
             return total;
         }},
        {"projectToMarkdown", [&] { return projectToMarkdown(project).size(); }},
        {"projectToHtml", [&] { return projectToHtml(project).size(); }},
    };
    measure(timings);

    const double baseline = timings[0].bestMs;
    std::printf("export bench: %d nodes, best of %d interleaved rounds, processor time\n", kNodes, kRuns);
    for (const Timing& timing : timings) {
        std::printf("  %-36s %9.2f ms %10zu bytes", timing.name, timing.bestMs, timing.bytes);
        if (&timing == &timings[0])
            std::printf("  (baseline)\n");
        else
            std::printf("  ratio %.2f (goal <= 2)\n", timing.bestMs / baseline);
    }
    // Peak memory of each export, in a fresh process.
    const std::string self = selfPath();
    for (const char* kind : {"md", "html"}) {
        FILE* pipe = popen(("'" + self + "' --peak " + kind).c_str(), "r");
        long before = 0, after = 0;
        std::size_t bytes = 0;
        if (!pipe || std::fscanf(pipe, "%ld %ld %zu", &before, &after, &bytes) != 3) {
            std::printf("  peak memory of %s: the measuring process failed\n", kind);
        } else {
            std::printf("  peak memory of %-21s %9.1f MB above the loaded project (%.2f x the output)\n",
                        kind[0] == 'm' ? "projectToMarkdown" : "projectToHtml", (after - before) / 1024.0,
                        (after - before) * 1024.0 / static_cast<double>(bytes));
        }
        if (pipe) pclose(pipe);
    }
    measureCommandLine();
    return 0;
}
