#pragma once

#include "ui/notes/body_schema.h"

#include <cstdint>

namespace nivora {

// A heading's level as the exporters read it: missing, zero or not a number counts as 1.
inline std::int64_t exportHeadingLevel(const boost::json::value& heading)
{
    const std::int64_t level = attrInt(heading, "level");
    return level < 1 ? 1 : level;
}

} // namespace nivora
