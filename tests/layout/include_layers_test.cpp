// The one direction of the code, checked: every quoted include of host/, ui/ and app/ must point to
// the same area or to an area the table below allows, and no files may include each other in a loop.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Areas from the bottom up; each may include the areas it lists (and itself). An area's widgets/
// may include its own logic and the logic and widgets of the areas its logic may include, so a
// pane that needs the window's state owner lives with the shell's widgets.
const std::map<std::string, std::set<std::string>> kAllowed = {
    {"host", {}},
    // The look (palette, fonts, symbols) sits under every area, so every pane draws alike.
    {"ui/look", {}},
    {"ui/text", {"host", "ui/look"}},
    {"ui/host_client", {"host", "ui/look", "ui/text"}},
    {"ui/model", {"host", "ui/look", "ui/text", "ui/host_client"}},
    {"ui/i18n", {"host", "ui/look", "ui/text", "ui/host_client", "ui/model"}},
    {"ui/body", {"host", "ui/look", "ui/text", "ui/host_client", "ui/model", "ui/i18n"}},
    {"ui/convert", {"host", "ui/look", "ui/text", "ui/host_client", "ui/model", "ui/i18n", "ui/body"}},
    {"ui/images", {"host", "ui/look", "ui/text", "ui/host_client", "ui/model", "ui/i18n", "ui/body"}},
    {"ui/editor",
     {"host", "ui/look", "ui/text", "ui/host_client", "ui/model", "ui/i18n", "ui/body", "ui/convert", "ui/images"}},
    {"ui/outline",
     {"host", "ui/look", "ui/text", "ui/host_client", "ui/model", "ui/i18n", "ui/body", "ui/convert", "ui/images"}},
    {"ui/export",
     {"host", "ui/look", "ui/text", "ui/host_client", "ui/model", "ui/i18n", "ui/body", "ui/convert", "ui/images"}},
    {"ui/starter",
     {"host", "ui/look", "ui/text", "ui/host_client", "ui/model", "ui/i18n", "ui/body", "ui/convert", "ui/images",
      "ui/editor", "ui/outline", "ui/export"}},
    {"ui/shell",
     {"host", "ui/look", "ui/text", "ui/host_client", "ui/model", "ui/i18n", "ui/body", "ui/convert", "ui/images",
      "ui/editor", "ui/outline", "ui/export", "ui/starter"}},
};

// One quoted include: file is the including file relative to the source root, line counts from 1,
// and target is the text between the quotes. Targets are read as paths from the root too, so a
// bare "x.h" would become an area of its own, which no table row lists.
struct Include {
    std::string file;
    int line = 0;
    std::string target;
};

// "host/platform/x.h" -> "host"; "ui/editor/widgets/x.h" -> "ui/editor/widgets"; "app/x.cpp" -> "app".
std::string areaOf(const std::string& path)
{
    // Outside ui/ the first folder is the area. Inside it the search for the next slash starts at
    // 3, just after "ui/", so "ui/editor/widgets/x.h" is cut at 9 to "ui/editor" before the suffix
    // is added. A widgets folder deeper down counts as the area's widgets as well.
    if (path.rfind("ui/", 0) != 0) return path.substr(0, path.find('/'));
    const std::size_t second = path.find('/', 3);
    std::string area = path.substr(0, second);
    if (path.find("/widgets/", second) != std::string::npos) area += "/widgets";
    return area;
}

// Decides on area names as areaOf returns them, not on paths. The order of the tests matters,
// since the later ones work on names that have lost their widgets suffix.
bool isAllowed(const std::string& from, const std::string& to)
{
    if (from == to || from == "app") return true;
    const bool fromWidgets = from.ends_with("/widgets");
    const bool toWidgets = to.ends_with("/widgets");
    // The 8 is the length of "/widgets": "ui/editor/widgets" has 17 characters and leaves the 9 of
    // "ui/editor".
    const std::string fromLogic = fromWidgets ? from.substr(0, from.size() - 8) : from;
    const std::string toLogic = toWidgets ? to.substr(0, to.size() - 8) : to;
    // This must come before the table lookup. For ui/outline including ui/outline/widgets both
    // stripped names are equal, so the last line would allow it.
    if (to == "app" || (toWidgets && !fromWidgets)) return false;
    const auto allowed = kAllowed.find(fromLogic);
    // An area without a row may include only itself. The row is taken as it stands and not
    // followed further, so an area must list each lower area it uses, even one already listed by a
    // neighbour.
    return allowed != kAllowed.end() && (fromLogic == toLogic || allowed->second.contains(toLogic));
}

// Keeps the order of the includes and reports each forbidden one separately, so a file can appear
// several times.
std::vector<std::string> layerViolations(const std::vector<Include>& includes)
{
    std::vector<std::string> found;
    for (const Include& include : includes) {
        const std::string from = areaOf(include.file);
        const std::string to = areaOf(include.target);
        if (!isAllowed(from, to))
            found.push_back(include.file + ":" + std::to_string(include.line) + ": includes " + include.target + " ("
                            + from + " may not include " + to + ")");
    }
    return found;
}

// One file of every include loop, with the loop spelled out.
std::vector<std::string> includeLoops(const std::vector<Include>& includes)
{
    // The sorted map makes the search start from the same files in the same order on each run, so
    // the text of a loop is stable.
    std::map<std::string, std::vector<std::string>> edges;
    for (const Include& include : includes) edges[include.file].push_back(include.target);
    enum class Mark { Unvisited, Open, Done };
    // A file looked up for the first time gets the zero value, which is Unvisited, so that mark
    // must stay first in the enum.
    std::map<std::string, Mark> marks;
    std::vector<std::string> stack;
    std::vector<std::string> loops;
    // A depth-first search. The lambda receives itself as self because it cannot name itself while
    // it is being defined. Open files are exactly those on the stack, so meeting one again closes
    // a loop, while a Done file has been searched and is skipped.
    auto visit = [&](auto&& self, const std::string& file) -> void {
        marks[file] = Mark::Open;
        stack.push_back(file);
        // Looking up a file that includes nothing adds an empty entry to edges. That is harmless
        // for the loops running over the map, since std::map keeps its iterators and references
        // valid on insertion.
        for (const std::string& next : edges[file]) {
            if (marks[next] == Mark::Open) {
                std::string loop;
                // Copies the stack from next onward, leaving out the files that merely led to the
                // loop. With p.h and q.h including each other the stack is p, q when p is met
                // again, which gives "p -> q -> p".
                for (auto it = std::find(stack.begin(), stack.end(), next); it != stack.end(); ++it)
                    loop += *it + " -> ";
                loops.push_back(loop + next);
            } else if (marks[next] == Mark::Unvisited) {
                self(self, next);
            }
        }
        stack.pop_back();
        marks[file] = Mark::Done;
    };
    for (const auto& [file, targets] : edges)
        if (marks[file] == Mark::Unvisited) visit(visit, file);
    return loops;
}

std::vector<Include> includesOfTree(const fs::path& root)
{
    // Anchored at the start of the line, so an include after // does not match, and neither does
    // one in angle brackets.
    static const std::regex quoted(R"(^\s*#\s*include\s+"([^"]+)\")");
    std::vector<Include> includes;
    for (const char* top : {"host", "ui", "app"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            // generic_string gives forward slashes on every platform, which areaOf relies on.
            const std::string file = fs::relative(entry.path(), root).generic_string();
            std::ifstream in(entry.path());
            std::string text;
            for (int line = 1; std::getline(in, text); ++line) {
                std::smatch match;
                if (std::regex_search(text, match, quoted)) includes.push_back({file, line, match[1].str()});
            }
        }
    }
    return includes;
}

// Puts each finding on its own line, so comparing with "" prints the whole list when a check
// fails.
std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST(IncludeLayers, TheTreeIncludesOnlyDownwardAndWithoutLoops)
{
    const std::vector<Include> includes = includesOfTree(NIVORA_SOURCE_DIR);
    // With an empty list both checks below would pass without having looked at anything.
    ASSERT_GT(includes.size(), 300u) << "the source tree was not found at " << NIVORA_SOURCE_DIR;
    EXPECT_EQ(joined(layerViolations(includes)), "");
    EXPECT_EQ(joined(includeLoops(includes)), "");
}

// A new folder under ui/ needs a row in the table. Without this test, one whose files include only
// each other would go unnoticed, since isAllowed accepts equal areas before it looks at the table.
TEST(IncludeLayers, EveryInterfaceFolderIsAKnownArea)
{
    for (const auto& entry : fs::directory_iterator(fs::path(NIVORA_SOURCE_DIR) / "ui"))
        if (entry.is_directory())
            EXPECT_TRUE(kAllowed.contains("ui/" + entry.path().filename().string())) << entry.path();
}

TEST(IncludeLayers, FlagsUpwardIncludesWidgetsInLogicAndLoops)
{
    const std::vector<Include> includes = {
        {"ui/text/a.cpp", 3, "ui/body/b.h"}, // upward
        {"ui/editor/c.cpp", 4, "ui/outline/d.h"}, // sideways between peers
        {"ui/outline/e.cpp", 5, "ui/outline/widgets/f.h"}, // logic into widgets
        {"ui/editor/widgets/g.cpp", 6, "ui/shell/widgets/h.h"}, // widgets of a higher area
        {"ui/outline/widgets/r.cpp", 7, "ui/shell/s.h"}, // logic of a higher area
        {"host/i.cpp", 7, "ui/text/j.h"},
        {"ui/shell/widgets/k.cpp", 8, "ui/editor/widgets/l.h"}, // allowed
        {"ui/editor/m.cpp", 9, "ui/body/n.h"}, // allowed
        {"app/o.cpp", 10, "ui/shell/widgets/k.h"}, // allowed
        {"ui/body/p.h", 1, "ui/body/q.h"},
        {"ui/body/q.h", 1, "ui/body/p.h"},
    };
    const std::vector<std::string> expected = {
        "ui/text/a.cpp:3: includes ui/body/b.h (ui/text may not include ui/body)",
        "ui/editor/c.cpp:4: includes ui/outline/d.h (ui/editor may not include ui/outline)",
        "ui/outline/e.cpp:5: includes ui/outline/widgets/f.h (ui/outline may not include ui/outline/widgets)",
        "ui/editor/widgets/g.cpp:6: includes ui/shell/widgets/h.h (ui/editor/widgets may not include ui/shell/widgets)",
        "ui/outline/widgets/r.cpp:7: includes ui/shell/s.h (ui/outline/widgets may not include ui/shell)",
        "host/i.cpp:7: includes ui/text/j.h (host may not include ui/text)",
    };
    EXPECT_EQ(layerViolations(includes), expected);
    // The two files share an area, so the layer check accepts them and only the loop search
    // reports them.
    EXPECT_EQ(includeLoops(includes), std::vector<std::string>{"ui/body/p.h -> ui/body/q.h -> ui/body/p.h"});
}

} // namespace
