#pragma once

// The note's paste handler: Markdown text, cleaned HTML or plain text into the note, and the
// theme an empty note takes from what was pasted.

#include "host/body.h"
#include "ui/editor/editor_state.h"

#include <optional>
#include <string>

namespace nivora {

// The clipboard's text flavours (empty when absent).
struct PastedText {
    std::string html;
    std::string plainText;
};

// Above this, a clipboard flavour is not pasted: inserting it would hold the window for
// seconds (about 0.3 s per MB of HTML, measured). HTML over it falls back to the plain text.
inline constexpr std::size_t kPasteLimitBytes = 2 * 1024 * 1024;
inline constexpr const char* kPasteTooLargeMessage = "貼り付ける内容が大きすぎます（2 MBまで）。";

struct PasteOutcome {
    // The document changed; the ordinary paste must not run.
    bool handled = false;
    // The theme the note takes (only ever for a note that was empty), and whether the
    // theme-suggestion strip shows (true) or hides (false) with it.
    std::optional<std::string> theme;
    bool suggestTheme = false;
    // Every flavour was over the limit: nothing was pasted and the ordinary paste must not run.
    bool tooLarge = false;
};

// The note holds nothing but one text block without content.
bool isEmptyForPaste(const EditorState& state);

// A paste converted from the clipboard's text flavours before it touches the note. Converting
// needs nothing of the note, so a large paste converts off the interface thread and the note
// stays usable meanwhile; inserting is one step on the interface thread, never half done.
struct PreparedPaste {
    enum class Source { Markdown, Html, Text, Nothing };
    Source source = Source::Nothing;
    // What to insert; none when the conversion failed (the plain lines get their turn).
    std::optional<Body> content;
    // The plain text, one paragraph per line: the fallback and the ordinary paste.
    std::optional<Body> plainLines;
    std::optional<std::string> sourceTheme;
    bool plainHasNonSpace = false;
    bool tooLarge = false;
};

// Markdown plain text wins over HTML, HTML over plain text. Safe on any thread.
PreparedPaste preparePaste(const PastedText& clipboard);
// Clipboards this large (bytes, or tags, whose nesting makes HTML parsing slow) convert off the
// interface thread.
bool convertsInBackground(const PastedText& clipboard);

// Declines (handled false) when nothing changed, so the ordinary paste runs. The caller checks
// that the note is editable.
PasteOutcome applyPaste(EditorState& state, const PreparedPaste& prepared);
// The ordinary paste: the plain text, one paragraph per line.
bool applyOrdinaryPaste(EditorState& state, const PreparedPaste& prepared);

PasteOutcome pasteIntoNote(EditorState& state, const PastedText& clipboard);

} // namespace nivora
