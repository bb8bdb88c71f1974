#pragma once

#include "host/result.h"

#include <boost/json/value.hpp>

#include <cstddef>
#include <string_view>

namespace nivora {

// Boost.JSON refuses nesting deeper than 32 by default, which ordinary nested lists in a
// note body exceed; every reader of outside JSON uses this limit instead.
inline constexpr std::size_t kMaxJsonDepth = 4096;

// Parses JSON text; the error is the parser's own description.
Result<boost::json::value> parseJsonText(std::string_view text);

} // namespace nivora
