// Storage benchmark: save_nvx, load_nvx and the exit-draft stash on generated projects, each
// set against baselines measured in this run (one key derivation K, bare SQLCipher inserts and
// selects of the same rows R, a Boost.JSON parse of the same bodies P), so the ratios hold on
// a slow or busy machine too.
//
//   storage_bench                 the whole table
//   storage_bench --load-only F   loads F once and prints peak resident KiB before and after

#include "bench/bench_support.h"
#include "bench/project_generator.h"
#include "bench/raw_sqlcipher_baseline.h"

#include "host/exit_drafts.h"
#include "host/key_cache.h"
#include "host/file_rows_record.h"
#include "host/outline_file_commands.h"
#include "host/record_json.h"

#include <boost/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nivora::bench {
namespace {

// Every failed step ends the whole run here with status 2, because a table with a missing or false
// figure would be of no use. [[noreturn]] lets callers go on as if the step had succeeded.
[[noreturn]] void abortBench(const std::string& what)
{
    std::fprintf(stderr, "storage_bench: %s\n", what.c_str());
    std::exit(2);
}

double ms(double seconds)
{
    return seconds * 1000.0;
}

// ratio is the figure divided by its goal, so below 1 is better than the goal. word points at a
// string literal and needs no freeing.
struct Verdict {
    double ratio;
    const char* word;
};

// Figure and goal must share one unit, and the goal must not be zero. A figure of 150 against a
// goal of 200 gives 0.75 and PASS; a figure equal to its goal gives 1.00 and still passes.
Verdict verdict(double figure, double goal)
{
    return {figure / goal, figure <= goal ? "PASS" : "OVER"};
}

// Takes seconds and prints milliseconds. The two string_views are copied into strings first, since
// %s needs a terminating zero that a view does not promise.
void printRow(std::string_view operation, double figure, std::string_view formula, double goal, const char* note)
{
    const Verdict v = verdict(figure, goal);
    std::printf("  %-22s %10.1f ms   goal %-28s %10.1f ms   %5.2f  %s  %s\n", std::string(operation).c_str(),
                ms(figure), std::string(formula).c_str(), ms(goal), v.ratio, v.word, note);
}

// Calls the derivation directly, not through a KeyCache, so each of the three attempts pays the
// full cost. The result is the K in the goals of both the project cases and the stash run.
double measureKeyDerivation()
{
    KeyCache::Salt salt{};
    // A fixed pattern (3, 20, 37 and so on, cut to eight bits by the cast) gives every attempt the
    // same input, so the attempts differ only by the machine's load.
    for (std::size_t i = 0; i < salt.size(); ++i) salt[i] = static_cast<unsigned char>(i * 17 + 3);
    return bestOf(3, [&](int) {
        const auto start = Clock::now();
        if (!deriveSqlcipherKey(defaultHostSettings().fileKey, salt)) abortBench("key derivation failed");
        return secondsSince(start);
    });
}

// The path is needed to start this same program again for the memory measurement. Where /proc
// cannot be read, argv[0] has to do.
std::string selfPath(const char* argv0)
{
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(argv0) : exe.string();
}

// The three numbers come in the order that loadOnly prints them. -1 marks a value that was not
// read.
struct PeakMemory {
    long startKiB = -1;
    long beforeKiB = -1; // after a warm-up load, so library start-up is not the load's
    long afterKiB = -1;
};

// A load's peak memory, measured in a fresh process so nothing this process holds counts.
std::optional<PeakMemory> measureLoadMemory(const std::string& self, const std::string& file)
{
    const std::string command = "'" + self + "' --load-only '" + file + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    PeakMemory memory;
    const int read = std::fscanf(pipe, "%ld %ld %ld", &memory.startKiB, &memory.beforeKiB, &memory.afterKiB);
    // pclose stands first in the condition, so the pipe is closed and the child waited for even
    // when fewer than three numbers arrived. A non-zero exit status discards the numbers too.
    if (pclose(pipe) != 0 || read != 3) return std::nullopt;
    return memory;
}

// The child side of measureLoadMemory. Standard output carries nothing but the final line of three
// numbers, because the parent reads it with fscanf; messages go to standard error, and a failure
// returns 1.
int loadOnly(const std::string& file)
{
    ScratchFolder scratch;
    BenchPlatform platform(scratch.path());
    KeyCache cache;
    const HostContext context = benchContext(platform, cache);
    // Taken before the first save or load in this process, so that the difference to the last
    // reading includes the library start-up.
    const long start = peakResidentKiB();

    // SQLite, SQLCipher and OpenSSL set up their caches and tables once per process; a one-node
    // file takes that cost before the measured load.
    const std::string small = scratch.file("warm-up.nvx");
    // The warm-up has a key cache of its own. The measured load below uses the other one, which is
    // still empty, and so derives its key as a first load does.
    KeyCache warmUpCache;
    const HostContext warmUp = benchContext(platform, warmUpCache);
    Result<Project> saved = saveNvx(warmUp, small, generateProject(1, 7), std::nullopt);
    if (!saved || !loadNvx(warmUp, small, std::nullopt)) {
        std::fprintf(stderr, "warm-up failed\n");
        return 1;
    }
    // Drops the warm-up project, so that it is not held during the measured load.
    saved = Project();

    // A peak only ever rises, so the difference between the two readings is how far the load
    // pushed memory above everything before it, and not the sum of what it allocated.
    const long before = peakResidentKiB();
    Result<Project> project = loadNvx(context, file, std::nullopt);
    const long after = peakResidentKiB();
    if (!project) {
        std::fprintf(stderr, "load failed: %s\n", project.error().c_str());
        return 1;
    }
    std::printf("%ld %ld %ld\n", start, before, after);
    return 0;
}

// name also goes into the file names in the scratch folder, so it must be usable as part of a
// path. required only adds a remark to the printed heading.
struct Case {
    std::string name;
    Project project;
    int runs;
    bool required;
};

// Times are in seconds and sizes in bytes. derivationsNew and derivationsLoad hold the highest
// count of a single run, while derivationsAgain is the total over all the repeated saves.
struct Figures {
    double saveNew = 0;
    double saveAgain = 0;
    double saveEdited = 0;
    double load = 0;
    double rInsert = 0;
    double rSelect = 0;
    double rRewrite = 0;
    double copy = 0;
    double parse = 0;
    std::uint64_t derivationsNew = 0;
    std::uint64_t derivationsAgain = 0;
    std::uint64_t derivationsLoad = 0;
    std::uintmax_t fileBytes = 0;
    std::size_t bodyBytes = 0;
    std::size_t parsedBytes = 0;
    std::optional<PeakMemory> memory;
};

// The order of the steps matters: the inserts create the raw database that the rewrite, the copy
// and the select then use, and the first saves create the file that the later saves, the load and
// the memory measurement use. The files are removed only at the end.
Figures measureCase(const Case& c, const ScratchFolder& scratch, const std::string& self)
{
    Figures f;
    const std::vector<NodeRow> rows = serialisedRows(c.project);
    const std::string rawKey = randomRawKey();
    const std::string rawPath = scratch.file(c.name + "-raw.db");
    for (const NodeRow& row : rows) f.bodyBytes += row.bodyJson.size();
    f.parsedBytes = parsedBodyBytes(rows);

    f.rInsert = bestOf(c.runs, [&](int) {
        // Removed before the clock starts, so each run inserts into a new file and the deletion is
        // not counted. Removing a file that does not exist is no error.
        std::filesystem::remove(rawPath);
        const auto start = Clock::now();
        insertRows(rawPath, rawKey, c.project, rows);
        return secondsSince(start);
    });
    f.rRewrite = bestOf(c.runs, [&](int) {
        const auto start = Clock::now();
        rewriteRows(rawPath, rawKey, c.project, rows);
        return secondsSince(start);
    });
    const std::string copyPath = scratch.file(c.name + "-copy.db");
    f.copy = bestOf(c.runs, [&](int) {
        // copy_file throws when its target already exists, so the copy of the run before has to go
        // first.
        std::filesystem::remove(copyPath);
        const auto start = Clock::now();
        std::filesystem::copy_file(rawPath, copyPath);
        return secondsSince(start);
    });
    std::filesystem::remove(copyPath);
    // Summing what selectRows returns lets the check below notice a baseline that read no rows,
    // which would otherwise pass as a very fast one.
    std::uint64_t checksum = 0;
    f.rSelect = bestOf(c.runs, [&](int) {
        const auto start = Clock::now();
        checksum += selectRows(rawPath, rawKey);
        return secondsSince(start);
    });
    if (checksum == 0) abortBench("the baseline read nothing");
    f.parse = bestOf(c.runs, [&](int) {
        const auto start = Clock::now();
        std::vector<boost::json::value> values = parseBodies(rows);
        return secondsSince(start); // freed after the clock stops, as a loaded project is
    });

    // First save to a new file: a fresh key cache each time, as at the start of the program.
    BenchPlatform platform(scratch.path());
    // Both lists outlive the runs because the later saves need the first file together with the
    // cache that saved it. The pointers keep each KeyCache at one address while the vector grows.
    std::vector<std::unique_ptr<KeyCache>> caches;
    std::vector<std::string> paths;
    f.saveNew = bestOf(c.runs, [&](int run) {
        caches.push_back(std::make_unique<KeyCache>());
        paths.push_back(scratch.file(c.name + "-" + std::to_string(run) + ".nvx"));
        const HostContext context = benchContext(platform, *caches.back());
        // The save takes its project by move, so the copy is made before the clock starts and its
        // cost stays out of the figure.
        Project copy = c.project;
        const auto start = Clock::now();
        Result<Project> saved = saveNvx(context, paths.back(), std::move(copy), std::nullopt);
        const double seconds = secondsSince(start);
        if (!saved) abortBench("save failed: " + saved.error());
        // The highest count is kept, so a single run that derived one key too many still shows in
        // the table.
        f.derivationsNew = std::max(f.derivationsNew, caches.back()->derivationCount());
        return seconds;
    });

    // Saving the same file again in the same run: the backup copy, the same key.
    const std::string& file = paths.front();
    KeyCache& fileCache = *caches.front();
    const HostContext again = benchContext(platform, fileCache);
    // The cache already counts the first save, so only the difference belongs to the repeated
    // saves: 1 before and 1 after gives 0 derivations.
    const std::uint64_t derivedBefore = fileCache.derivationCount();
    f.saveAgain = bestOf(c.runs, [&](int) {
        Project copy = c.project;
        const auto start = Clock::now();
        Result<Project> saved = saveNvx(again, file, std::move(copy), std::nullopt);
        const double seconds = secondsSince(start);
        if (!saved) abortBench("second save failed: " + saved.error());
        return seconds;
    });
    f.derivationsAgain = fileCache.derivationCount() - derivedBefore;

    // A save after the user changed one note: this run saved the file last, so only the
    // changed row, the metadata and the project row are written (the backup copy still is).
    {
        // Only the editing context points at these records; again stays without them. They must
        // outlive every save made through editing, hence the block around both.
        FileRowsRecords records;
        HostContext editing = again;
        editing.fileRows = &records;
        // An untimed save through the same context, so that the first timed edit already follows a
        // save whose rows are on record.
        if (!saveNvx(editing, file, c.project, std::nullopt)) abortBench("save before the edit failed");
        Project edited = c.project;
        f.saveEdited = bestOf(c.runs, [&](int run) {
            // The middle node is edited, index 500 of 1,000. Its title and text contain the run
            // number, so each save finds a real change in that one node and in no other.
            OutlineNode& node = edited.nodes[edited.nodes.size() / 2];
            node.title = "edited " + std::to_string(run);
            node.body = makeBody(boost::json::parse(R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"edit )"
                                                    + std::to_string(run) + R"("}]}]})"));
            Project copy = edited;
            // Starts at the value that fails the check below, so a save that never reports its way
            // is not taken for a save of the changed rows.
            SaveWay way = SaveWay::Rewrite;
            const auto start = Clock::now();
            Result<Project> saved = saveOutline(editing, file, std::move(copy), std::nullopt, &way);
            const double seconds = secondsSince(start);
            if (!saved) abortBench("save after an edit failed: " + saved.error());
            if (way != SaveWay::ChangedRows) abortBench("the save after an edit rewrote every row");
            return seconds;
        });
        // Back to the project the load below expects.
        if (!saveNvx(again, file, c.project, std::nullopt)) abortBench("save after the edits failed");
    }
    // Read after the original project was saved back, so the size belongs to the same content that
    // the load and the memory goal are measured with.
    f.fileBytes = std::filesystem::file_size(file);

    // Opening the file as at the start of the program: no key cached yet.
    f.load = bestOf(c.runs, [&](int) {
        KeyCache cache;
        const HostContext context = benchContext(platform, cache);
        const auto start = Clock::now();
        Result<Project> loaded = loadNvx(context, file, std::nullopt);
        const double seconds = secondsSince(start);
        if (!loaded) abortBench("load failed: " + loaded.error());
        // Guards against a fast but incomplete load. Only the number of nodes is compared, not
        // their content.
        if (loaded->nodes.size() != c.project.nodes.size()) abortBench("load returned another node count");
        f.derivationsLoad = std::max(f.derivationsLoad, cache.derivationCount());
        return seconds;
    });

    // Must come before the clean-up below, since the child process opens this file by its path.
    f.memory = measureLoadMemory(self, file);

    for (const std::string& path : paths) std::filesystem::remove(path);
    std::filesystem::remove(rawPath);
    // The repeated saves left backup copies here. Removing them lets the next case start without
    // the files of this one.
    std::filesystem::remove_all(scratch.path() / ".nivora-backups");
    return f;
}

void printCase(const Case& c, const Figures& f, double k)
{
    std::printf("\n%s: %zu nodes, %.1f MB of body JSON, file %.1f MB%s\n", c.name.c_str(), c.project.nodes.size(),
                f.bodyBytes / 1048576.0, f.fileBytes / 1048576.0,
                c.required ? "  (largest case: the goals are required here)" : "");
    std::printf("  baselines: K %.1f ms   R %.1f ms   R(select) %.1f ms   P %.1f ms\n", ms(k), ms(f.rInsert),
                ms(f.rSelect), ms(f.parse));
    // Both save rows share this goal, so the second save gets no allowance for its backup. With K
    // 200 ms and R 100 ms the goal is 330 ms; for the load, with R(select) 50 ms and P 30 ms, it
    // is 200 + 65 + 30 = 295 ms.
    const double saveGoal = k + 1.3 * f.rInsert;
    const double loadGoal = k + 1.3 * f.rSelect + f.parse;
    // One buffer serves every row. Each printRow has finished with it before the next snprintf
    // overwrites it, and a longer text would be cut to 63 characters.
    char note[64];
    std::snprintf(note, sizeof note, "keys derived %llu", static_cast<unsigned long long>(f.derivationsNew));
    printRow("save, new file", f.saveNew, "K + 1.3 R", saveGoal, note);
    std::snprintf(note, sizeof note, "keys derived %llu", static_cast<unsigned long long>(f.derivationsAgain));
    printRow("save again (+backup)", f.saveAgain, "K + 1.3 R", saveGoal, note);
    // Compares the second save with the least work it could consist of. A rewrite of 80 ms and a
    // copy of 20 ms make a floor of 100 ms, so a save of 150 ms prints 1.50.
    std::printf("  %-22s %10.1f ms   bare rewrite of the same rows in place %.1f ms + file copy %.1f ms: "
                "second save %.2f x that\n",
                "  (bare floor)", ms(f.rRewrite + f.copy), ms(f.rRewrite), ms(f.copy),
                f.saveAgain / (f.rRewrite + f.copy));
    // This goal depends on another measured figure instead of a baseline: when saving again took
    // 400 ms, the edited save may take 40 ms.
    printRow("save, one node edited", f.saveEdited, "0.1 x save again", 0.1 * f.saveAgain,
             "changed rows only, backup included");
    std::snprintf(note, sizeof note, "keys derived %llu", static_cast<unsigned long long>(f.derivationsLoad));
    printRow("load", f.load, "K + 1.3 R(select) + P", loadGoal, note);
    if (!f.memory) {
        std::printf("  load peak memory: the measuring process failed\n");
    } else {
        // The readings are in KiB and the file size in bytes, hence the factor 1024. A rise of
        // 3,072 KiB for a file of 2 MiB meets the goal of 3 MiB exactly: 1.00, PASS.
        const double increase = (f.memory->afterKiB - f.memory->beforeKiB) * 1024.0;
        const double goal = 1.5 * static_cast<double>(f.fileBytes);
        const Verdict v = verdict(increase, goal);
        std::printf("  %-22s %10.1f MB   goal %-28s %10.1f MB   %5.2f  %s  %.2f x file size\n", "load peak memory",
                    increase / 1048576.0, "1.5 x file size", goal / 1048576.0, v.ratio, v.word,
                    increase / static_cast<double>(f.fileBytes));
        std::printf("  %-22s %10.1f MB   counting the process's library start-up too\n", "",
                    (f.memory->afterKiB - f.memory->startKiB) / 1024.0);
        std::printf("  %-22s %10.1f MB   the bodies parsed (%.2f x file size), as a load that parsed them all would keep\n", "",
                    f.parsedBytes / 1048576.0, f.parsedBytes / static_cast<double>(f.fileBytes));
    }
}

// Projects whose stash payload is close to the wanted size, and their serialised payloads.
std::vector<Project> stashProjects(std::size_t payloadBytes, std::size_t count)
{
    const auto payloadSize = [](const Project& p) { return boost::json::serialize(projectsToJson({p})).size(); };
    const Project probe = generateProject(200, 41);
    // Scales the node count by the size of a 200-node probe. If the probe took 100,000 bytes, a
    // wanted 512,000 bytes would give 200 x 512,000 / 100,000 = 1,024 nodes. Multiplying first
    // keeps the integer division from losing much.
    const std::size_t nodes = 200 * payloadBytes / payloadSize(probe);
    Project base = generateProject(nodes, 41);
    base.dirty = true;
    std::vector<Project> projects;
    for (std::size_t i = 0; i < count; ++i) {
        Project p = base;
        p.updatedAt = generatedTime(10000 + i); // every stash carries a change, of the same size
        projects.push_back(std::move(p));
    }
    return projects;
}

// Compares forty exit-draft saves in a row with forty bare replacements of the same serialised
// payloads. The payloads are built before the clock starts, so the baseline contains storage work
// only.
void measureStashRun(const ScratchFolder& scratch, double k)
{
    constexpr int stashes = 40;
    const std::vector<Project> projects = stashProjects(500 * 1024, stashes);
    std::vector<std::string> payloads;
    for (const Project& p : projects) payloads.push_back(boost::json::serialize(projectsToJson({p})));

    const std::string rawKey = randomRawKey();
    const std::string rawPath = scratch.file("stash-raw.db");
    const double rRun = bestOf(2, [&](int) {
        // Deleted once per attempt and not once per payload: the first replacement starts without
        // a file and the other thirty-nine work on the one it left.
        std::filesystem::remove(rawPath);
        const auto start = Clock::now();
        for (const std::string& payload : payloads) replacePayload(rawPath, rawKey, payload);
        return secondsSince(start);
    });
    std::filesystem::remove(rawPath);

    std::uint64_t derivations = 0;
    const double run = bestOf(2, [&](int attempt) {
        // An empty data folder and an empty key cache: the run starts as the program does.
        const std::filesystem::path folder = scratch.path() / ("drafts-" + std::to_string(attempt));
        BenchPlatform platform(folder);
        KeyCache cache;
        const HostContext context = benchContext(platform, cache);
        const auto start = Clock::now();
        // All forty stashes share one cache, so the goal allows for a single key derivation in the
        // whole run. The note in the printed row marks anything above one.
        for (const Project& p : projects) {
            Result<void> stashed = saveExitDrafts(context, {p});
            if (!stashed) abortBench("stash failed: " + stashed.error());
        }
        const double seconds = secondsSince(start);
        derivations = std::max(derivations, cache.derivationCount());
        std::filesystem::remove_all(folder);
        return seconds;
    });

    std::printf("\nexit-draft stash run: %d stashes of a %.0f KB payload\n", stashes, payloads.front().size() / 1024.0);
    std::printf("  baselines: K %.1f ms   R(500 KB) %.2f ms per stash\n", ms(k), ms(rRun / stashes));
    char note[64];
    std::snprintf(note, sizeof note, "KeyCache::derivationCount() %llu%s", static_cast<unsigned long long>(derivations),
                  derivations <= 1 ? "" : " (OVER: more than one)");
    // rRun already covers all forty stashes, which is why the factor 40 appears only in the text.
    // At 2 ms per stash rRun is 80 ms, and with K at 200 ms the goal is 304 ms.
    printRow("40 stashes", run, "K + 40 x 1.3 R(500 KB)", k + 1.3 * rRun, note);
}

int runAll(const char* argv0)
{
    const std::string self = selfPath(argv0);
    ScratchFolder scratch;
    std::printf("Storage benchmark (best of several runs; ratio = figure / goal)\n");

    const double k = measureKeyDerivation();
    std::printf("K, one key derivation (PBKDF2-HMAC-SHA512, 256,000 iterations): %.1f ms\n", ms(k));

    // All four projects are built up front and stay in memory to the end, one more reason why the
    // load's memory is measured in another process. Each has its own seed.
    const Case cases[] = {
        {"1,000 nodes", generateProject(1000, 11), 3, false},
        {"10,000 nodes", generateProject(10000, 12), 3, false},
        {"200 images, 50 MB", generateProject(200, 13, 50 * 1024 * 1024), 3, true},
        {"10,000 nodes, 100 pictures of 500 KB", generateMixedProject(10000, 14, 100, 500 * 1024), 2, true},
    };
    for (const Case& c : cases) {
        const Figures f = measureCase(c, scratch, self);
        printCase(c, f, k);
        // Shows each finished case at once, even when the output goes to a pipe or a file and is
        // buffered.
        std::fflush(stdout);
    }
    measureStashRun(scratch, k);
    // A row marked OVER does not change the exit status; only a step that fails does.
    return 0;
}

} // namespace
} // namespace nivora::bench

int main(int argc, char** argv)
{
    // This mode is what measureLoadMemory starts. It has to be told apart before runAll, or the
    // child would run the whole benchmark again.
    if (argc == 3 && std::string_view(argv[1]) == "--load-only") return nivora::bench::loadOnly(argv[2]);
    if (argc != 1) {
        std::fprintf(stderr, "usage: %s [--load-only FILE.nvx]\n", argv[0]);
        return 2;
    }
    return nivora::bench::runAll(argv[0]);
}
