/*
 * Builds fixed projects and bodies for tests, and turns a project into text that can be compared.
 * Both project builders make their nodes through node(), which fills in a body and constant times,
 * and then override what a case needs. Ids, times and texts are constants or follow from the
 * arguments, so equal arguments give equal projects. storedContent() goes the other way and sorts
 * the nodes first, so a project's array order does not matter as long as no two siblings share an
 * order index.
 */
#include "tests/support/host/sample_projects.h"

#include "host/record_json.h"

#include <boost/json.hpp>

#include <algorithm>

namespace json = boost::json;

namespace nivora::test {

namespace {

Body paragraphBody(const std::string& text, bool bold = false)
{
    json::object textNode{{"type", "text"}, {"text", text}};
    if (bold) textNode["marks"] = json::array{json::object{{"type", "bold"}}};
    return makeBody(json::object{
        {"type", "doc"},
        {"content", json::array{json::object{{"type", "paragraph"}, {"content", json::array{textNode}}}}}});
}

OutlineNode node(std::string id, std::optional<std::string> parent, std::int64_t order, std::string title)
{
    OutlineNode n;
    n.id = std::move(id);
    n.parentId = std::move(parent);
    n.orderIndex = order;
    n.title = std::move(title);
    // Uses n.title because title has been moved from by now. An empty title still gives a body,
    // "の本文" alone.
    n.body = paragraphBody(n.title + "の本文");
    n.createdAt = "2024-05-01T09:00:00.000Z";
    n.updatedAt = "2024-05-02T10:30:00.123Z";
    return n;
}

} // namespace

Project sampleProject(const std::string& name)
{
    Project p;
    p.id = "3f0b8c1e-5a7d-4c2b-9e11-0d6f2a4b8c90";
    p.name = name;
    p.updatedAt = "2024-05-02T10:30:00.123Z";
    p.dirty = true;

    OutlineNode root = node("a-root", std::nullopt, 0, "はじめに");
    root.icon = "📘";
    root.tags = {"仕様", "draft"};
    root.theme = "claude";
    OutlineNode second = node("b-root", std::nullopt, 1, "Ideas \"quoted\" 'single'");
    second.collapsed = true;
    OutlineNode child = node("c-child", "a-root", 0, "子ノード");
    child.locked = true;
    child.body = paragraphBody("太字", true);
    OutlineNode child2 = node("d-child", "a-root", 1, "");
    child2.icon = "";
    // Last of the four nodes; sorted by storedContent() they come out as a-root, b-root, c-child,
    // d-child.
    child2.theme = "chatgpt";
    // Array order differs from tree order on purpose.
    p.nodes = {second, child2, root, child};
    p.selectedId = "c-child";
    return p;
}

Project projectWithNodes(std::size_t count, std::size_t bodyBytes, const std::string& name)
{
    Project p;
    p.id = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
    p.name = name;
    p.updatedAt = "2024-06-01T00:00:00.000Z";
    p.nodes.push_back(node("root", std::nullopt, 0, "ルート"));
    for (std::size_t i = 0; i < count; ++i) {
        OutlineNode n = node("n" + std::to_string(i), "root", static_cast<std::int64_t>(i),
                             "項目 " + std::to_string(i));
        // Whole chunks are added until the UTF-8 size reaches bodyBytes, so the text may run over:
        // for node 0 a chunk is 14 bytes, and 64 asked for gives five chunks, 70 bytes. Zero
        // leaves the text empty.
        std::string text;
        while (text.size() < bodyBytes) text += "本文 text " + std::to_string(i) + " ";
        n.body = paragraphBody(text);
        p.nodes.push_back(std::move(n));
    }
    p.selectedId = "root";
    return p;
}

Body nestedListBody(std::size_t depth)
{
    json::value inner = json::object{{"type", "paragraph"},
                                     {"content", json::array{json::object{{"type", "text"}, {"text", "deep"}}}}};
    // Wraps from the inside out. Each round adds four JSON levels (list, its content, item, its
    // content) to the five of a document with one paragraph: depth 6 makes 29 levels, depth 7
    // makes 33. Depth 0 leaves the bare paragraph.
    for (std::size_t i = 0; i < depth; ++i) {
        json::object item{{"type", "listItem"}, {"content", json::array{json::object{{"type", "paragraph"}}, inner}}};
        inner = json::object{{"type", "bulletList"}, {"content", json::array{item}}};
    }
    return makeBody(json::object{{"type", "doc"}, {"content", json::array{inner}}});
}

std::string storedContent(const Project& project)
{
    // Sorts a copy, so the caller's project keeps its array order.
    std::vector<OutlineNode> nodes(project.nodes.begin(), project.nodes.end());
    std::stable_sort(nodes.begin(), nodes.end(), [](const OutlineNode& a, const OutlineNode& b) {
        // Exactly one of the two has a parent: the one without it goes first. Past this line both
        // have a parent or neither has.
        if (a.parentId.has_value() != b.parentId.has_value()) return !a.parentId.has_value();
        if (a.parentId && *a.parentId != *b.parentId) return *a.parentId < *b.parentId;
        return a.orderIndex < b.orderIndex;
    });
    json::array stored;
    for (const OutlineNode& n : nodes) stored.push_back(nodeToJson(n));
    // The dirty flag is left out, so projects that differ only in it give equal texts.
    return json::serialize(json::object{{"id", project.id},
                                        {"name", project.name},
                                        {"selectedId", project.selectedId},
                                        {"updatedAt", project.updatedAt},
                                        {"nodes", stored}});
}

} // namespace nivora::test
