#pragma once

// The stored form of a node body: the empty body, the canonical writer (member order, complete
// attrs, marks in schema order) and the check that decides whether the editor can load a body.

#include "host/body.h"
#include "host/result.h"

#include <boost/json/array.hpp>
#include <boost/json/value.hpp>

#include <string>
#include <string_view>

namespace nivora {

// {"type":"doc","content":[{"type":"paragraph"}]}
boost::json::value emptyBody();

// The body in canonical form: members in the order type, attrs, content, marks, text; every
// attribute of the type present (missing ones as defaults); marks sorted in the schema's order,
// one per type, and only `code` when `code` is present; empty `content`/`marks` left out.
// Elements and marks of unknown type are kept as stored.
boost::json::value normalizeBody(const boost::json::value& body);
// Canonical JSON text of a body.
std::string serializeBody(const boost::json::value& body);
// JSON text to a body value; fails on text that is not JSON.
Result<boost::json::value> parseBodyJson(std::string_view text);

// A mark array in schema order, one mark per type, `code` alone when present; attrs completed.
boost::json::array normalizeMarks(const boost::json::array& marks);

// Whether the editor can load the body: a `doc` whose elements and marks are all known types,
// whose text elements are non-empty, and whose children fit their parents' content rules.
// Containers left without content are accepted (the image gallery can leave them so).
// The error names the first problem met.
Result<void> checkBodyLoadable(const boost::json::value& body);
// The same for a body made of shared elements, without building its whole value.
Result<void> checkBodyLoadable(const Body& body);

// While a body is open in the editor its document ends with a paragraph: an empty one is
// appended when the last top-level element is anything else.
boost::json::value withTrailingParagraph(const boost::json::value& body);

} // namespace nivora
