/*
 * Flattens JSON body elements into plain text by depth-first recursion, in two layouts that share
 * the helpers for member access and UTF-8 decoding. The whole-body overloads pass a body that is
 * not a document to the single-element overload; otherwise they walk its elements and write the
 * separators between them here, since no parent element does it. One output string is passed down
 * by reference and appended to.
 */
#include "ui/outline/body_text.h"

#include <boost/json/object.hpp>
#include <boost/json/string.hpp>

namespace nivora {

namespace {

namespace json = boost::json;

// The view points into the element's own string, so it must not outlive the element. A missing or
// non-string member reads as empty.
std::string_view memberText(const json::object& element, std::string_view key)
{
    const json::value* v = element.if_contains(key);
    if (!v || !v->is_string()) return {};
    return v->get_string();
}

const json::array* contentOf(const json::object& element)
{
    const json::value* content = element.if_contains("content");
    return content && content->is_array() ? &content->get_array() : nullptr;
}

void appendUtf8(QString& out, std::string_view text)
{
    out.append(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

// A separator goes between neighbours even when one adds no text: children "a", an element without
// text and "b" give "a", two spaces, "b". A row with cells "x" and "y" gives "x | y".
void appendSearchText(QString& out, const json::value& value)
{
    const json::object* element = value.if_object();
    if (!element) return;
    const std::string_view type = memberText(*element, "type");
    if (type == "text") {
        appendUtf8(out, memberText(*element, "text"));
        return;
    }
    const json::array* children = contentOf(*element);
    if (!children) return;
    const QStringView separator = type == "tableRow" ? QStringView(u" | ") : QStringView(u" ");
    bool first = true;
    for (const json::value& child : *children) {
        if (!first) out.append(separator);
        first = false;
        appendSearchText(out, child);
    }
}

void appendFilterText(QString& out, const json::value& value)
{
    const json::object* element = value.if_object();
    if (!element) return;
    if (memberText(*element, "type") == "text") appendUtf8(out, memberText(*element, "text"));
    // The space goes before each child, so a paragraph with texts "a" and "b" yields " a b" with a
    // leading space.
    if (const json::array* children = contentOf(*element)) {
        for (const json::value& child : *children) {
            out.append(u' ');
            appendFilterText(out, child);
        }
    }
}

} // namespace

QString bodySearchText(const boost::json::value& element)
{
    QString out;
    appendSearchText(out, element);
    return out;
}

QString bodyFilterText(const boost::json::value& element)
{
    QString out;
    appendFilterText(out, element);
    return out;
}

QString bodySearchText(const Body& body)
{
    if (!body) return {};
    if (!body.isDocument()) return bodySearchText(*body);
    QString out;
    bool first = true;
    body.forEachElement([&](const json::value& element) {
        if (!first) out.append(u' ');
        first = false;
        appendSearchText(out, element);
    });
    return out;
}

QString bodyFilterText(const Body& body)
{
    if (!body) return {};
    if (!body.isDocument()) return bodyFilterText(*body);
    QString out;
    body.forEachElement([&](const json::value& element) {
        out.append(u' ');
        appendFilterText(out, element);
    });
    return out;
}

} // namespace nivora
