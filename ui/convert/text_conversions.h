#pragma once

#include <boost/json/value.hpp>

#include <string>
#include <string_view>

namespace nivora {

// Plain text as inline HTML: escaped lines joined with <br>, so a multi-line paste stays in
// the current block as hard breaks.
std::string textToHtml(std::string_view text);

// The small converter for the built-in documents: "#" headings, pipe tables, "-" lists,
// **bold** and `code`; everything else a paragraph. Independent of the Markdown dialect.
boost::json::value textToBody(std::string_view text);

} // namespace nivora
