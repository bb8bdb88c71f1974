#pragma once

// Projects written as short outlines: "A(B*,C!-),D" is A with children B and C, then D.
// After a title: '*' selected, '!' locked, '-' collapsed. Node ids are the titles; the node
// array is in pre-order. describe() writes a project back in tree order and marks a sibling
// group that is not numbered 0, 1, 2, … with "#gap".

#include "host/records.h"
#include "ui/model/node_factory.h"
#include "ui/outline/tree_queries.h"

#include <string>

namespace nivora::testing {

inline void parseGroup(const std::string& text, std::size_t& pos, Project& project, const ParentId& parent)
{
    std::int64_t order = 0;
    while (pos < text.size() && text[pos] != ')') {
        std::string title;
        while (pos < text.size() && std::string("(),*!-").find(text[pos]) == std::string::npos) title += text[pos++];
        OutlineNode node = createNode(title, parent, order++);
        node.id = title;
        for (; pos < text.size() && std::string("*!-").find(text[pos]) != std::string::npos; ++pos) {
            if (text[pos] == '*') project.selectedId = title;
            if (text[pos] == '!') node.locked = true;
            if (text[pos] == '-') node.collapsed = true;
        }
        project.nodes.push_back(node);
        if (pos < text.size() && text[pos] == '(') {
            ++pos;
            parseGroup(text, pos, project, title);
            ++pos; // ')'
        }
        if (pos < text.size() && text[pos] == ',') ++pos;
    }
}

inline Project outline(const std::string& text)
{
    Project project;
    project.id = "project";
    project.name = "p";
    project.updatedAt = "2020-01-01T00:00:00.000Z";
    std::size_t pos = 0;
    parseGroup(text, pos, project, std::nullopt);
    if (project.selectedId.empty() && !project.nodes.empty()) project.selectedId = project.nodes.front().id;
    return project;
}

inline std::string describeGroup(const Project& project, const ParentId& parent)
{
    std::string out;
    const auto children = childIndices(project.nodes, parent);
    for (std::size_t k = 0; k < children.size(); ++k) {
        const OutlineNode& node = project.nodes[children[k]];
        if (!out.empty()) out += ",";
        out += node.title;
        if (node.id == project.selectedId) out += "*";
        if (node.locked) out += "!";
        if (node.collapsed) out += "-";
        if (node.orderIndex != static_cast<std::int64_t>(k)) out += "#gap";
        const std::string inner = describeGroup(project, node.id);
        if (!inner.empty()) out += "(" + inner + ")";
    }
    return out;
}

inline std::string describe(const Project& project)
{
    return describeGroup(project, std::nullopt);
}

inline const OutlineNode& nodeTitled(const Project& project, const std::string& title)
{
    for (const OutlineNode& node : project.nodes)
        if (node.title == title) return node;
    throw std::runtime_error("no node titled " + title);
}

} // namespace nivora::testing
