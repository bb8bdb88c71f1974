#pragma once

// HTML to body elements by the read rules of the body format (pasted HTML, converted Markdown).

#include <boost/json/value.hpp>

#include <string_view>

namespace nivora {

struct BodyHtmlOptions {
    // Keep every character of text (carriage returns become line feeds); otherwise runs of
    // white space collapse to one space and are dropped at the start and end of a block.
    bool keepWhitespace = false;
};

// Parses the HTML as a browser would and reads it into a `doc`. The result always passes
// checkBodyLoadable: stray inline content is wrapped in paragraphs, containers left empty are
// filled, marks are dropped where the place allows none.
boost::json::value parseBodyHtml(std::string_view html, BodyHtmlOptions options = {});

} // namespace nivora
