/*
 * Builds new nodes and a blank project whose single node is already selected.
 */
#include "ui/model/node_factory.h"

#include "ui/model/ids_and_time.h"

#include <boost/json/value.hpp>

namespace nivora {

namespace {

// Bodies are immutable, so every new node can share the one empty body.
const Body& sharedEmptyBody()
{
    static const Body body = makeBody(boost::json::object{
        {"type", "doc"}, {"content", boost::json::array{boost::json::object{{"type", "paragraph"}}}}});
    return body;
}

} // namespace

OutlineNode createNode(std::string title, std::optional<std::string> parentId, std::int64_t orderIndex)
{
    OutlineNode node;
    node.id = newUuid();
    node.parentId = std::move(parentId);
    node.orderIndex = orderIndex;
    node.title = std::move(title);
    node.body = sharedEmptyBody();
    node.createdAt = nowIso();
    // Copied rather than read again: a second clock reading could differ by a millisecond.
    node.updatedAt = node.createdAt;
    return node;
}

Project createBlankProject(std::string name)
{
    Project project;
    project.id = newUuid();
    project.name = std::move(name);
    project.nodes.push_back(createNode(kUntitledNodeTitle));
    // createNode() draws the id, so the node must exist before it can be selected.
    project.selectedId = project.nodes.front().id;
    project.dirty = true;
    // A separate reading, so it can be later than the node's createdAt.
    project.updatedAt = nowIso();
    return project;
}

} // namespace nivora
