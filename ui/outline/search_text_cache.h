#pragma once

#include "host/records.h"

#include <QString>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace nivora {

// Remembers the texts derived from bodies, titles and tags between keystrokes. Bodies are
// immutable, so an entry stays right for as long as its body lives; titles and tags are
// compared on every use. One cache serves one lower-casing language.
class SearchTextCache {
public:
    explicit SearchTextCache(std::string languageCode);

    const std::string& language() const { return m_language; }

    // The body's search text and its lower-cased form; the lower-cased tree-filter text.
    const QString& searchText(const Body& body);
    const QString& loweredSearchText(const Body& body);
    const QString& loweredFilterText(const Body& body);
    // The lower-cased search text of the body of the node at that position of the node array:
    // remembered by position too, so a keystroke over an unchanged project skips the look-up.
    const QString& loweredSearchText(const Body& body, std::size_t position);
    // Both search texts with one look-up.
    struct Texts {
        const QString* text;
        const QString* lowered;
    };
    Texts searchTexts(const Body& body);

    // Lower-cased title and tags of a node.
    const QString& loweredTitle(const OutlineNode& node);
    const std::vector<QString>& loweredTags(const OutlineNode& node);
    // Both with one look-up.
    struct NodeTexts {
        const QString* title;
        const std::vector<QString>* tags;
    };
    NodeTexts nodeTexts(const OutlineNode& node);

    // Drops entries of bodies and nodes that are gone, once they outnumber the live ones.
    void prune(const Project& project);

private:
    struct BodyEntry {
        std::weak_ptr<const void> owner;
        bool hasSearch = false, hasLowered = false, hasFilter = false;
        QString search, lowered, filter;
    };
    struct NodeEntry {
        std::string title;
        std::vector<std::string> tags;
        bool hasTitle = false, hasTags = false;
        QString loweredTitle;
        std::vector<QString> loweredTags;
    };

    // An entry by node position; right only while its owner is the body at that position.
    struct Placed {
        std::weak_ptr<const void> owner;
        const BodyEntry* entry = nullptr;
    };

    BodyEntry& bodyEntry(const Body& body);
    NodeEntry& nodeEntry(const OutlineNode& node);
    const QString& titleOf(const OutlineNode& node, NodeEntry& entry);
    const std::vector<QString>& tagsOf(const OutlineNode& node, NodeEntry& entry);
    QString lower(const QString& text) const;

    std::string m_language;
    std::unordered_map<const void*, BodyEntry> m_bodies;
    std::unordered_map<std::string, NodeEntry> m_nodes;
    std::vector<Placed> m_placed;
};

} // namespace nivora
