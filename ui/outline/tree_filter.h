#pragma once

#include "host/records.h"

#include <QString>

#include <string>
#include <string_view>
#include <unordered_set>

namespace nivora {

class SearchTextCache;

// The search field's text trimmed and lower-cased by Japanese rules; empty means no filtering.
QString treeFilterText(std::string_view searchFieldText);

// Whether the node itself matches: the filter text occurs in its title, body filter text and
// tags joined by single spaces, lower-cased by Japanese rules.
bool nodeMatchesFilter(const OutlineNode& node, const QString& filterText, SearchTextCache* cache = nullptr);

// Ids of the nodes the tree shows: those that match and every ancestor of one. With an empty
// filter every node is shown. A cache, when given, must be a Japanese one ("ja").
std::unordered_set<std::string> visibleNodeIds(const Project& project, const QString& filterText,
                                               SearchTextCache* cache = nullptr);

} // namespace nivora
