#pragma once

#include <boost/json/value.hpp>

#include <string>
#include <string_view>

namespace nivora {

// The program's own documents in each interface language. Every call builds a new value:
// nothing is cached, so two starter projects never share a body. A code that is not one of
// the 18 interface languages gets the Japanese document.

// Markdown-like text for textToBody.
std::string welcomeText(std::string_view language);

boost::json::value usageDocument(std::string_view language = "ja");
boost::json::value userGuideDocument(std::string_view language = "ja");

// Reads one document file compiled into the program, e.g. "en/usage.txt"; empty when missing.
std::string documentFile(std::string_view relativePath);

} // namespace nivora
