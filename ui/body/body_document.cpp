/*
 * Builds, normalises, serialises and checks note bodies held as Boost.JSON trees. normalizeBody
 * rebuilds a tree from the top down, passing mark lists through normalizeMarks, and serializeBody
 * writes the result. Loading is judged separately: checkElement and checkChildren call each other
 * down the tree and stop at the first error, without changing the body. The rules for elements and
 * marks come from the schema functions elementSpec, markSpec and contentAllows.
 */
#include "ui/body/body_document.h"

#include "host/json_text.h"
#include "ui/body/body_schema.h"

#include <boost/json/serialize.hpp>

#include <algorithm>
#include <vector>

namespace nivora {

namespace json = boost::json;

json::value emptyBody()
{
    json::object paragraph;
    paragraph["type"] = "paragraph";
    json::object doc;
    doc["type"] = "doc";
    doc["content"] = json::array{std::move(paragraph)};
    return doc;
}

json::array normalizeMarks(const json::array& marks)
{
    std::vector<const json::value*> ordered;
    for (const json::value& mark : marks) ordered.push_back(&mark);
    // Sorting brings marks of one type side by side, which the duplicate test below depends on;
    // being stable, it also lets the first stored mark of a type win. With two links stored, the
    // second is dropped.
    std::stable_sort(ordered.begin(), ordered.end(), [](const json::value* a, const json::value* b) {
        return markRank(nodeType(*a)) < markRank(nodeType(*b));
    });

    // Looked up before the loop, because marks sorted ahead of code must already be left out when
    // they are reached.
    const bool hasCode = std::any_of(ordered.begin(), ordered.end(),
                                     [](const json::value* mark) { return nodeType(*mark) == "code"; });
    json::array result;
    std::string_view previousType;
    for (const json::value* mark : ordered) {
        const std::string_view type = nodeType(*mark);
        const MarkSpec* schema = markSpec(type);
        // Without a schema entry there are no attributes to complete, so the mark is copied whole,
        // even beside code.
        if (!schema) {
            result.push_back(*mark);
            continue;
        }
        if (type == previousType || (hasCode && type != "code")) continue;
        previousType = type;
        json::object out;
        out["type"] = type;
        if (!schema->attrs.empty()) out["attrs"] = completeAttrs(type, *mark);
        result.push_back(std::move(out));
    }
    return result;
}

json::value normalizeBody(const json::value& node)
{
    const std::string_view type = nodeType(node);
    const ElementSpec* schema = elementSpec(type);
    // An unknown element is returned with its whole subtree untouched; a non-object ends here too,
    // so get_object below meets only objects.
    if (!schema) return node;
    const json::object& stored = node.get_object();

    // Boost.JSON objects keep insertion order, so the order of these assignments is the member
    // order of the written text.
    json::object out;
    out["type"] = type;
    if (!schema->attrs.empty()) out["attrs"] = completeAttrs(type, node);
    const auto content = contentOf(node);
    if (!content.empty()) {
        json::array children;
        children.reserve(content.size());
        for (const json::value& child : content) children.push_back(normalizeBody(child));
        out["content"] = std::move(children);
    }
    if (const auto* marks = stored.if_contains("marks"); marks && marks->is_array()) {
        json::array normalized = normalizeMarks(marks->get_array());
        if (!normalized.empty()) out["marks"] = std::move(normalized);
    }
    if (type == "text") out["text"] = textOf(node);
    return out;
}

std::string serializeBody(const json::value& body)
{
    return json::serialize(normalizeBody(body));
}

Result<json::value> parseBodyJson(std::string_view text)
{
    Result<json::value> value = parseJsonText(text);
    if (!value) return fail("The body is not JSON: " + value.error());
    return value;
}

namespace {

std::string quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// marksAllowed is the parent's rule, so a mark needs both an inline element and a parent that
// permits marks. A missing or empty list passes everywhere.
Result<void> checkMarks(const json::value& node, const ElementSpec& schema, bool marksAllowed)
{
    const auto* stored = node.get_object().if_contains("marks");
    if (!stored) return {};
    if (!stored->is_array()) return fail("The marks of a " + quoted(schema.type) + " element are not a list.");
    const json::array& marks = stored->get_array();
    if (marks.empty()) return {};
    if (!schema.isInline() || !marksAllowed)
        return fail("A " + quoted(schema.type) + " element carries marks where none are allowed.");
    bool hasCode = false;
    std::vector<std::string_view> seen;
    for (const json::value& mark : marks) {
        const std::string_view type = nodeType(mark);
        if (!markSpec(type)) return fail("Unknown mark type " + quoted(type) + ".");
        if (std::find(seen.begin(), seen.end(), type) != seen.end())
            return fail("A text carries the mark " + quoted(type) + " twice.");
        seen.push_back(type);
        hasCode = hasCode || type == "code";
    }
    // Tested after the loop, because code may be stored before or after the other marks.
    if (hasCode && seen.size() > 1) return fail("A text marked \"code\" carries other marks.");
    return {};
}

// Declared ahead because it and checkElement call each other; the accessor lets one check serve a
// JSON array and a list of shared elements.
template <class At>
Result<void> checkChildren(const ElementSpec& schema, std::size_t count, At at);

Result<void> checkElement(const json::value& node, bool marksAllowed)
{
    const std::string_view type = nodeType(node);
    const ElementSpec* schema = elementSpec(type);
    if (!schema)
        return fail(node.is_object() ? "Unknown element type " + quoted(type) + "."
                                     : std::string("An element is not an object."));
    if (auto marks = checkMarks(node, *schema, marksAllowed); !marks) return marks;
    if (type == "text") {
        const auto* text = node.get_object().if_contains("text");
        if (!text || !text->is_string() || text->get_string().empty()) return fail("A text element has no text.");
    }

    const auto* content = node.get_object().if_contains("content");
    if (!content) return {};
    if (!content->is_array()) return fail("The content of a " + quoted(type) + " element is not a list.");
    const json::array& children = content->get_array();
    return checkChildren(*schema, children.size(),
                         [&children](std::size_t i) -> const json::value& { return children[i]; });
}

template <class At>
Result<void> checkChildren(const ElementSpec& schema, std::size_t count, At at)
{
    if (count > 0 && schema.content.isLeaf()) return fail("A " + quoted(schema.type) + " element cannot have content.");
    for (std::size_t i = 0; i < count; ++i) {
        // The child is checked first: success proves its type is known, so the pointer from
        // elementSpec may be dereferenced, and an error deep inside a child is reported before the
        // child's own misplacement.
        if (auto child = checkElement(at(i), schema.marksAllowed); !child) return child;
        const ElementSpec& childSpec = *elementSpec(nodeType(at(i)));
        if (childSpec.type == "doc" || !contentAllows(schema, i, childSpec))
            return fail("A " + quoted(childSpec.type) + " element cannot stand at position " + std::to_string(i + 1)
                        + " of a " + quoted(schema.type) + " element.");
    }
    return {};
}

} // namespace

Result<void> checkBodyLoadable(const json::value& body)
{
    if (nodeType(body) != "doc") return fail("The body is not a \"doc\" element.");
    return checkElement(body, false);
}

Result<void> checkBodyLoadable(const Body& body)
{
    if (!body) return fail("The note has no body.");
    if (!body.isMadeOfElements()) return checkBodyLoadable(*body);
    const std::vector<Body::Element>& elements = body.elements();
    // The list has no doc element of its own, so the content rules of doc are applied to it
    // directly.
    return checkChildren(*elementSpec("doc"), elements.size(),
                         [&elements](std::size_t i) -> const json::value& { return *elements[i]; });
}

// Returns an unchanged copy when the last element is already a paragraph, so a second call adds
// nothing. A content member that is not an array is replaced by a list holding just the new
// paragraph.
json::value withTrailingParagraph(const json::value& body)
{
    const auto content = contentOf(body);
    if (!content.empty() && nodeType(content.back()) == "paragraph") return body;
    if (!body.is_object()) return body;
    json::value result = body;
    json::object& doc = result.get_object();
    json::object paragraph;
    paragraph["type"] = "paragraph";
    if (auto* existing = doc.if_contains("content"); existing && existing->is_array())
        existing->get_array().push_back(std::move(paragraph));
    else
        doc["content"] = json::array{std::move(paragraph)};
    return result;
}

} // namespace nivora
