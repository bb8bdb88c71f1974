#pragma once

#include "ui/model/settings_store.h"

#include <optional>
#include <string>
#include <vector>

namespace nivora {

inline constexpr const char* kRecentFilesKey = "nivora-outline-recent-files-v1";
inline constexpr const char* kPinnedRecentFilesKey = "nivora-outline-pinned-recent-files-v1";
inline constexpr std::size_t kRecentFilesLimit = 30;

struct RecentEntry {
    std::string path;
    std::string name;
    bool operator==(const RecentEntry&) const = default;
};

// The path's last component (split at "\" and "/") without its final extension; the whole
// path when that leaves nothing.
std::string recentEntryName(const std::string& path);
RecentEntry recentEntry(const std::string& path);

// A stored list; anything unreadable (no value, bad JSON, not an array) is the empty list and
// entries without a text path are skipped.
std::vector<RecentEntry> parseRecentList(const std::optional<std::string>& stored);
std::string recentListText(const std::vector<RecentEntry>& entries);

// The Open menu's two lists: recent files (newest first, at most 30, never a pinned path) and
// pinned files (in pinning order, no limit). Every change is written back at once; a failed
// write leaves the list current for this run.
class RecentFiles {
public:
    // The store must outlive this object.
    explicit RecentFiles(SettingsStore& store);

    const std::vector<RecentEntry>& recent() const { return m_recent; }
    const std::vector<RecentEntry>& pinned() const { return m_pinned; }
    bool isPinned(const std::string& path) const;

    void addRecentFile(const std::string& path);
    void removeRecentFile(const std::string& path);
    // Pins an unpinned entry (leaving the recent list) or unpins a pinned one (which does not
    // go back to the recent list).
    void togglePinnedFile(const RecentEntry& entry);
    // "この履歴を削除" of a pinned entry: gone from both lists.
    void removePinnedAndRecentFile(const std::string& path);

private:
    void storeRecent();
    void storePinned();

    SettingsStore& m_store;
    std::vector<RecentEntry> m_recent;
    std::vector<RecentEntry> m_pinned;
};

} // namespace nivora
