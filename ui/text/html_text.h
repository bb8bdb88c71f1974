#pragma once

#include <string>
#include <string_view>

namespace nivora {

// The three ways this program escapes HTML. Each keeps the bytes its outputs (exported files,
// clipboard HTML) have always had.

// Element text: "&", "<" and ">".
void appendHtmlText(std::string& out, std::string_view text);

// Double-quoted attribute values: the text set and the double quote. The converters' HTML
// (Markdown, plain text) writes its text this way too.
void appendHtmlAttribute(std::string& out, std::string_view text);

// The printable page: the attribute set and the apostrophe as "&#039;", so one escaper serves
// its text and attributes in either kind of quotes.
void appendHtmlForPage(std::string& out, std::string_view text);
std::string escapeHtmlForPage(std::string_view text);

} // namespace nivora
