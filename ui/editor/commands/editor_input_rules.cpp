#include "ui/editor/commands/editor_input_rules.h"

#include "ui/body/body_schema.h"
#include "ui/editor/commands/editor_commands.h"
#include "ui/editor/note_document.h"
#include "ui/text/typed_address.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>

#include <boost/json/value.hpp>

#include <functional>

namespace nivora {

namespace json = boost::json;

namespace {

QRegularExpression pattern(const QString& source)
{
    // \s also matches the ideographic space and other Unicode spaces.
    return QRegularExpression(source, QRegularExpression::UseUnicodePropertiesOption);
}

// How far back the rules look: a wrapper longer than this is taken for ordinary text, and a long
// paragraph costs no more per keystroke than a short one.
constexpr int maxMatchLength = 500;

// The block's text before the caret as the rules read it: a hard break and an image are no white
// space (they stand as U+FFFC), a line feed inside text is one. `start` is the document position
// of the first character; a text cut at the look-back limit begins with a U+FFFC standing for
// the rest, so that "^" never matches inside the block.
struct TextBefore {
    QString text;
    int start = 0;
};

TextBefore textBefore(const QTextBlock& block, int position)
{
    const int from = std::max(block.position(), position - maxMatchLength);
    TextBefore before;
    before.start = from;
    if (from > block.position()) {
        before.text += QChar::ObjectReplacementCharacter;
        before.start = from - 1;
    }
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int start = std::max(from, fragment.position());
        const int end = std::min(position, fragment.position() + fragment.length());
        if (start >= end) continue;
        const bool hardBreak = fragment.charFormat().boolProperty(prop::HardBreak);
        for (QChar c : fragment.text().mid(start - fragment.position(), end - start)) {
            if (c == QChar::LineSeparator)
                before.text += hardBreak ? QChar::ObjectReplacementCharacter : QChar(u'\n');
            else
                before.text += c;
        }
    }
    return before;
}

bool anyCharacter(const QTextDocument& document, int from, int to,
                  const std::function<bool(const QTextCharFormat&)>& test)
{
    const QTextBlock block = document.findBlock(from);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.position() < to && fragment.position() + fragment.length() > from && test(fragment.charFormat()))
            return true;
    }
    return false;
}

bool carries(const QTextCharFormat& format, std::string_view markType)
{
    return format.hasProperty(markProperty(markRank(markType)));
}

// Changes the character formats of a range inside one block, fragment by fragment, so that
// hard breaks and images keep what makes them one.
void changeFormats(QTextDocument& document, int from, int to, const std::function<void(QTextCharFormat&)>& change)
{
    struct Span {
        int from;
        int to;
        QTextCharFormat format;
    };
    std::vector<Span> spans;
    const QTextBlock block = document.findBlock(from);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int start = std::max(from, fragment.position());
        const int end = std::min(to, fragment.position() + fragment.length());
        if (start < end) spans.push_back({start, end, fragment.charFormat()});
    }
    for (Span& span : spans) {
        change(span.format);
        QTextCursor cursor(&document);
        cursor.setPosition(span.from);
        cursor.setPosition(span.to, QTextCursor::KeepAnchor);
        cursor.setCharFormat(span.format);
    }
}

void removeRange(QTextDocument& document, int from, int to)
{
    if (from >= to) return;
    QTextCursor cursor(&document);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

// ---- Rules at the start of a block. ----

struct BlockRule {
    QRegularExpression pattern;
    bool wholeBlock = false;
    // The command for a match; empty when the match asks for nothing (a number too large).
    std::function<Command(const QRegularExpressionMatch&)> command;
};

Command blockTypeRule(Command command)
{
    return [command](EditorState& state, Dispatch* dispatch) {
        if (opensListItem(state.document->findBlock(state.selection.position))) return false;
        return command(state, dispatch);
    };
}

Command headingRule(int level)
{
    return [level](EditorState& state, Dispatch* dispatch) {
        // Already that heading: the prefix goes, the block stays (a toggle would undo it).
        if (headingActive(state, level)) return true;
        return toggleHeading(level)(state, dispatch);
    };
}

const std::vector<BlockRule>& blockRules()
{
    static const std::vector<BlockRule> rules = {
        {pattern(QStringLiteral("^(#{1,6}) $")), false,
         [](const QRegularExpressionMatch& m) { return blockTypeRule(headingRule(int(m.capturedLength(1)))); }},
        {pattern(QStringLiteral("^> $")), false, [](const auto&) { return wrapInBlockquote(); }},
        {pattern(QStringLiteral("^[-+*] $")), false, [](const auto&) { return wrapInBulletList(); }},
        {pattern(QStringLiteral("^([0-9]+)\\. $")), false,
         [](const QRegularExpressionMatch& m) -> Command {
             bool ok = false;
             const qint64 start = m.captured(1).toLongLong(&ok);
             if (!ok) return {};
             return wrapInOrderedList(start);
         }},
        {pattern(QStringLiteral("^(?:```|~~~)([a-z]+)? $")), false,
         [](const QRegularExpressionMatch& m) {
             const QString language = m.captured(1);
             return blockTypeRule(setCodeBlock(language.isEmpty() ? std::nullopt : std::optional<QString>(language)));
         }},
        {pattern(QStringLiteral("^(?:---|\u2014-|___ |\\*\\*\\* )$")), true,
         [](const auto&) { return blockTypeRule(replaceBlockWithRule()); }},
    };
    return rules;
}

bool applyBlockRule(EditorState& state, const QTextBlock& block, const TextBefore& window)
{
    QTextDocument& document = *state.document;
    const int caret = state.selection.position;
    const int blockEnd = block.position() + block.length() - 1;
    for (const BlockRule& rule : blockRules()) {
        const QRegularExpressionMatch match = rule.pattern.match(window.text);
        if (!match.hasMatch() || (rule.wholeBlock && caret != blockEnd)) continue;
        const Command command = rule.command(match);
        if (!command || !command(state, nullptr)) return false;
        const QTextCharFormat prefixFormat = typingFormat(document, block.position());
        removeRange(document, block.position(), caret);
        state.placeCaret(block.position());
        Dispatch dispatch;
        if (command(state, &dispatch)) return true;
        // The command changed its mind after the dry run: the typed prefix comes back.
        QTextCursor cursor(&document);
        cursor.setPosition(block.position());
        cursor.insertText(window.text, prefixFormat);
        state.placeCaret(caret);
        return false;
    }
    return false;
}

// ---- Mark wrappers. ----

struct MarkRule {
    QRegularExpression pattern;
    std::string_view mark;
};

// The opening delimiter stands at the block start or after white space; the inner text is not
// blank. Group 1 is the whole wrapped text, group 2 the inner text.
MarkRule markRule(const QString& delimiter, QChar character, std::string_view mark)
{
    const QString d = QRegularExpression::escape(delimiter);
    const QString c = QRegularExpression::escape(QString(character));
    return {pattern(QStringLiteral("(?:^|\\s)(%1(?!\\s+%1)([^%2]+)%1)$").arg(d, c)), mark};
}

const std::vector<MarkRule>& markRules()
{
    static const std::vector<MarkRule> rules = {
        markRule(QStringLiteral("**"), u'*', "bold"),   markRule(QStringLiteral("__"), u'_', "bold"),
        markRule(QStringLiteral("*"), u'*', "italic"),  markRule(QStringLiteral("_"), u'_', "italic"),
        markRule(QStringLiteral("~~"), u'~', "strike"), markRule(QStringLiteral("`"), u'`', "code"),
    };
    return rules;
}

bool applyMarkRule(EditorState& state, const TextBefore& window)
{
    QTextDocument& document = *state.document;
    const int caret = state.selection.position;
    for (const MarkRule& rule : markRules()) {
        const QRegularExpressionMatch match = rule.pattern.match(window.text);
        if (!match.hasMatch()) continue;
        const bool code = rule.mark == "code";
        const int openStart = window.start + int(match.capturedStart(1));
        const int innerLength = int(match.capturedLength(2));
        const int delimiter = int(match.capturedLength(1) - innerLength) / 2;
        const int innerStart = openStart + delimiter;
        const int innerEnd = innerStart + innerLength;
        // Text marked `code` takes no other mark.
        if (!code
            && anyCharacter(document, openStart, caret, [](const QTextCharFormat& f) { return carries(f, "code"); }))
            return false;

        removeRange(document, innerEnd, caret);
        removeRange(document, openStart, innerStart);
        const int rank = markRank(rule.mark);
        changeFormats(document, openStart, openStart + innerLength, [&](QTextCharFormat& format) {
            if (code) {
                for (int other = 0; other < markCount; ++other) format.clearProperty(markProperty(other));
            }
            setMark(format, rank, {});
        });
        const int end = openStart + innerLength;
        state.placeCaret(end);
        // What is typed next is no longer wrapped.
        QTextCharFormat next = typingFormat(document, end);
        clearMark(next, rank);
        state.storedFormat = next;
        return true;
    }
    return false;
}

bool isWordBoundary(QChar c)
{
    return c.isSpace() || c == QChar::ObjectReplacementCharacter || c == QChar::ParagraphSeparator;
}

} // namespace

bool linkTypedAddressBefore(EditorState& state, int position)
{
    if (state.locked || !state.document) return false;
    QTextDocument& document = *state.document;
    const QTextBlock block = document.findBlock(position);
    if (!block.isValid() || !isTextBlock(block) || isCodeBlock(block)) return false;
    int wordStart = position;
    while (wordStart > block.position() && !isWordBoundary(document.characterAt(wordStart - 1))) --wordStart;
    if (wordStart == position) return false;
    QTextCursor word(&document);
    word.setPosition(wordStart);
    word.setPosition(position, QTextCursor::KeepAnchor);
    const std::optional<TypedAddress> address = typedAddressHref(word.selectedText());
    if (!address || address->length <= 0) return false;
    const int from = wordStart + address->start;
    const int to = from + address->length;
    if (anyCharacter(document, from, to,
                     [](const QTextCharFormat& f) { return carries(f, "code") || carries(f, "link"); }))
        return false;

    json::object stored{{"href", address->href}};
    const json::object attrs = completeAttrs("link", json::object{{"attrs", stored}});
    const int rank = markRank("link");
    changeFormats(document, from, to, [&](QTextCharFormat& format) { setMark(format, rank, attrs); });
    return true;
}

bool applyTypedRules(EditorState& state, const QString& typed)
{
    if (state.locked || !state.document || typed.isEmpty() || !state.empty()) return false;
    const int caret = state.selection.position;
    const QTextBlock block = state.document->findBlock(caret);
    if (!block.isValid() || !isTextBlock(block) || isCodeBlock(block)) return false;
    const TextBefore window = textBefore(block, caret);
    if (applyBlockRule(state, block, window) || applyMarkRule(state, window)) return true;
    if (typed.back().isSpace() && caret > block.position()) return linkTypedAddressBefore(state, caret - 1);
    return false;
}

} // namespace nivora
