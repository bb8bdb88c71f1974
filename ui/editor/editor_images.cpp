#include "ui/editor/editor_images.h"

#include "ui/body/body_schema.h"
#include "ui/editor/editor_format.h"
#include "ui/editor/commands/editor_insert.h"
#include "ui/images/image_links.h"

#include <QTextBlock>

#include <cmath>
#include <QTextDocument>
#include <QTextImageFormat>

namespace nivora {

namespace json = boost::json;

namespace {

struct ImageAt {
    int position = 0; // of the image character
    QTextImageFormat format;
};

std::optional<ImageAt> imageAt(const QTextDocument& document, int blockPosition)
{
    if (blockPosition < 0 || blockPosition >= document.characterCount()) return std::nullopt;
    const QTextBlock block = document.findBlock(blockPosition);
    if (!block.isValid() || kindOf(block) != BlockKind::ClipboardImage) return std::nullopt;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        if (format.isImageFormat() && format.hasProperty(prop::ImageKey))
            return ImageAt{it.fragment().position(), format.toImageFormat()};
    }
    return std::nullopt;
}

json::value asBlock(const json::object& attrs)
{
    return json::object{{"type", "clipboardImage"}, {"attrs", attrs}};
}

// Complete attributes without `src`, in stored order (object::erase would move the last
// member into the gap).
json::object withoutSrc(const json::value& block)
{
    json::object attrs;
    for (const auto& [key, value] : completeAttrs("clipboardImage", block))
        if (key != "src") attrs[key] = value;
    return attrs;
}

// The attributes kept on the image character: all but `src`, defaults filled in.
json::object storedAttrs(const QTextImageFormat& format)
{
    return withoutSrc(asBlock(parseJsonObject(format.stringProperty(prop::ImageAttrs))));
}

// The size the layout draws: the chosen width, else the natural one, no wider than pictures
// are decoded; the height follows the recorded proportions.
void setLayoutSize(QTextImageFormat& format, const json::object& attrs, int maxWidth)
{
    const json::value element = asBlock(attrs);
    const auto width = attrOptionalInt(element, "width");
    const auto natural = attrOptionalInt(element, "originalWidth");
    const auto naturalHeight = attrOptionalInt(element, "originalHeight");
    const std::int64_t shown = width && *width > 0 ? *width : natural.value_or(0);
    format.clearProperty(QTextFormat::ImageWidth);
    format.clearProperty(QTextFormat::ImageHeight);
    if (shown <= 0) return;
    const int capped = int(std::min<std::int64_t>(shown, maxWidth));
    format.setWidth(capped);
    if (natural && naturalHeight && *natural > 0)
        format.setHeight(double(capped) * double(*naturalHeight) / double(*natural));
}

void writeAttrs(EditorState& state, const ImageAt& image, const json::object& attrs)
{
    QTextImageFormat format = image.format;
    format.setProperty(prop::ImageAttrs, compactJson(attrs));
    setLayoutSize(format, attrs, state.document->maxDisplayWidth());
    QTextCursor cursor(state.document);
    cursor.setPosition(image.position);
    cursor.setPosition(image.position + 1, QTextCursor::KeepAnchor);
    cursor.setCharFormat(format);
}

enum class Step { Grouped, Separate };

// A command that changes the attributes of one image block; `change` answers the new
// attributes (src left out) or nothing when it does not apply. Link edits are steps of their
// own; the widths of one resize drag group like typing.
template <typename Change>
Command attributeCommand(int blockPosition, Step step, Change change)
{
    return [blockPosition, step, change](EditorState& state, Dispatch* dispatch) {
        if (state.locked || !state.document) return false;
        const auto image = imageAt(*state.document, blockPosition);
        if (!image) return false;
        std::optional<json::object> attrs = change(storedAttrs(image->format));
        if (!attrs) return false;
        if (dispatch) {
            dispatch->separateStep = step == Step::Separate;
            writeAttrs(state, *image, *attrs);
        }
        return true;
    };
}

// Where images go when the caret is in a code block, which holds only text: an empty paragraph
// between the two halves, or before or after the block at its edges. The selection is removed
// first, as the insertion would.
void leaveCodeBlock(EditorState& state)
{
    if (!isCodeBlock(state.document->findBlock(state.from()))) return;
    QTextCursor cursor = state.cursor();
    if (cursor.hasSelection()) cursor.removeSelectedText(); // the joined block keeps the code block's format
    const QTextBlock block = cursor.block();
    const int offset = cursor.position() - block.position();
    const int length = block.length() - 1;
    if (offset == length) {
        state.placeCaret(insertBlockAfter(block, pathOf(block)).position());
        return;
    }
    const QTextBlockFormat code = block.blockFormat();
    const QTextCharFormat codeChars = cursor.charFormat();
    if (offset > 0) cursor.insertBlock(code, codeChars);
    // At the start of (the rest of) the code block: the empty part before it is the slot.
    cursor.insertBlock(code, codeChars);
    const QTextBlock slot = cursor.block().previous();
    setBlockKind(slot, BlockKind::Paragraph);
    QTextCursor(slot).setBlockCharFormat(plainFormat());
    state.placeCaret(slot.position());
}

} // namespace

Command insertImageBlocks(std::vector<json::value> imageBlocks)
{
    // The owner shares its pictures with the document instead of copying them.
    json::array content(imageBlocks.begin(), imageBlocks.end());
    const Body owner = makeBody(json::value(std::move(content)));
    return [owner](EditorState& state, Dispatch* dispatch) {
        if (state.locked || !state.document) return false;
        const json::array& blocks = owner->as_array();
        if (blocks.empty()) return false;
        for (const json::value& block : blocks)
            if (nodeType(block) != "clipboardImage") return false;
        if (!dispatch) return true;
        dispatch->separateStep = true;
        leaveCodeBlock(state);
        return insertContent(state, blocks, owner);
    };
}

int draggedImageWidth(qreal startWidth, qreal pointerTravel, qreal upperBound)
{
    return int(std::lround(std::max<qreal>(minImageWidth, std::min(upperBound, startWidth + pointerTravel))));
}

Command setImageWidth(int blockPosition, int width)
{
    return attributeCommand(blockPosition, Step::Grouped, [width](json::object attrs) -> std::optional<json::object> {
        if (width < minImageWidth) return std::nullopt;
        attrs["width"] = width;
        return attrs;
    });
}

Command setImageWebLink(int blockPosition, std::string href)
{
    return attributeCommand(blockPosition, Step::Separate, [href](json::object attrs) -> std::optional<json::object> {
        auto linked = withImageWebLink(asBlock(attrs), href);
        if (!linked) return std::nullopt;
        return withoutSrc(*linked);
    });
}

Command setImageNodeLink(int blockPosition, std::string nodeId, std::string anchorId)
{
    return attributeCommand(blockPosition, Step::Separate,
                            [nodeId, anchorId](json::object attrs) -> std::optional<json::object> {
                                if (nodeId.empty()) return std::nullopt;
                                return withoutSrc(withImageNodeLink(asBlock(attrs), nodeId, anchorId));
                            });
}

Command clearImageLink(int blockPosition)
{
    return attributeCommand(blockPosition, Step::Separate, [](json::object attrs) -> std::optional<json::object> {
        const json::value block = asBlock(attrs);
        if (!hasImageLink(block) && attrText(block, "targetAnchorId").empty()) return std::nullopt;
        return withoutSrc(withoutImageLink(block));
    });
}

Command removeImageBlock(int blockPosition)
{
    return [blockPosition](EditorState& state, Dispatch* dispatch) {
        if (state.locked || !state.document) return false;
        if (!imageAt(*state.document, blockPosition)) return false;
        if (!dispatch) return true;
        dispatch->separateStep = true;
        // Cursors follow the edit, so the selection keeps its place around the removed block.
        QTextCursor anchor(state.document);
        anchor.setPosition(std::clamp(state.selection.anchor, 0, state.document->characterCount() - 1));
        QTextCursor head(state.document);
        head.setPosition(std::clamp(state.selection.position, 0, state.document->characterCount() - 1));
        removeBlock(state.document->findBlock(blockPosition));
        state.select(anchor.position(), head.position());
        return true;
    };
}

std::optional<json::object> imageBlockAttrs(const QTextDocument& document, int blockPosition)
{
    const auto image = imageAt(document, blockPosition);
    if (!image) return std::nullopt;
    const SharedSrc src = imageBlockSource(document, blockPosition);
    json::object attrs;
    attrs["src"] = src ? *src : json::string();
    for (const auto& [key, value] : storedAttrs(image->format)) attrs[key] = value;
    return attrs;
}

std::optional<json::object> imageBlockAttrsWithoutSource(const QTextDocument& document, int blockPosition)
{
    const auto image = imageAt(document, blockPosition);
    if (!image) return std::nullopt;
    return storedAttrs(image->format);
}

SharedSrc imageBlockSource(const QTextDocument& document, int blockPosition)
{
    const auto image = imageAt(document, blockPosition);
    const auto* notes = qobject_cast<const NoteDocument*>(&document);
    if (!image || !notes) return {};
    return notes->picture(image->format.stringProperty(prop::ImageKey));
}

} // namespace nivora
