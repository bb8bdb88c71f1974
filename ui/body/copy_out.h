#pragma once

#include <boost/json/value.hpp>

#include <span>
#include <string>

namespace nivora {

// What a copy or cut of a selection puts on the clipboard, given the selected fragment as a
// run of body elements.
struct CopiedContent {
    std::string html; // by the write rules
    std::string plainText; // one line feed between text blocks and for every leaf element
};

CopiedContent copySelection(std::span<const boost::json::value> fragment);

} // namespace nivora
