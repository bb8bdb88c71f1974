#pragma once

// Putting outside content into the note: body elements at the selection, and the ordinary
// plain-text paste.

#include "host/records.h"
#include "ui/editor/editor_state.h"

#include <boost/json/value.hpp>

#include <span>
#include <string_view>

namespace nivora {

// Inserts body elements (blocks, or one paragraph whose text goes in at the caret) at the
// selection, replacing it. A paragraph at either edge joins the text around the caret; in a
// code block everything goes in as plain text. Pictures are shared with `owner`. Returns
// whether the document changed.
bool insertContent(EditorState& state, std::span<const boost::json::value> blocks, const Body& owner);

// HTML content for the insertion: read by the body's read rules keeping every character.
bool insertHtml(EditorState& state, std::string_view html);
Body htmlInsertionBody(std::string_view html);
// The blocks of a converted body: its top-level content, or the array it is.
std::span<const boost::json::value> insertionBlocks(const Body& owner);

// The ordinary plain-text paste: one paragraph per line, a run of line breaks counting as one.
bool pastePlainText(EditorState& state, const QString& text);
// The blocks pastePlainText inserts: one paragraph per line, runs of line breaks as one.
Body plainTextParagraphs(const QString& text);

} // namespace nivora
