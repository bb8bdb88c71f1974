#pragma once

// The body format declared once as data. Every reader and writer of bodies (loader,
// serialiser, HTML rules, normaliser, exporters) asks this table instead of knowing types.

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace nivora {

enum class AttrKind { Integer, Text };

struct AttrSpec {
    std::string_view name;
    AttrKind kind = AttrKind::Text;
    bool nullable = false;
    bool defaultIsNull = false;
    std::int64_t defaultInteger = 0;
    std::string_view defaultText;

    boost::json::value defaultValue() const;
};

// Group bits of an element type.
enum ElementGroup : unsigned {
    GroupNone = 0,
    GroupBlock = 1u << 0,
    GroupInline = 1u << 1,
    GroupList = 1u << 2,
};

// Content as "first, then rest*": `first` (a type or group name) is required once when set,
// `rest` may follow any number of times. "block+" is {"block", "block"}, "inline*" is
// {"", "inline"}, a leaf has both empty.
struct ContentRule {
    std::string_view first;
    std::string_view rest;

    bool isLeaf() const { return first.empty() && rest.empty(); }
    bool requiresContent() const { return !first.empty(); }
};

struct ElementSpec {
    std::string_view type;
    unsigned groups = GroupNone;
    ContentRule content;
    bool marksAllowed = false; // inline children may carry marks
    bool defining = false;
    bool isolating = false;
    bool atom = false;
    std::span<const AttrSpec> attrs;

    bool isBlock() const { return groups & GroupBlock; }
    bool isInline() const { return groups & GroupInline; }
    bool isList() const { return groups & GroupList; }
    // Holds inline content (paragraph, heading, codeBlock).
    bool isTextblock() const;
    const AttrSpec* attr(std::string_view name) const;
};

struct MarkSpec {
    std::string_view type;
    bool inclusive = true; // extends when typing at its end
    bool excludesOthers = false; // `code`: text with it carries no other mark
    std::span<const AttrSpec> attrs;

    const AttrSpec* attr(std::string_view name) const;
};

// The tables, element types in declaration order and marks in the order they stand in a
// `marks` array.
std::span<const ElementSpec> elementSpecs();
std::span<const MarkSpec> markSpecs();

const ElementSpec* elementSpec(std::string_view type);
const MarkSpec* markSpec(std::string_view type);
// Position of a mark type in the mark order; marks of unknown type sort last.
int markRank(std::string_view type);

// Whether `child` may stand at position `index` of `parent`'s content.
bool contentAllows(const ElementSpec& parent, std::size_t index, const ElementSpec& child);
// Whether an element type is the named type or belongs to the named group.
bool matchesTypeOrGroup(const ElementSpec& schema, std::string_view typeOrGroup);

// ---- Reading helpers. They accept any JSON: a missing or malformed part reads as absent. ----

// The `type` member, empty when missing.
std::string_view nodeType(const boost::json::value& node);
// Child elements and marks; empty when absent.
std::span<const boost::json::value> contentOf(const boost::json::value& node);
std::span<const boost::json::value> marksOf(const boost::json::value& node);
// The `text` of a text element, empty otherwise.
std::string_view textOf(const boost::json::value& node);
bool hasMark(const boost::json::value& node, std::string_view markType);
// The first mark of the type, or null.
const boost::json::value* findMark(const boost::json::value& node, std::string_view markType);

// An attribute of an element or mark object, read with the type's default when `attrs`,
// the attribute or its value is missing, null where not allowed, or of the wrong kind.
// attrValue gives the JSON value (null for nullable attributes that are null or default null).
boost::json::value attrValue(const boost::json::value& node, std::string_view name);
// Text attribute; a null value reads as empty.
std::string attrText(const boost::json::value& node, std::string_view name);
// Text attribute that may be null.
std::optional<std::string> attrOptionalText(const boost::json::value& node, std::string_view name);
// Integer attribute; a null value reads as 0.
std::int64_t attrInt(const boost::json::value& node, std::string_view name);
std::optional<std::int64_t> attrOptionalInt(const boost::json::value& node, std::string_view name);

// Complete `attrs` of a type (element or mark) in table order, read from `node` with defaults.
boost::json::object completeAttrs(std::string_view type, const boost::json::value& node);

} // namespace nivora
