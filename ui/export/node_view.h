#pragma once

#include <boost/json/value.hpp>

#include <span>
#include <string_view>

namespace nivora {

// The structural members of one body element, found in a single pass over its object: the
// exporters visit every element of every node, and separate look-ups of type, content, marks
// and text cost more than the writing itself. Missing or mistyped members read as empty.
// Attributes are not here; they are read through the body schema with its defaults.
struct NodeView {
    std::string_view type;
    std::span<const boost::json::value> content;
    std::span<const boost::json::value> marks;
    std::string_view text;
};

NodeView viewOf(const boost::json::value& node);

} // namespace nivora
