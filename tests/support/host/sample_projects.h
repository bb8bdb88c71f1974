#pragma once

#include "host/records.h"

#include <cstddef>
#include <string>

namespace nivora::test {

// A small tree that exercises every stored field: two top-level nodes, children with an icon,
// tags, a locked and a collapsed node, Japanese text and a body with marks.
Project sampleProject(const std::string& name = "計画");

// One root with `count` children, each body a paragraph of about `bodyBytes` characters.
Project projectWithNodes(std::size_t count, std::size_t bodyBytes = 64, const std::string& name = "大きな計画");

// A body whose bullet lists nest `depth` deep around one paragraph "deep": deeper JSON than
// Boost.JSON's default limit of 32 once depth reaches about six.
Body nestedListBody(std::size_t depth);

// The part of a project a file keeps, as JSON text with the nodes in tree order (NULL parents
// first, then by parent id, then by order index): equal texts mean equal stored content.
std::string storedContent(const Project& project);

} // namespace nivora::test
