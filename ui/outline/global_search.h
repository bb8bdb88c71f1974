#pragma once

#include "host/records.h"

#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nivora {

class SearchTextCache;

// A hit carries what its snippet needs instead of the snippet itself: a one-letter query can
// hit every node, while the results panel shows only the rows in view. The node record is
// shared with the project, not copied, and stays as it was searched (records are immutable).
struct SearchHit {
    std::shared_ptr<const OutlineNode> node; // id, title, icon and the body that was searched
    std::optional<qsizetype> textMatchPosition; // first match in its lower-cased search text
};

// The query: the search text trimmed and lower-cased by the language's rules. Empty means the
// search is off (no results panel).
QString globalSearchQuery(std::string_view searchText, std::string_view languageCode);

// Hits of the project in node-array order. The cache, when given, must be for languageCode;
// it makes a keystroke cost a scan instead of a rebuild of every body's text.
std::vector<SearchHit> globalSearch(const Project& project, std::string_view searchText, std::string_view languageCode,
                                    SearchTextCache* cache = nullptr);

// The snippet around the first occurrence n of the query in the lower-cased search text.
std::string searchSnippet(const QString& searchText, std::optional<qsizetype> matchPosition, const std::string& title);

// The hit's snippet by the rule above. The cache, when given, saves rebuilding the body's text.
std::string hitSnippet(const SearchHit& hit, SearchTextCache* cache = nullptr);

} // namespace nivora
