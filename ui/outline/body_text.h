#pragma once

#include "host/body.h"

#include <boost/json/value.hpp>

#include <QString>

namespace nivora {

// The global search's text of a body element: a text node's text; a table row's cells joined
// by " | "; any other element's children joined by single spaces.
QString bodySearchText(const boost::json::value& element);

// The tree filter's text of a body element: its own text (empty unless it is a text node)
// followed by its children's texts, all joined by single spaces.
QString bodyFilterText(const boost::json::value& element);

// The same for a whole body, read element by element (a body the editor made of shared
// elements is never built whole for them).
QString bodySearchText(const Body& body);
QString bodyFilterText(const Body& body);

} // namespace nivora
