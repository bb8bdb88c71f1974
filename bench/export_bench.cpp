// Exports a 10,000-node project to Markdown and to the printable page, each timed against
// Boost.JSON serialisation of the same bodies in the same run, and prints the ratios.

#include "ui/export/markdown_export.h"
#include "ui/export/printable_page.h"

#include <boost/json.hpp>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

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

} // namespace

int main()
{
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
    return 0;
}
