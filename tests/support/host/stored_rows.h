#pragma once

#include "host/host_context.h"
#include "host/records.h"

#include <optional>
#include <string>

namespace nivora::test {

// Every row of the three tables in scan order, each value with its kind (NULL, integer, text):
// two files with equal dumps hold the same rows in the same order.
std::string storedRows(const HostContext& context, const std::string& path,
                       const std::optional<std::string>& password = std::nullopt);

// A small edit of a project made by projectWithNodes: a changed body, a changed title, a node
// deleted from the middle, two nodes added at the end and the project renamed. Every other
// node keeps its record and body.
Project editedProject(const Project& project);

} // namespace nivora::test
