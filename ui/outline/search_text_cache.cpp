/*
 * Computes each derived text on first request and keeps it beside a flag that says it is filled.
 * Bodies are keyed by address and guarded by a weak pointer; nodes are keyed by id and guarded by
 * comparing title and tags. A further table, indexed by node position, points into the body map to
 * save the hash look-up. References handed out point into these entries, so they must not be used
 * after prune, which may erase them.
 */
#include "ui/outline/search_text_cache.h"

#include "ui/outline/body_text.h"
#include "ui/text/locale_lower.h"

#include <unordered_set>

namespace nivora {

namespace {

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Whether the weak pointer was taken from this very body; comparing control blocks needs no
// atomic counting.
bool sameOwner(const std::weak_ptr<const void>& owner, const Body& body)
{
    return body.isSame(owner);
}

} // namespace

SearchTextCache::SearchTextCache(std::string languageCode) : m_language(std::move(languageCode)) {}

QString SearchTextCache::lower(const QString& text) const
{
    return lowerForLanguage(text, m_language);
}

SearchTextCache::BodyEntry& SearchTextCache::bodyEntry(const Body& body)
{
    // A reference into an unordered_map survives later insertions and rehashing, which is why
    // callers and m_placed can hold on to entries. Only erasing ends it.
    BodyEntry& entry = m_bodies[body.identity()];
    // The address may have been reused by a newer body after the old one died.
    if (!sameOwner(entry.owner, body)) {
        entry = BodyEntry();
        entry.owner = body.weak();
    }
    return entry;
}

// Title and tags are checked apart, so a renamed node keeps its lower-cased tags. Only the flag is
// reset here; titleOf or tagsOf rebuilds the text when it is next asked for.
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
        entry.search = bodySearchText(body);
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
        // searchText finds the same entry again and fills its plain text first, so the body is
        // flattened once for both forms.
        entry.lowered = lower(searchText(body));
        entry.hasLowered = true;
    }
    return entry.lowered;
}

const QString& SearchTextCache::loweredSearchText(const Body& body, std::size_t position)
{
    static const QString none;
    if (!body) return none;
    if (position < m_placed.size()) {
        const Placed& placed = m_placed[position];
        // The owner test catches moved nodes: after an insertion at the front, a slot still
        // describes the body that used to be there, so the look-up below runs and refills it.
        if (placed.entry && placed.entry->hasLowered && sameOwner(placed.owner, body)) return placed.entry->lowered;
    }
    const QString& lowered = loweredSearchText(body);
    if (position >= m_placed.size()) m_placed.resize(position + 1);
    // The entry already exists by now, so this look-up only fetches its address.
    m_placed[position] = {body.weak(), &bodyEntry(body)};
    return lowered;
}

SearchTextCache::Texts SearchTextCache::searchTexts(const Body& body)
{
    static const QString none;
    if (!body) return {&none, &none};
    BodyEntry& entry = bodyEntry(body);
    if (!entry.hasSearch) {
        entry.search = bodySearchText(body);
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
        entry.filter = lower(bodyFilterText(body));
        entry.hasFilter = true;
    }
    return entry.filter;
}

const QString& SearchTextCache::loweredTitle(const OutlineNode& node)
{
    return titleOf(node, nodeEntry(node));
}

const std::vector<QString>& SearchTextCache::loweredTags(const OutlineNode& node)
{
    return tagsOf(node, nodeEntry(node));
}

SearchTextCache::NodeTexts SearchTextCache::nodeTexts(const OutlineNode& node)
{
    // Both texts come from this one entry; calling loweredTitle and loweredTags would look it up
    // and compare its fields twice.
    NodeEntry& entry = nodeEntry(node);
    return {&titleOf(node, entry), &tagsOf(node, entry)};
}

const QString& SearchTextCache::titleOf(const OutlineNode& node, NodeEntry& entry)
{
    if (!entry.hasTitle) {
        entry.loweredTitle = lower(fromUtf8(node.title));
        entry.hasTitle = true;
    }
    return entry.loweredTitle;
}

const std::vector<QString>& SearchTextCache::tagsOf(const OutlineNode& node, NodeEntry& entry)
{
    if (!entry.hasTags) {
        // The entry may still hold the texts of the earlier tags, and the loop only appends.
        entry.loweredTags.clear();
        for (const std::string& tag : node.tags) entry.loweredTags.push_back(lower(fromUtf8(tag)));
        entry.hasTags = true;
    }
    return entry.loweredTags;
}

void SearchTextCache::prune(const Project& project)
{
    // A live node accounts for at most two entries, its own and its body's, so the limit leaves 64
    // spare. With 100 nodes the sweep waits until there are more than 264 entries.
    if (m_bodies.size() + m_nodes.size() <= 2 * project.nodes.size() + 64) return;
    m_placed.clear(); // its entries may be among those erased below
    std::unordered_set<const void*> liveBodies;
    // These views point at the ids inside the project's nodes, which outlive this call.
    std::unordered_set<std::string_view> liveNodes;
    for (const OutlineNode& node : project.nodes) {
        liveBodies.insert(node.body.identity());
        liveNodes.insert(node.id);
    }
    // A live address alone is not enough: an expired owner means the entry belongs to a dead body
    // whose address a new one has taken.
    std::erase_if(m_bodies,
                  [&](const auto& item) { return item.second.owner.expired() || !liveBodies.count(item.first); });
    std::erase_if(m_nodes, [&](const auto& item) { return !liveNodes.count(item.first); });
}

} // namespace nivora
