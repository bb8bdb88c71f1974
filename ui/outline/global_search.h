#pragma once

#include "host/records.h"

#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nivora {

class SearchTextCache;

struct SearchHit {
    std::string nodeId;
    std::string title;
    std::optional<std::string> icon;
    std::string snippet;
};

// The query: the search text trimmed and lower-cased by the language's rules. Empty means the
// search is off (no results panel).
QString globalSearchQuery(std::string_view searchText, std::string_view languageCode);

// Hits of the project in node-array order. The cache, when given, must be for languageCode;
// it makes a keystroke cost a scan instead of a rebuild of every body's text.
std::vector<SearchHit> globalSearch(const Project& project, std::string_view searchText,
                                    std::string_view languageCode, SearchTextCache* cache = nullptr);

// The snippet around the first occurrence n of the query in the lower-cased search text.
std::string searchSnippet(const QString& searchText, std::optional<qsizetype> matchPosition,
                          const std::string& title);

} // namespace nivora
