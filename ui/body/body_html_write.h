#pragma once

// The HTML form the editor writes (clipboard copies): one element per body element, marks as
// nested inline elements in mark order, the program's own data attributes for images, node
// links and anchors. Null attributes are not written.

#include <boost/json/value.hpp>

#include <span>
#include <string>

namespace nivora {

// HTML of an element (a `doc` gives its content only) or of a run of elements.
std::string writeBodyHtml(const boost::json::value& element);
std::string writeBodyHtml(std::span<const boost::json::value> elements);

} // namespace nivora
