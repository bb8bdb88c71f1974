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
};

// Copies of a project share their node records until one of them changes a node, so a
// history snapshot costs pointer copies, not a copy of every node's strings.
using NodeList = SharedRecordList<OutlineNode>;

struct Project {
    std::string id;
    std::string name;
    NodeList nodes;
    std::string selectedId;
    bool dirty = false;
    std::string updatedAt;
    std::optional<std::string> filePath;
    // Absent in projects made by the interface; the host always sets it.
    std::optional<bool> passwordProtected;
};

} // namespace nivora
