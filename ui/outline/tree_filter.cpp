/*
 * Decides which nodes stay in the tree during a search. treeFilterText prepares the typed text,
 * nodeMatchesFilter tests one node against it, and visibleNodeIds runs that test over the project
 * and adds the ancestors of each match, so a deep hit can still be reached. The filter text must
 * already be lower-cased, because QString::contains is case-sensitive and the node texts come
 * lower-cased from the cache.
 */
#include "ui/outline/tree_filter.h"

#include "ui/outline/joined_match.h"
#include "ui/text/locale_lower.h"
#include "ui/outline/search_text_cache.h"

#include <string_view>
#include <unordered_map>

namespace nivora {

QString treeFilterText(std::string_view searchFieldText)
{
    return lowerJapanese(
        QString::fromUtf8(searchFieldText.data(), static_cast<qsizetype>(searchFieldText.size())).trimmed());
}

bool nodeMatchesFilter(const OutlineNode& node, const QString& filterText, SearchTextCache* cache)
{
    if (!cache) {
        SearchTextCache ownCache{"ja"};
        return nodeMatchesFilter(node, filterText, &ownCache);
    }
    // One look-up for title and tags; the common case of a match inside one part needs no join.
    const SearchTextCache::NodeTexts texts = cache->nodeTexts(node);
    const QString& body = cache->loweredFilterText(node.body);
    if (texts.title->contains(filterText) || body.contains(filterText)) return true;
    // Kept between calls to reuse its capacity. It is cleared first because the views left in it
    // belong to the previous node's texts.
    thread_local std::vector<QStringView> parts;
    parts.clear();
    parts.push_back(*texts.title);
    parts.push_back(body);
    for (const QString& tag : *texts.tags) parts.push_back(tag);
    return occursInJoined(parts, filterText);
}

std::unordered_set<std::string> visibleNodeIds(const Project& project, const QString& filterText,
                                               SearchTextCache* cache)
{
    std::unordered_set<std::string> shown;
    if (filterText.isEmpty()) {
        for (const OutlineNode& node : project.nodes) shown.insert(node.id);
        return shown;
    }
    SearchTextCache ownCache{"ja"};
    // One cache serves the whole loop; passing null on to nodeMatchesFilter would build a new one
    // for every node.
    SearchTextCache& texts = cache ? *cache : ownCache;
    texts.prune(project);
    std::unordered_map<std::string_view, const OutlineNode*> byId;
    // The keys are views of the ids in project.nodes, so the map must not outlive the project. A
    // repeated id keeps its first node.
    for (const OutlineNode& node : project.nodes) byId.emplace(node.id, &node);
    for (const OutlineNode& node : project.nodes) {
        if (!nodeMatchesFilter(node, filterText, &texts)) continue;
        // Walk up until an ancestor already shown; the set also stops a cycle in bad data.
        for (const OutlineNode* current = &node; current && shown.insert(current->id).second;) {
            // A parent id that names no node ends the walk just as a top-level node does.
            const auto parent = current->parentId ? byId.find(*current->parentId) : byId.end();
            current = parent == byId.end() ? nullptr : parent->second;
        }
    }
    return shown;
}

} // namespace nivora
