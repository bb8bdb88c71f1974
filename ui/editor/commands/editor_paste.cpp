#include "ui/editor/commands/editor_paste.h"

#include "host/body.h"
#include "ui/body/body_schema.h"
#include "ui/convert/markdown.h"
#include "ui/convert/pasted_html.h"
#include "ui/convert/text_conversions.h"
#include "ui/editor/commands/editor_insert.h"
#include "ui/editor/note_document.h"

#include <QTextBlock>

#include <exception>
#include <functional>

namespace nivora {

namespace {

constexpr const char* kPlainTheme = "plain";

// Content first; when it changed nothing, the plain text the ordinary way. Failed
// conversions count as no change, so the next way gets its turn.
bool insertWithFallback(EditorState& state, const std::function<bool()>& insertContentOnce,
                        const std::string& plainText)
{
    bool changed = false;
    try {
        changed = insertContentOnce();
    } catch (const std::exception&) {
        changed = false;
    }
    if (changed || plainText.empty()) return changed;
    try {
        return pastePlainText(state, QString::fromStdString(plainText));
    } catch (const std::exception&) {
        return false;
    }
}

bool hasLineBreak(const std::string& text)
{
    return text.find_first_of("\r\n") != std::string::npos;
}

bool hasNonSpace(const std::string& text)
{
    return !QString::fromStdString(text).trimmed().isEmpty();
}

} // namespace

bool isEmptyForPaste(const EditorState& state)
{
    if (!state.document || state.document->blockCount() != 1) return false;
    const QTextBlock only = state.document->firstBlock();
    return isTextBlock(only) && only.length() <= 1;
}

PasteOutcome pasteIntoNote(EditorState& state, const PastedText& clipboard)
{
    PasteOutcome outcome;
    const std::string& html = clipboard.html;
    const std::string& plain = clipboard.plainText;
    const bool wasEmpty = isEmptyForPaste(state);

    if (!plain.empty() && isMarkdown(plain)) {
        const bool changed = insertWithFallback(
            state,
            [&] {
                const Body owner = makeBody(markdownToBody(plain));
                return insertContent(state, contentOf(*owner), owner);
            },
            plain);
        if (!changed) return outcome;
        outcome.handled = true;
        if (wasEmpty) {
            outcome.theme = kPlainTheme;
            outcome.suggestTheme = true;
        }
        return outcome;
    }

    if (!html.empty()) {
        const SingleLine singleLine = hasLineBreak(plain) ? SingleLine::No : SingleLine::Yes;
        const bool changed = insertWithFallback(
            state, [&] { return insertHtml(state, cleanPastedHtml(html, plain, singleLine)); }, plain);
        if (!changed) return outcome;
        outcome.handled = true;
        if (wasEmpty) {
            const std::optional<std::string> source = detectSourceTheme(html);
            outcome.theme = source.value_or(kPlainTheme);
            outcome.suggestTheme = !source;
        }
        return outcome;
    }

    // Plain text only: an empty note gets the suggestion whatever the insertion does.
    if (wasEmpty && hasNonSpace(plain)) {
        outcome.theme = kPlainTheme;
        outcome.suggestTheme = true;
    }
    if (!plain.empty())
        outcome.handled = insertWithFallback(
            state, [&] { return insertHtml(state, textToHtml(plain)); }, plain);
    return outcome;
}

} // namespace nivora
