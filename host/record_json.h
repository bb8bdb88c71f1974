#pragma once

#include "host/records.h"
#include "host/result.h"

#include <boost/json/value.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace nivora {

// Reading follows the host's rules: required fields must be present with the right type,
// optional ones may be absent or null, unknown fields are dropped. A failure names the field.
Result<OutlineNode> nodeFromJson(const boost::json::value& value);
Result<Project> projectFromJson(const boost::json::value& value);
Result<std::vector<Project>> projectsFromJson(const boost::json::value& value);

// Writing keeps the fixed member orders; filePath is left out when absent, an absent
// parentId/icon is written as null.
boost::json::object nodeToJson(const OutlineNode& node);
boost::json::object projectToJson(const Project& project);
boost::json::array projectsToJson(const std::vector<Project>& projects);

// The compact JSON text of projectsToJson, written straight from the records: bodies are
// serialised where they are instead of being copied into a new document first.
std::string projectsToJsonText(const std::vector<Project>& projects);
// The bytes of serialising projectToJson, handed to `sink` a node at a time and without a
// parsed value of any body.
void writeProjectJsonText(const Project& project, const std::function<void(std::string_view)>& sink);

} // namespace nivora
