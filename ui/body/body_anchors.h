#pragma once

#include <boost/json/value.hpp>

#include <string>
#include <vector>

namespace nivora {

struct BodyAnchor {
    std::string id;
    std::string label;

    friend bool operator==(const BodyAnchor&, const BodyAnchor&) = default;
};

// The anchors node links can aim at, in the order each id is first met (depth-first, element
// before children); text on several pieces with one id is concatenated into one label.
std::vector<BodyAnchor> collectAnchors(const boost::json::value& body);

} // namespace nivora
