#pragma once

#include "host/body.h"
#include "host/shared_record_list.h"

#include <boost/json/value.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nivora {

struct OutlineNode {
    std::string id;
    std::optional<std::string> parentId;
    std::int64_t orderIndex = 0;
    std::string title;
    std::optional<std::string> icon;
    bool locked = false;
    Body body;
    std::string theme = "plain";
    std::vector<std::string> tags;
    bool collapsed = false;
    std::string createdAt;
    std::string updatedAt;

    const boost::json::value& bodyValue() const;

    // Every field; bodies are equal when they are one shared value (Body's own equality), so
    // two nodes with equal but separately built bodies differ.
    bool operator==(const OutlineNode&) const = default;
};

// Copies of a project share their node records until one of them changes a node, so a
// history snapshot costs pointer copies, not a copy of every node's strings.
using NodeList = SharedRecordList<OutlineNode>;

// Everything about a project but its nodes.
struct ProjectHeader {
    std::string id;
    std::string name;
    std::string selectedId;
    bool dirty = false;
    std::string updatedAt;
    std::optional<std::string> filePath;
    // Absent in projects made by the interface; the host always sets it.
    std::optional<bool> passwordProtected;

    bool operator==(const ProjectHeader&) const = default;
};

struct Project : ProjectHeader {
    NodeList nodes;

    const ProjectHeader& header() const { return *this; }
    ProjectHeader& header() { return *this; }

    bool operator==(const Project&) const = default;
};

// The project with no nodes: the start of a project whose node list is built anew, without
// copying the old list first.
inline Project withoutNodes(const ProjectHeader& header)
{
    Project project;
    project.header() = header;
    return project;
}

} // namespace nivora
