#pragma once

// The note's paste handler: Markdown text, cleaned HTML or plain text into the note, and the
// theme an empty note takes from what was pasted.

#include "ui/editor/editor_state.h"

#include <optional>
#include <string>

namespace nivora {

// The clipboard's text flavours (empty when absent).
struct PastedText {
    std::string html;
    std::string plainText;
};

struct PasteOutcome {
    // The document changed; the ordinary paste must not run.
    bool handled = false;
    // The theme the note takes (only ever for a note that was empty), and whether the
    // theme-suggestion strip shows (true) or hides (false) with it.
    std::optional<std::string> theme;
    bool suggestTheme = false;
};

// The note holds nothing but one text block without content.
bool isEmptyForPaste(const EditorState& state);

// Markdown plain text wins over HTML, HTML over plain text. Declines (handled false) when
// nothing changed, so the ordinary paste runs. The caller checks that the note is editable.
PasteOutcome pasteIntoNote(EditorState& state, const PastedText& clipboard);

} // namespace nivora
