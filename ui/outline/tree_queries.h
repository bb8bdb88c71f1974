#pragma once

#include "host/records.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace nivora {

using ParentId = std::optional<std::string>;

// Indices into nodes of the children of parent, in ascending orderIndex (ties keep array order).
std::vector<std::size_t> childIndices(const NodeList& nodes, const ParentId& parent);

// The children of parent in tree order.
std::vector<OutlineNode> childrenOf(const NodeList& nodes, const ParentId& parent);

// Numbers the children of parent 0, 1, 2, … in childrenOf order; other nodes stay as they are.
void renumberChildren(NodeList& nodes, const ParentId& parent);

// Indices of every node below nodeId, in pre-order; empty for a missing node.
std::vector<std::size_t> descendantIndices(const NodeList& nodes, const std::string& nodeId);

// The nodes below nodeId, in pre-order.
std::vector<OutlineNode> descendantsOf(const NodeList& nodes, const std::string& nodeId);

// Index of the node with that id, or nullopt.
std::optional<std::size_t> indexOfNode(const NodeList& nodes, const std::string& nodeId);

} // namespace nivora
