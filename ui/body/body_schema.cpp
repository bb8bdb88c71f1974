/*
 * Holds the fixed tables of element and mark types and reads JSON nodes by them. Attribute readers
 * such as attrText go through attrValue, which finds the attribute's entry for the node's type,
 * looks up the stored value and lets readAttr accept it or fall back to the default. contentAllows
 * and matchesTypeOrGroup judge nesting from the content rules. Failed lookups and nodes of the
 * wrong shape give null, an empty result or a default. Views, spans and pointers into a node stay
 * valid only while that node is alive and unchanged.
 */
#include "ui/body/body_schema.h"

#include <array>
#include <cmath>

namespace nivora {

namespace {

// Not nullable: a missing value and a stored null both read as the fallback.
constexpr AttrSpec textAttr(std::string_view name, std::string_view fallback = {})
{
    return AttrSpec{name, AttrKind::Text, false, false, 0, fallback};
}
// Null is both an accepted stored value and the default, so a reader can tell an unset attribute
// from an empty text.
constexpr AttrSpec nullableText(std::string_view name)
{
    return AttrSpec{name, AttrKind::Text, true, true, 0, {}};
}
constexpr AttrSpec intAttr(std::string_view name, std::int64_t fallback)
{
    return AttrSpec{name, AttrKind::Integer, false, false, fallback, {}};
}
constexpr AttrSpec nullableInt(std::string_view name)
{
    return AttrSpec{name, AttrKind::Integer, true, true, 0, {}};
}

constexpr std::array headingAttrs{intAttr("level", 1)};
constexpr std::array orderedListAttrs{intAttr("start", 1), nullableText("type")};
constexpr std::array listItemAttrs{nullableText("taskStatus")};
constexpr std::array codeBlockAttrs{nullableText("language")};
constexpr std::array tableCellAttrs{nullableText("alignment")};
constexpr std::array clipboardImageAttrs{
    textAttr("src"),
    textAttr("mimeType", "image/jpeg"),
    intAttr("size", 0),
    nullableInt("width"),
    nullableInt("originalWidth"),
    nullableInt("originalHeight"),
    textAttr("imageId"),
    textAttr("name"),
    textAttr("linkHref"),
    textAttr("targetNodeId"),
    textAttr("targetAnchorId"),
};
constexpr std::array markdownImageAttrs{textAttr("src"), textAttr("alt"), nullableText("title")};

// The first name applies to the child at index 0, the second to the children after it. An empty
// first name makes index 0 follow the second name too. leaf has both empty, and since an empty
// name matches nothing, it allows no child.
constexpr ContentRule blocks{"block", "block"};
constexpr ContentRule inlines{"", "inline"};
constexpr ContentRule leaf{};

constexpr unsigned Block = GroupBlock;
constexpr unsigned Inline = GroupInline;

// type, groups, content, marksAllowed, defining, isolating, atom, attrs
const std::array<ElementSpec, 16> kElements{{
    {"doc", GroupNone, blocks, false, false, false, false, {}},
    {"paragraph", Block, inlines, true, false, false, false, {}},
    {"heading", Block, inlines, true, true, false, false, headingAttrs},
    {"blockquote", Block, blocks, false, true, false, false, {}},
    {"bulletList", Block | GroupList, {"listItem", "listItem"}, false, false, false, false, {}},
    {"orderedList", Block | GroupList, {"listItem", "listItem"}, false, false, false, false, orderedListAttrs},
    {"listItem", GroupNone, {"paragraph", "block"}, false, true, false, false, listItemAttrs},
    {"codeBlock", Block, {"", "text"}, false, true, false, false, codeBlockAttrs},
    {"horizontalRule", Block, leaf, false, false, false, false, {}},
    {"table", Block, {"tableRow", "tableRow"}, false, false, false, false, {}},
    {"tableRow", GroupNone, {"tableCell", "tableCell"}, false, false, false, false, {}},
    {"tableCell", GroupNone, blocks, false, false, true, false, tableCellAttrs},
    {"clipboardImage", Block, leaf, false, false, false, true, clipboardImageAttrs},
    {"hardBreak", Inline, leaf, false, false, false, false, {}},
    {"markdownImage", Inline, leaf, false, false, false, true, markdownImageAttrs},
    {"text", Inline, leaf, false, false, false, false, {}},
}};

// target and rel accept a stored null but default to text, so leaving one out differs from setting
// it to null: a missing target reads as _blank, a null one stays null.
constexpr std::array linkAttrs{
    nullableText("href"),
    AttrSpec{"target", AttrKind::Text, true, false, 0, "_blank"},
    AttrSpec{"rel", AttrKind::Text, true, false, 0, "noopener noreferrer nofollow"},
    nullableText("class"),
    nullableText("title"),
};
constexpr std::array externalLinkAttrs{textAttr("href")};
constexpr std::array outlineLinkAttrs{nullableText("targetNodeId"), textAttr("targetAnchorId"), textAttr("targetText")};
constexpr std::array outlineAnchorAttrs{textAttr("id")};

// In mark order. type, inclusive, excludesOthers, attrs
const std::array<MarkSpec, 9> kMarks{{
    {"link", true, false, linkAttrs},
    {"externalLink", false, false, externalLinkAttrs},
    {"bold", true, false, {}},
    {"code", true, true, {}},
    {"italic", true, false, {}},
    {"strike", true, false, {}},
    {"underline", true, false, {}},
    {"outlineLink", false, false, outlineLinkAttrs},
    {"outlineAnchor", false, false, outlineAnchorAttrs},
}};

const AttrSpec* findAttr(std::span<const AttrSpec> attrs, std::string_view name)
{
    for (const AttrSpec& schema : attrs) {
        if (schema.name == name) return &schema;
    }
    return nullptr;
}

// Elements are searched before marks, which lets the same attribute readers serve both. A mark
// given the name of an element would get the element's attributes, so names must stay distinct
// across the two tables.
std::span<const AttrSpec> attrsOfType(std::string_view type)
{
    if (const ElementSpec* element = elementSpec(type)) return element->attrs;
    if (const MarkSpec* mark = markSpec(type)) return mark->attrs;
    return {};
}

std::optional<std::int64_t> integerOf(const boost::json::value& value)
{
    if (value.is_int64()) return value.get_int64();
    // A larger unsigned number does not fit the signed result and is refused instead of wrapping
    // to a negative one.
    if (value.is_uint64() && value.get_uint64() <= std::uint64_t(INT64_MAX)) return std::int64_t(value.get_uint64());
    if (value.is_double()) {
        const double number = value.get_double();
        // Accepts whole numbers stored as doubles: 3.0 gives 3, while 3.5 gives nothing. The bound
        // lies just under 2 to the power 53, below which doubles hold whole numbers exactly, and
        // it keeps the cast in range.
        if (std::isfinite(number) && std::trunc(number) == number && std::fabs(number) < 9.0e15)
            return std::int64_t(number);
    }
    return std::nullopt;
}

// The stored value when it has the attribute's kind, else the default.
boost::json::value readAttr(const AttrSpec& schema, const boost::json::value* stored)
{
    if (stored) {
        // A null in an attribute that is not nullable fails the tests below as well and ends at
        // the default, so a heading level of null reads as 1. A value of the wrong kind, such as
        // the text "3", ends there too.
        if (stored->is_null() && schema.nullable) return nullptr;
        if (schema.kind == AttrKind::Text && stored->is_string()) return *stored;
        if (schema.kind == AttrKind::Integer) {
            if (auto number = integerOf(*stored)) return *number;
        }
    }
    return schema.defaultValue();
}

// A null pointer means nothing is stored, which is different from a pointer to a stored JSON null;
// readAttr relies on that difference.
const boost::json::value* storedAttr(const boost::json::value& node, std::string_view name)
{
    const auto* object = node.if_object();
    if (!object) return nullptr;
    const auto* attrs = object->if_contains("attrs");
    if (!attrs || !attrs->is_object()) return nullptr;
    return attrs->get_object().if_contains(name);
}

} // namespace

boost::json::value AttrSpec::defaultValue() const
{
    // Tested first, so the other two default fields are ignored when the default is null.
    if (defaultIsNull) return nullptr;
    if (kind == AttrKind::Integer) return defaultInteger;
    return boost::json::string(defaultText);
}

// True for paragraph, heading and codeBlock, whose later children must be inline elements or text.
bool ElementSpec::isTextblock() const
{
    return content.rest == "inline" || content.rest == "text";
}

const AttrSpec* ElementSpec::attr(std::string_view name) const
{
    return findAttr(attrs, name);
}
const AttrSpec* MarkSpec::attr(std::string_view name) const
{
    return findAttr(attrs, name);
}

std::span<const ElementSpec> elementSpecs()
{
    return kElements;
}
std::span<const MarkSpec> markSpecs()
{
    return kMarks;
}

// The result points into a static table, so callers may keep it and must not free it.
const ElementSpec* elementSpec(std::string_view type)
{
    for (const ElementSpec& schema : kElements) {
        if (schema.type == type) return &schema;
    }
    return nullptr;
}

const MarkSpec* markSpec(std::string_view type)
{
    for (const MarkSpec& schema : kMarks) {
        if (schema.type == type) return &schema;
    }
    return nullptr;
}

// The rank is the position in kMarks, from 0 for link to 8 for outlineAnchor; an unknown type gets
// 9 and ranks after them. Moving a table entry therefore changes the mark order.
int markRank(std::string_view type)
{
    for (std::size_t i = 0; i < kMarks.size(); ++i) {
        if (kMarks[i].type == type) return int(i);
    }
    return int(kMarks.size());
}

bool matchesTypeOrGroup(const ElementSpec& schema, std::string_view typeOrGroup)
{
    // The three group words are tested before type names, so an element type with one of these
    // names could not be matched by name.
    if (typeOrGroup == "block") return schema.isBlock();
    if (typeOrGroup == "inline") return schema.isInline();
    if (typeOrGroup == "list") return schema.isList();
    return !typeOrGroup.empty() && schema.type == typeOrGroup;
}

bool contentAllows(const ElementSpec& parent, std::size_t index, const ElementSpec& child)
{
    const ContentRule& rule = parent.content;
    // For a listItem, a heading is refused at index 0, where a paragraph is required, but accepted
    // at index 1, where any block will do.
    if (index == 0 && !rule.first.empty()) return matchesTypeOrGroup(child, rule.first);
    return matchesTypeOrGroup(child, rule.rest);
}

// Marks keep their type under the same key, so this serves them as well. The view points into the
// node's own string.
std::string_view nodeType(const boost::json::value& node)
{
    const auto* object = node.if_object();
    if (!object) return {};
    const auto* type = object->if_contains("type");
    if (!type || !type->is_string()) return {};
    return type->get_string();
}

namespace {
// A missing member and one that is not an array both give an empty span, so callers can loop
// without checking first.
std::span<const boost::json::value> arrayMember(const boost::json::value& node, std::string_view key)
{
    const auto* object = node.if_object();
    if (!object) return {};
    const auto* member = object->if_contains(key);
    if (!member || !member->is_array()) return {};
    const auto& array = member->get_array();
    return {array.data(), array.size()};
}
} // namespace

std::span<const boost::json::value> contentOf(const boost::json::value& node)
{
    return arrayMember(node, "content");
}

std::span<const boost::json::value> marksOf(const boost::json::value& node)
{
    return arrayMember(node, "marks");
}

std::string_view textOf(const boost::json::value& node)
{
    const auto* object = node.if_object();
    if (!object) return {};
    const auto* text = object->if_contains("text");
    if (!text || !text->is_string()) return {};
    return text->get_string();
}

// With several marks of one type, the first in stored order is returned.
const boost::json::value* findMark(const boost::json::value& node, std::string_view markType)
{
    for (const boost::json::value& mark : marksOf(node)) {
        if (nodeType(mark) == markType) return &mark;
    }
    return nullptr;
}

bool hasMark(const boost::json::value& node, std::string_view markType)
{
    return findMark(node, markType) != nullptr;
}

// For a heading, a stored level of 2.0 comes back as the integer 2, and a missing level as 1. A
// name the type does not define gives null, even if the node stores a value under it.
boost::json::value attrValue(const boost::json::value& node, std::string_view name)
{
    const AttrSpec* schema = findAttr(attrsOfType(nodeType(node)), name);
    if (!schema) return nullptr;
    return readAttr(*schema, storedAttr(node, name));
}

// Null and empty text look the same in the result; use attrOptionalText where they must be told
// apart.
std::string attrText(const boost::json::value& node, std::string_view name)
{
    const boost::json::value value = attrValue(node, name);
    if (value.is_string()) return std::string(value.get_string());
    return {};
}

std::optional<std::string> attrOptionalText(const boost::json::value& node, std::string_view name)
{
    const boost::json::value value = attrValue(node, name);
    if (value.is_string()) return std::string(value.get_string());
    return std::nullopt;
}

// The 0 stands for null or an unknown name, not for a missing value: the schema default comes
// first, so a missing start on an orderedList gives 1.
std::int64_t attrInt(const boost::json::value& node, std::string_view name)
{
    return attrOptionalInt(node, name).value_or(0);
}

std::optional<std::int64_t> attrOptionalInt(const boost::json::value& node, std::string_view name)
{
    const boost::json::value value = attrValue(node, name);
    // Testing for a signed integer is enough, because readAttr has already converted unsigned and
    // whole double values.
    if (value.is_int64()) return value.get_int64();
    return std::nullopt;
}

// Goes by the schema and not by what is stored, so unknown attributes are dropped and missing ones
// filled in: an orderedList storing just a start of 4 yields start 4 and type null. The type is
// passed separately and the node's own type is not consulted.
boost::json::object completeAttrs(std::string_view type, const boost::json::value& node)
{
    boost::json::object attrs;
    for (const AttrSpec& schema : attrsOfType(type))
        attrs[schema.name] = readAttr(schema, storedAttr(node, schema.name));
    return attrs;
}

} // namespace nivora
