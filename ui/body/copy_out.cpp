/*
 * Turns a selected run of body elements into two clipboard forms: HTML from writeBodyHtml, and
 * plain text that one depth-first walk over the same elements appends to a shared string.
 */
#include "ui/body/copy_out.h"

#include "ui/body/body_html_write.h"

#include <boost/json.hpp>

namespace nivora {

namespace json = boost::json;

namespace {

struct TextWalk {
    std::string out;
    // True until the first text block, rule or image block, so that no separator is written in
    // front of it.
    bool first = true;

    void separator()
    {
        if (first)
            first = false;
        else
            out += '\n';
    }

    void visit(const json::value& element)
    {
        const json::object* object = element.if_object();
        if (!object) return;
        const json::value* typeValue = object->if_contains("type");
        const std::string_view type = typeValue && typeValue->is_string() ? std::string_view(typeValue->get_string())
                                                                          : "";
        if (type == "text") {
            if (const json::value* text = object->if_contains("text"); text && text->is_string())
                out += text->get_string();
            return;
        }
        if (type == "hardBreak" || type == "markdownImage") {
            out += '\n';
            return;
        }
        // A rule adds its own line feed to the separator: paragraph a, a rule, paragraph b gives
        // a, three line feeds, b.
        if (type == "horizontalRule" || type == "clipboardImage") {
            separator();
            out += '\n';
            return;
        }
        // Lists, quotes and other containers write nothing themselves.
        if (type == "paragraph" || type == "heading" || type == "codeBlock") separator();
        if (const json::value* content = object->if_contains("content"); content && content->is_array())
            for (const json::value& child : content->get_array()) visit(child);
    }
};

} // namespace

CopiedContent copySelection(std::span<const json::value> fragment)
{
    TextWalk walk;
    for (const json::value& element : fragment) walk.visit(element);
    return CopiedContent{writeBodyHtml(fragment), std::move(walk.out)};
}

} // namespace nivora
