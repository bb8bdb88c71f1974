/*
 * Parses JSON with a raised nesting limit, using the error-code overload so that malformed text
 * becomes a failed Result, not an exception.
 */
#include "host/json_text.h"

#include <boost/json/parse.hpp>

namespace nivora {

Result<boost::json::value> parseJsonText(std::string_view text)
{
    boost::json::parse_options options;
    options.max_depth = kMaxJsonDepth;
    boost::system::error_code error;
    boost::json::value value = boost::json::parse(text, error, {}, options);
    if (error) return fail(error.message());
    return value;
}

} // namespace nivora
