#pragma once

// Typed shortcuts: Markdown-like prefixes and wrappers turned into structure and marks as they
// are typed. The engine runs applyTypedRules right after typed text went in (caret after it), in
// the same change as the typing, so the owner gets one report.

#include "ui/editor/editor_state.h"

#include <QString>

namespace nivora {

// At the start of a text block: "#"…"######" + space (heading), "> " (quotation), "- " "+ " "* "
// (bullet list), "N. " (ordered list), "```" or "~~~" with an optional lower-case language and a
// space (code block); as the whole block text: "---", "—-", "___ ", "*** " (rule). Anywhere after
// the block start or a space: **x** __x__ (bold), *x* _x_ (italic), ~~x~~ (strike), `x` (code),
// applied when the closing delimiter is typed. A typed space after a web or e-mail address links
// it. Nothing applies in a code block. True when a rule changed the document.
bool applyTypedRules(EditorState& state, const QString& typed);

// The word that ends at `position` gets a `link` mark on its address part when it is a web or
// e-mail address and carries neither `code` nor a link already. Run by the space rule above and
// before Enter and Shift+Enter split the block. True when it linked.
bool linkTypedAddressBefore(EditorState& state, int position);

} // namespace nivora
