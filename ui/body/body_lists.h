#pragma once

#include <boost/json/value.hpp>

namespace nivora {

// Joins top-level lists of one type that are split only by an empty paragraph: list, empty
// paragraph, list of the same type become one list with the first list's attributes. Applied
// when a body is loaded into the editor; nested lists are left alone.
boost::json::value mergeSplitLists(const boost::json::value& body);

} // namespace nivora
