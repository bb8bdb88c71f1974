/*
 * Switches the selected text blocks between paragraph, heading and code block. The commands share
 * one builder, which gathers the blocks, checks whether any of them would change and, when given a
 * dispatch, converts them one by one. A conversion writes the block format first and rewrites the
 * characters only when the block enters or leaves code. The toggles ask the active checks first
 * and choose the paragraph command when the whole selection already has the wanted kind.
 */
#include "ui/editor/commands/editor_commands.h"
#include "ui/editor/note_document.h"

#include <QTextDocument>

namespace nivora {

QString blockText(const QTextBlock& block)
{
    return block.text();
}

namespace {

// Rewrites the character formats of a block for its new kind: code-block text carries no
// marks, no hard breaks and no inline pictures; other text drops the code-block look.
void convertCharacters(const QTextBlock& block, bool toCode)
{
    // A block hands out its document as const, while a cursor needs one it can edit.
    QTextDocument* document = const_cast<QTextDocument*>(block.document());
    struct Run {
        int from;
        int length;
        QTextCharFormat format;
        bool image;
    };
    // The runs are copied before any edit, because changing formats can split or merge fragments
    // under the iterator.
    std::vector<Run> runs;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        runs.push_back({fragment.position(), fragment.length(), format,
                        format.isImageFormat() && format.hasProperty(prop::InlineImage)});
    }
    // Back to front so that removals keep the earlier positions valid.
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        QTextCursor cursor(document);
        cursor.setPosition(run->from);
        cursor.setPosition(run->from + run->length, QTextCursor::KeepAnchor);
        if (toCode && run->image) {
            cursor.removeSelectedText();
            continue;
        }
        QTextCharFormat format;
        // Code text starts from an empty format, so every mark and link is dropped and just the
        // line character property is carried over.
        if (toCode) {
            format.setProperty(prop::CodeBlockTag, true);
            if (run->format.hasProperty(prop::LineChar))
                format.setProperty(prop::LineChar, run->format.property(prop::LineChar));
        } else {
            format = run->format;
            format.clearProperty(prop::CodeBlockTag);
        }
        // Comes after the properties are settled, as it works on the finished format.
        applyMarkLook(format);
        // Replaces the format instead of merging it; a merge would leave the old marks in place.
        cursor.setCharFormat(format);
    }
}

void convertBlock(const QTextBlock& block, BlockKind kind, int level, const std::optional<QString>& language)
{
    // Must be read before the new format is written, since the block then reports its new kind.
    const bool wasCode = isCodeBlock(block);
    QTextBlockFormat format = block.blockFormat();
    // Removes what belongs to the former kind, so a heading turned into code keeps no level and
    // code turned into a paragraph keeps no language.
    format.clearProperty(prop::HeadingLevel);
    format.clearProperty(QTextFormat::HeadingLevel);
    format.clearProperty(prop::CodeLanguage);
    if (kind == BlockKind::Paragraph) {
        // A paragraph is stored as the absence of the kind property, not as a value of it.
        format.clearProperty(prop::BlockKind);
    } else {
        format.setProperty(prop::BlockKind, int(kind));
    }
    if (kind == BlockKind::Heading) {
        // The level is kept twice, in the editor's own property and in Qt's; both are cleared
        // above and must be set together.
        format.setProperty(prop::HeadingLevel, level);
        format.setHeadingLevel(level);
    }
    if (kind == BlockKind::CodeBlock && language) format.setProperty(prop::CodeLanguage, *language);
    QTextCursor(block).setBlockFormat(format);
    const bool toCode = kind == BlockKind::CodeBlock;
    // Going from heading to paragraph leaves bold, links and pictures alone; only crossing the
    // code border rewrites them.
    if (wasCode != toCode) convertCharacters(block, toCode);
}

bool isHeading(const QTextBlock& block, int level)
{
    return kindOf(block) == BlockKind::Heading && block.blockFormat().intProperty(prop::HeadingLevel) == level;
}

// Sets every selected text block to the kind; applies when one of them differs.
Command setBlocks(BlockKind kind, int level, std::optional<QString> language)
{
    return [=](EditorState& state, Dispatch* dispatch) {
        std::vector<QTextBlock> blocks = selectedTextBlocks(state);
        // Blocks that open a list item can become paragraphs but not headings or code. If the
        // selection holds nothing else, the list ends up empty and the command does not apply.
        if (kind != BlockKind::Paragraph) std::erase_if(blocks, opensListItem);
        const bool differs = std::any_of(blocks.begin(), blocks.end(), [&](const QTextBlock& block) {
            if (kindOf(block) != kind) return true;
            if (kind == BlockKind::Heading) return !isHeading(block, level);
            // A missing property compares as an invalid QVariant, so a code block with a language
            // differs from a request without one.
            if (kind == BlockKind::CodeBlock)
                return block.blockFormat().property(prop::CodeLanguage)
                    != (language ? QVariant(*language) : QVariant());
            return false;
        });
        if (blocks.empty() || !differs) return false;
        if (!dispatch) return true;
        // Converting never adds or removes a block, so the gathered handles stay usable throughout
        // the loop.
        for (const QTextBlock& block : blocks) convertBlock(block, kind, level, language);
        return true;
    };
}

} // namespace

Command setParagraph()
{
    return setBlocks(BlockKind::Paragraph, 0, std::nullopt);
}

Command setCodeBlock(std::optional<QString> language)
{
    return setBlocks(BlockKind::CodeBlock, 0, std::move(language));
}

Command toggleHeading(int level)
{
    return [level](EditorState& state, Dispatch* dispatch) {
        if (level < 1 || level > 6) return false;
        // With a level 2 heading and a paragraph selected, the first call makes both headings of
        // level 2 and the next turns both into paragraphs.
        return headingActive(state, level) ? setParagraph()(state, dispatch)
                                           : setBlocks(BlockKind::Heading, level, std::nullopt)(state, dispatch);
    };
}

Command toggleCodeBlock()
{
    return [](EditorState& state, Dispatch* dispatch) {
        return codeBlockActive(state) ? setParagraph()(state, dispatch)
                                      : setBlocks(BlockKind::CodeBlock, 0, std::nullopt)(state, dispatch);
    };
}

bool headingActive(const EditorState& state, int level)
{
    const std::vector<QTextBlock> blocks = selectedTextBlocks(state);
    // The empty check is needed because all_of is true for an empty range.
    return !blocks.empty() && std::all_of(blocks.begin(), blocks.end(), [level](const QTextBlock& block) {
        return isHeading(block, level);
    });
}

bool codeBlockActive(const EditorState& state)
{
    const std::vector<QTextBlock> blocks = selectedTextBlocks(state);
    return !blocks.empty() && std::all_of(blocks.begin(), blocks.end(), isCodeBlock);
}

} // namespace nivora
