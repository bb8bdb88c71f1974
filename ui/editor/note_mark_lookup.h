#pragma once

// Reading link and anchor marks out of the editor's document, for clicks and anchor requests.

#include <boost/json/object.hpp>

#include <optional>
#include <string>
#include <string_view>

class QTextDocument;

namespace nivora {

// The attributes of the mark `markType` on the character at `position`, if it carries one.
std::optional<boost::json::object> markAtCharacter(const QTextDocument& document, int position,
                                                   std::string_view markType);

// A text attribute of a mark; empty when absent or not text.
std::string markText(const boost::json::object& attrs, std::string_view key);

// The start of the first text, in document order, carrying an `outlineAnchor` with this id;
// -1 when there is none.
int anchorPosition(const QTextDocument& document, const std::string& anchorId);

} // namespace nivora
