/*
 * Reads one JSON body element into a NodeView of borrowed spans and string views. No text or array
 * is copied, so a view is valid only while the JSON value it was read from lives on unchanged.
 */
#include "ui/export/node_view.h"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

namespace nivora {

namespace {

std::span<const boost::json::value> arrayOf(const boost::json::value& value)
{
    const boost::json::array* array = value.if_array();
    return array ? std::span<const boost::json::value>(array->data(), array->size())
                 : std::span<const boost::json::value>();
}

std::string_view stringOf(const boost::json::value& value)
{
    const boost::json::string* text = value.if_string();
    return text ? std::string_view(*text) : std::string_view();
}

} // namespace

NodeView viewOf(const boost::json::value& node)
{
    // Starts empty, so a non-object, an absent key or a mistyped value leaves its field empty
    // without an error. Other keys are skipped.
    NodeView view;
    const boost::json::object* object = node.if_object();
    if (!object) return view;
    for (const boost::json::key_value_pair& member : *object) {
        const std::string_view key = member.key();
        if (key == "type")
            view.type = stringOf(member.value());
        else if (key == "content")
            view.content = arrayOf(member.value());
        else if (key == "marks")
            view.marks = arrayOf(member.value());
        else if (key == "text")
            view.text = stringOf(member.value());
    }
    return view;
}

} // namespace nivora
