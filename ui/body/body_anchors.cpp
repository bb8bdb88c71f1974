/*
 * Walks a body tree recursively and gathers its anchor marks into one list, with a map from id to
 * list position so that later pieces extend the label of an earlier entry.
 */
#include "ui/body/body_anchors.h"

#include "ui/body/body_schema.h"

#include <unordered_map>

namespace nivora {

namespace {

void collect(const boost::json::value& node, std::vector<BodyAnchor>& anchors,
             std::unordered_map<std::string, std::size_t>& indexById)
{
    for (const boost::json::value& mark : marksOf(node)) {
        if (nodeType(mark) != "outlineAnchor") continue;
        std::string id = attrText(mark, "id");
        if (id.empty()) continue;
        // The map stores a position, not a reference, because push_back may move the entries; for
        // a known id try_emplace leaves the stored position alone.
        const auto [found, inserted] = indexById.try_emplace(id, anchors.size());
        if (inserted) anchors.push_back({std::move(id), {}});
        anchors[found->second].label += textOf(node);
    }
    for (const boost::json::value& child : contentOf(node)) collect(child, anchors, indexById);
}

} // namespace

std::vector<BodyAnchor> collectAnchors(const boost::json::value& body)
{
    std::vector<BodyAnchor> anchors;
    std::unordered_map<std::string, std::size_t> indexById;
    collect(body, anchors, indexById);
    return anchors;
}

} // namespace nivora
