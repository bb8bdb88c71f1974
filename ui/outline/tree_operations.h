#pragma once

#include "host/records.h"
#include "ui/outline/tree_queries.h"

#include <optional>
#include <string>

namespace nivora {

// Every operation returns the changed project, or nullopt when it refuses (nothing to record).
// None of them touches a node's updatedAt or the project's bookkeeping fields.

enum class MoveDirection { Up, Down };
enum class DropMode { Before, After, Inside };

// A new node "無題" under parent, right after afterSibling when that is one of parent's
// children, else last; selected. Refused only for a parent id that names no node.
std::optional<Project> addNode(const Project& project, const ParentId& parent,
                               const std::optional<std::string>& afterSibling = std::nullopt);

std::optional<Project> deleteSubtree(const Project& project, const std::string& nodeId);
std::optional<Project> indentNode(const Project& project, const std::string& nodeId);
std::optional<Project> outdentNode(const Project& project, const std::string& nodeId);
std::optional<Project> moveNode(const Project& project, const std::string& nodeId, MoveDirection direction);
std::optional<Project> dropNode(const Project& project, const std::string& draggedId, const std::string& targetId,
                                DropMode mode);
std::optional<Project> renameNode(const Project& project, const std::string& nodeId, const std::string& title);
std::optional<Project> setNodeIcon(const Project& project, const std::string& nodeId,
                                   const std::optional<std::string>& icon);
std::optional<Project> toggleLocked(const Project& project, const std::string& nodeId);
std::optional<Project> toggleCollapsed(const Project& project, const std::string& nodeId);
std::optional<Project> setAllCollapsed(const Project& project, bool collapsed);

} // namespace nivora
