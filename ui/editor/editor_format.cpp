/*
 * Translates between the editor's model of a note and the properties of Qt text formats. Container
 * paths and marks are written as user properties under the ids in `prop`, and reading them back
 * yields the same structures, with absent properties standing for defaults. Each write to a block
 * path or a mark also refreshes the visible look, which is derived from those properties and never
 * the other way round. Mark attributes travel as compact JSON text.
 */
#include "ui/editor/editor_format.h"

#include "host/json_text.h"
#include "ui/body/body_schema.h"

#include <QFont>
#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <boost/json/serialize.hpp>

#include <atomic>

namespace nivora {

namespace json = boost::json;

bool Container::sameAttributes(const Container& other) const
{
    // The id is left out on purpose: two separate lists with equal attributes match here, while
    // `operator==` tells them apart.
    return kind == other.kind && start == other.start && listType == other.listType && taskStatus == other.taskStatus;
}

quint64 newContainerId()
{
    // Counting starts at 1, so the default id 0 of a `Container` is not handed out. Relaxed order
    // is enough because only uniqueness matters, not ordering against other memory.
    static std::atomic<quint64> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

std::string_view markTypeAt(int rank)
{
    return markSpecs()[std::size_t(rank)].type;
}

int markProperty(int rank)
{
    return prop::MarkBase + rank;
}

bool markHasAttrs(int rank)
{
    return !markSpecs()[std::size_t(rank)].attrs.empty();
}

BlockKind blockKind(const QTextBlockFormat& format)
{
    // A missing property reads as 0, which is `Paragraph`; that enumerator must keep the value 0.
    return BlockKind(format.intProperty(prop::BlockKind));
}

ContainerPath containerPath(const QTextFormat& format, int property)
{
    const QVariant value = format.property(property);
    if (!value.isValid()) return {};
    return value.value<ContainerPath>();
}

void setContainerPath(QTextFormat& format, const ContainerPath& path, bool onTable)
{
    const int property = onTable ? prop::TablePath : prop::Path;
    const int key = onTable ? prop::TablePathKey : prop::PathKey;
    // An empty path removes the properties instead of storing an empty value, so a block lifted
    // out of its last container carries no leftover path, key or margin.
    if (path.items.isEmpty()) {
        format.clearProperty(property);
        format.clearProperty(key);
        if (!onTable) format.clearProperty(QTextFormat::BlockLeftMargin);
        return;
    }
    format.setProperty(property, QVariant::fromValue(path));
    // The mask keeps the low 31 bits so the key fits a non-negative int: id 0x80000005 gives 5.
    format.setProperty(key, int(path.items.last().id & 0x7fffffff));
    // The indentation follows the path alone, so every change of a path brings its own room
    // for the markers and bars the view paints; the serialiser never reads it. A margin, not
    // an indent: the text view would spend Backspace on lowering an indent.
    if (!onTable) format.setProperty(QTextFormat::BlockLeftMargin, containerIndent(path));
}

qreal containerIndent(const ContainerPath& path)
{
    qreal indent = 0;
    // List items add nothing themselves: a quotation holding a bullet list with one item gives 18
    // + 30 = 48.
    for (const Container& container : path.items) {
        if (container.kind == ContainerKind::Blockquote) indent += kQuoteIndent;
        if (container.isList()) indent += kListIndent;
    }
    return indent;
}

QString compactJson(const json::object& object)
{
    return QString::fromStdString(json::serialize(object));
}

json::object parseJsonObject(const QString& text)
{
    Result<json::value> value = parseJsonText(text.toStdString());
    // Malformed text and non-object JSON both give an empty object, so callers cannot tell either
    // from stored empty attributes.
    if (!value || !value->is_object()) return {};
    return std::move(value->get_object());
}

MarkSet marksOf(const QTextCharFormat& format)
{
    MarkSet marks;
    for (int rank = 0; rank < markCount; ++rank) {
        const QVariant value = format.property(markProperty(rank));
        if (!value.isValid()) continue;
        // An empty object still means the mark is present; only a disengaged optional means
        // absent.
        marks[std::size_t(rank)] = markHasAttrs(rank) ? parseJsonObject(value.toString()) : json::object{};
    }
    return marks;
}

bool hasMarks(const QTextCharFormat& format)
{
    for (int rank = 0; rank < markCount; ++rank)
        if (format.hasProperty(markProperty(rank))) return true;
    return false;
}

void setMark(QTextCharFormat& format, int rank, const json::object& attrs)
{
    // Always the complete attributes: equal marks must be equal properties, or Qt keeps their
    // runs apart and the body gets two texts where one belongs.
    if (markHasAttrs(rank))
        format.setProperty(markProperty(rank),
                           compactJson(completeAttrs(markTypeAt(rank), boost::json::object{{"attrs", attrs}})));
    else
        format.setProperty(markProperty(rank), true);
    applyMarkLook(format);
}

void clearMark(QTextCharFormat& format, int rank)
{
    // The look is recomputed from the marks that remain, so removing a link from text that is also
    // underlined keeps its line.
    format.clearProperty(markProperty(rank));
    applyMarkLook(format);
}

namespace {
bool has(const QTextCharFormat& format, std::string_view type)
{
    return format.hasProperty(markProperty(markRank(type)));
}
} // namespace

void applyMarkLook(QTextCharFormat& format)
{
    // The look follows the marks only; the serialiser never reads it.
    if (has(format, "bold"))
        format.setFontWeight(QFont::Bold);
    else
        format.clearProperty(QTextFormat::FontWeight);
    if (has(format, "italic"))
        format.setFontItalic(true);
    else
        format.clearProperty(QTextFormat::FontItalic);
    if (has(format, "underline") || has(format, "externalLink") || has(format, "link"))
        format.setFontUnderline(true);
    else
        format.clearProperty(QTextFormat::TextUnderlineStyle);
    if (has(format, "strike"))
        format.setFontStrikeOut(true);
    else
        format.clearProperty(QTextFormat::FontStrikeOut);
    // `CodeBlockTag` is not a mark, so code-block text stays fixed pitch when its code mark is
    // cleared.
    if (has(format, "code") || format.boolProperty(prop::CodeBlockTag))
        format.setFontFixedPitch(true);
    else
        format.clearProperty(QTextFormat::FontFixedPitch);
    // Must follow the underline step above, which would otherwise replace or clear the dotted
    // style. This branch also wins the colour when a run carries another link mark too.
    if (has(format, "outlineLink")) {
        format.setUnderlineStyle(QTextCharFormat::DotLine);
        format.setForeground(QColor(0x7c, 0x3a, 0xed));
    } else if (has(format, "externalLink") || has(format, "link")) {
        format.setForeground(QColor(0x25, 0x63, 0xeb));
    } else {
        format.clearForeground();
    }
}

} // namespace nivora
