/*
 * Builders that give the export tests outline nodes and projects from a few arguments, with a body
 * of one empty paragraph unless other JSON is passed.
 */
#pragma once

#include "host/records.h"

#include <boost/json/parse.hpp>

#include <string>
#include <vector>

namespace nivora::exporttest {

inline OutlineNode node(std::string id, std::optional<std::string> parent, std::int64_t order, std::string title,
                        const char* body = R"({"type":"doc","content":[{"type":"paragraph"}]})")
{
    OutlineNode n;
    n.id = std::move(id);
    n.parentId = std::move(parent);
    n.orderIndex = order;
    n.title = std::move(title);
    n.body = makeBody(boost::json::parse(body));
    return n;
}

inline Project project(std::string name, std::vector<OutlineNode> nodes)
{
    Project p;
    p.id = "p1";
    p.name = std::move(name);
    // Must run before the nodes are moved on the next line, since it reads the first one's id.
    p.selectedId = nodes.empty() ? "" : nodes.front().id;
    p.nodes = std::move(nodes);
    return p;
}

} // namespace nivora::exporttest
