#pragma once

// A text block's inline content as the serialiser last wrote it, with what it was made from:
// the block's text and its runs of formats. While both are the same the content is, so a
// keystroke re-serialises one block, not 5,000.

#include <QTextBlockUserData>
#include <QString>

#include <utility>
#include <vector>

#include <boost/json/array.hpp>

namespace nivora {

class InlineCache : public QTextBlockUserData {
public:
    QString text;
    std::vector<std::pair<int, int>> runs; // fragment length, format index
    bool code = false;
    boost::json::array content;
    QString plainText;
};

} // namespace nivora
