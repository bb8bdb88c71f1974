#pragma once

#include "host/records.h"
#include "host/result.h"

namespace nivora {

class NoteDocument;

// Replaces the document's content with the body as the editor shows it: split lists merged
// (unless kept: an undo step gives back exactly the body it holds), a trailing paragraph when
// the body does not end with one. Layout is off while building and the document's own undo
// stays off (the editor keeps its own history). A body the editor cannot hold is refused with
// a reason and the document is left empty.
enum class SplitLists { Merge, Keep };
Result<void> loadBody(NoteDocument& document, const Body& body, SplitLists lists = SplitLists::Merge);

// Tables without rows and rows without cells have no place in the document.
Result<void> checkBodyTables(const boost::json::value& element);

} // namespace nivora
