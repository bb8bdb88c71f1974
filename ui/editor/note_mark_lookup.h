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

// A run of text with the same marks, and its link and anchor marks.
struct MarkedPiece {
    int from = 0;
    int to = 0;
    std::optional<boost::json::object> nodeLink;
    std::optional<boost::json::object> webLink;
    std::optional<boost::json::object> anchor;
};

// The piece holding the character at `position`, within its block.
std::optional<MarkedPiece> markedPieceAt(const QTextDocument& document, int position);

// A text attribute of a mark; empty when absent or not text.
std::string markText(const boost::json::object& attrs, std::string_view key);

// The start of the first text, in document order, carrying an `outlineAnchor` with this id;
// -1 when there is none.
int anchorPosition(const QTextDocument& document, const std::string& anchorId);

} // namespace nivora
