/*
 * Turns clipboard text into body content and puts it into the note in two stages. preparePaste
 * picks one source, converts it and keeps the plain lines as a fallback, all without the editor
 * state. applyPaste then inserts the result and decides which theme a previously empty note takes.
 * pasteIntoNote runs both stages in a row; a caller that converts elsewhere calls them separately
 * and passes the PreparedPaste along.
 */
#include "ui/editor/commands/editor_paste.h"

#include "ui/body/body_schema.h"
#include "ui/convert/markdown.h"
#include "ui/convert/pasted_html.h"
#include "ui/convert/text_conversions.h"
#include "ui/editor/commands/editor_insert.h"
#include "ui/editor/note_document.h"

#include <QTextBlock>

#include <algorithm>
#include <exception>
#include <functional>

namespace nivora {

namespace {

constexpr const char* kPlainTheme = "plain";

// Past these, converting takes long enough to be felt: a large text, or HTML with many tags
// (parsing slows with the square of the nesting, and 4,000 nested elements are only 24 KB).
constexpr std::size_t kBackgroundBytes = 256 * 1024;
constexpr std::ptrdiff_t kBackgroundTags = 2000;

bool hasLineBreak(const std::string& text)
{
    return text.find_first_of("\r\n") != std::string::npos;
}

bool hasNonSpace(const std::string& text)
{
    return !QString::fromStdString(text).trimmed().isEmpty();
}

// A failed conversion yields nothing, so the next way gets its turn.
std::optional<Body> converted(const std::function<Body()>& convert)
{
    try {
        return convert();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool insert(EditorState& state, const std::optional<Body>& owner)
{
    // A missing body counts as nothing inserted, which is what lets insertWithFallback move on to
    // the plain lines.
    if (!owner) return false;
    try {
        return insertContent(state, insertionBlocks(*owner), *owner);
    } catch (const std::exception&) {
        return false;
    }
}

// Content first; when it changed nothing, the plain text the ordinary way.
bool insertWithFallback(EditorState& state, const PreparedPaste& prepared)
{
    return insert(state, prepared.content) || insert(state, prepared.plainLines);
}

} // namespace

bool isEmptyForPaste(const EditorState& state)
{
    if (!state.document || state.document->blockCount() != 1) return false;
    const QTextBlock only = state.document->firstBlock();
    // The length includes the block separator, so an empty block has length 1.
    return isTextBlock(only) && only.length() <= 1;
}

bool convertsInBackground(const PastedText& clipboard)
{
    // The two flavours add up: 200 KB of HTML with 100 KB of text is over the limit. Closing tags
    // count too, so 1,500 elements with end tags make 3,000.
    return clipboard.html.size() + clipboard.plainText.size() > kBackgroundBytes
           || std::count(clipboard.html.begin(), clipboard.html.end(), '<') > kBackgroundTags;
}

PreparedPaste preparePaste(const PastedText& clipboard)
{
    PreparedPaste prepared;
    const std::string& html = clipboard.html;
    const std::string& plain = clipboard.plainText;
    // Each flavour is measured on its own, so 3 MB of HTML beside a short text still pastes the
    // text. Exactly 2 MB fits.
    const bool htmlFits = !html.empty() && html.size() <= kPasteLimitBytes;
    const bool plainFits = !plain.empty() && plain.size() <= kPasteLimitBytes;
    if (!htmlFits && !plainFits) {
        // An empty clipboard also ends here, but is not reported as too large; in both cases the
        // source stays Nothing.
        prepared.tooLarge = !html.empty() || !plain.empty();
        return prepared;
    }
    prepared.plainHasNonSpace = plainFits && hasNonSpace(plain);
    // Prepared whichever source wins below, because both the fallback and the ordinary paste
    // insert it.
    if (plainFits)
        prepared.plainLines = converted([&] { return plainTextParagraphs(QString::fromStdString(plain)); });

    if (plainFits && isMarkdown(plain)) {
        prepared.source = PreparedPaste::Source::Markdown;
        prepared.content = converted([&] { return makeBody(markdownToBody(plain)); });
    } else if (htmlFits) {
        prepared.source = PreparedPaste::Source::Html;
        // Line breaks are looked for in the plain text, since those in HTML source need not show
        // as lines. Without plain text the answer is Yes.
        const SingleLine singleLine = hasLineBreak(plain) ? SingleLine::No : SingleLine::Yes;
        prepared.content = converted([&] { return htmlInsertionBody(cleanPastedHtml(html, plain, singleLine)); });
        // Read from the HTML as pasted, not from the cleaned result.
        prepared.sourceTheme = detectSourceTheme(html);
    } else {
        // Only reached when the plain text fits: one flavour must fit to get past the check above,
        // and here the HTML did not.
        prepared.source = PreparedPaste::Source::Text;
        prepared.content = converted([&] { return htmlInsertionBody(textToHtml(plain)); });
    }
    return prepared;
}

PasteOutcome applyPaste(EditorState& state, const PreparedPaste& prepared)
{
    PasteOutcome outcome;
    outcome.tooLarge = prepared.tooLarge;
    // Has to be read before the insertion, which fills the note.
    const bool wasEmpty = isEmptyForPaste(state);
    switch (prepared.source) {
        case PreparedPaste::Source::Markdown:
            // Nothing changed, so the outcome goes back unhandled and without a theme.
            if (!insertWithFallback(state, prepared)) return outcome;
            outcome.handled = true;
            if (wasEmpty) {
                outcome.theme = kPlainTheme;
                outcome.suggestTheme = true;
            }
            return outcome;
        case PreparedPaste::Source::Html:
            if (!insertWithFallback(state, prepared)) return outcome;
            outcome.handled = true;
            if (wasEmpty) {
                // A theme detected in the source is taken and the suggestion stays off; without
                // one the note gets the plain theme and the suggestion.
                outcome.theme = prepared.sourceTheme.value_or(kPlainTheme);
                outcome.suggestTheme = !prepared.sourceTheme;
            }
            return outcome;
        case PreparedPaste::Source::Text:
            // An empty note gets the suggestion whatever the insertion does.
            if (wasEmpty && prepared.plainHasNonSpace) {
                outcome.theme = kPlainTheme;
                outcome.suggestTheme = true;
            }
            outcome.handled = insertWithFallback(state, prepared);
            return outcome;
        case PreparedPaste::Source::Nothing:
            return outcome;
    }
    return outcome;
}

bool applyOrdinaryPaste(EditorState& state, const PreparedPaste& prepared)
{
    return insert(state, prepared.plainLines);
}

PasteOutcome pasteIntoNote(EditorState& state, const PastedText& clipboard)
{
    return applyPaste(state, preparePaste(clipboard));
}

} // namespace nivora
