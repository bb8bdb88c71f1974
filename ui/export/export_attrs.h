#pragma once

#include "ui/body/body_schema.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace nivora {

// A heading's level as the exporters read it: missing, zero or not a number counts as 1.
inline std::int64_t exportHeadingLevel(const boost::json::value& heading)
{
    const std::int64_t level = attrInt(heading, "level");
    return level < 1 ? 1 : level;
}

// An image's `src` without copying it: a data URL can be megabytes long. Anything but a stored
// text reads through the schema (into fallback), so defaults stay the schema's.
inline std::string_view imageSource(const boost::json::value& image, std::string& fallback)
{
    if (const auto* object = image.if_object()) {
        if (const auto* attrs = object->if_contains("attrs"); attrs && attrs->is_object()) {
            if (const auto* src = attrs->get_object().if_contains("src"); src && src->is_string())
                return src->get_string();
        }
    }
    fallback = attrText(image, "src");
    return fallback;
}

} // namespace nivora
