#pragma once

#include <boost/json/value.hpp>

#include <QStringView>

namespace nivora {

// The status line's figures of a stored body: the code points of all `text` elements without
// carriage returns and line feeds, and the lines of the body's flattened text (hard breaks and
// the line feeds that join blocks, list items and table rows; a row's cells join with tabs).
// The empty body has 0 characters and 1 line.
struct NoteTotals {
    int characters = 0;
    int lines = 1;
};

NoteTotals noteTotals(const boost::json::value& body);

// Code points of a text, carriage returns and line feeds not counted.
int countCharacters(QStringView text);
// Line breaks (CR LF, a lone CR, a lone LF) plus one.
int countLines(QStringView text);

} // namespace nivora
