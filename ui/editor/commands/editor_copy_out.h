#pragma once

// The editor's side of the clipboard: the selection taken out as body elements for a copy or
// cut, and whether the note counts as empty before a paste.

#include "ui/body/copy_out.h"
#include "ui/editor/editor_state.h"

#include <boost/json/value.hpp>

#include <vector>

class QTextDocument;

namespace nivora {

// The selected range as body elements, as the write rules and the plain-text flavour see it:
// a partly selected block keeps its type, list items and quotations keep their containers.
// Empty for an empty selection.
std::vector<boost::json::value> selectedElements(const EditorState& state);

// What a copy or cut of the selection puts on the clipboard.
CopiedContent copyOutSelection(const EditorState& state);

// The document holds nothing but one text block without content: an empty paragraph, heading
// or code block. Empty filler blocks are not content.
bool noteCountsAsEmpty(const QTextDocument& document);

} // namespace nivora
