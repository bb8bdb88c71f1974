#pragma once

#include <boost/json/value.hpp>

#include <string>
#include <string_view>

namespace nivora {

// The note Markdown dialect: CommonMark with tables and strikethrough, raw HTML kept as
// literal text, no bare-address links, no typographic replacements, nesting depth 100,
// task items in bullet lists, unsafe destinations refused.
std::string markdownToHtml(std::string_view text);

// A text of plain paragraphs is not Markdown; any other block or inline construct is.
bool isMarkdown(std::string_view text);

// The body of markdownToHtml, read with white space collapsed.
boost::json::value markdownToBody(std::string_view text);

// Destination handling shared with the HTML renderer: refused schemes and the reference
// renderer's normalisation (to-ASCII host names, percent-encoding of unsafe characters).
bool isRefusedMarkdownDestination(std::string_view destination);
std::string normalizeMarkdownDestination(std::string_view destination);

} // namespace nivora
