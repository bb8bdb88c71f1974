#include "ui/outline/search_text_cache.h"

#include "ui/outline/body_text.h"
#include "ui/outline/locale_lower.h"

#include <unordered_set>

namespace nivora {

namespace {

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

SearchTextCache::SearchTextCache(std::string languageCode) : m_language(std::move(languageCode)) {}

QString SearchTextCache::lower(const QString& text) const { return lowerForLanguage(text, m_language); }

SearchTextCache::BodyEntry& SearchTextCache::bodyEntry(const Body& body)
{
    BodyEntry& entry = m_bodies[body.get()];
    // The address may have been reused by a newer body after the old one died.
    if (entry.owner.lock() != body) {
        entry = BodyEntry();
        entry.owner = body;
    }
    return entry;
}

SearchTextCache::NodeEntry& SearchTextCache::nodeEntry(const OutlineNode& node)
{
    NodeEntry& entry = m_nodes[node.id];
    if (entry.title != node.title) {
        entry.title = node.title;
        entry.hasTitle = false;
    }
    if (entry.tags != node.tags) {
        entry.tags = node.tags;
        entry.hasTags = false;
    }
    return entry;
}

const QString& SearchTextCache::searchText(const Body& body)
{
    static const QString none;
    if (!body) return none;
    BodyEntry& entry = bodyEntry(body);
    if (!entry.hasSearch) {
        entry.search = bodySearchText(*body);
        entry.hasSearch = true;
    }
    return entry.search;
}

const QString& SearchTextCache::loweredSearchText(const Body& body)
{
    static const QString none;
    if (!body) return none;
    BodyEntry& entry = bodyEntry(body);
    if (!entry.hasLowered) {
        entry.lowered = lower(searchText(body));
        entry.hasLowered = true;
    }
    return entry.lowered;
}

SearchTextCache::Texts SearchTextCache::searchTexts(const Body& body)
{
    static const QString none;
    if (!body) return {&none, &none};
    BodyEntry& entry = bodyEntry(body);
    if (!entry.hasSearch) {
        entry.search = bodySearchText(*body);
        entry.hasSearch = true;
    }
    if (!entry.hasLowered) {
        entry.lowered = lower(entry.search);
        entry.hasLowered = true;
    }
    return {&entry.search, &entry.lowered};
}

const QString& SearchTextCache::loweredFilterText(const Body& body)
{
    static const QString none;
    if (!body) return none;
    BodyEntry& entry = bodyEntry(body);
    if (!entry.hasFilter) {
        entry.filter = lower(bodyFilterText(*body));
        entry.hasFilter = true;
    }
    return entry.filter;
}

const QString& SearchTextCache::loweredTitle(const OutlineNode& node)
{
    NodeEntry& entry = nodeEntry(node);
    if (!entry.hasTitle) {
        entry.loweredTitle = lower(fromUtf8(node.title));
        entry.hasTitle = true;
    }
    return entry.loweredTitle;
}

const std::vector<QString>& SearchTextCache::loweredTags(const OutlineNode& node)
{
    NodeEntry& entry = nodeEntry(node);
    if (!entry.hasTags) {
        entry.loweredTags.clear();
        for (const std::string& tag : node.tags) entry.loweredTags.push_back(lower(fromUtf8(tag)));
        entry.hasTags = true;
    }
    return entry.loweredTags;
}

void SearchTextCache::prune(const Project& project)
{
    if (m_bodies.size() + m_nodes.size() <= 2 * project.nodes.size() + 64) return;
    std::unordered_set<const boost::json::value*> liveBodies;
    std::unordered_set<std::string_view> liveNodes;
    for (const OutlineNode& node : project.nodes) {
        liveBodies.insert(node.body.get());
        liveNodes.insert(node.id);
    }
    std::erase_if(m_bodies, [&](const auto& item) { return item.second.owner.expired() || !liveBodies.count(item.first); });
    std::erase_if(m_nodes, [&](const auto& item) { return !liveNodes.count(item.first); });
}

} // namespace nivora
