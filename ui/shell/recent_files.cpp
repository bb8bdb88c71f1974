/*
 * Keeps the recent and pinned file lists in memory, loaded once from the settings store and kept
 * there as JSON arrays. Changes edit the vectors first and then write out the affected list in
 * full. Entries are matched by exact path text, so two spellings of one file count as two entries.
 */
#include "ui/shell/recent_files.h"

#include "host/json_text.h"
#include "ui/text/file_name.h"

#include <boost/json.hpp>

#include <algorithm>

namespace nivora {

namespace json = boost::json;

// Only the last extension goes: "docs/plan.v2.txt" gives "plan.v2". A file called ".txt" would
// leave nothing, so its whole path is used instead.
std::string recentEntryName(const std::string& path)
{
    std::string last(fileNameOf(path));
    const std::size_t dot = last.rfind('.');
    if (dot != std::string::npos) last.erase(dot);
    return last.empty() ? path : last;
}

RecentEntry recentEntry(const std::string& path)
{
    return {path, recentEntryName(path)};
}

// Neither duplicates nor the length limit are checked while loading; a longer stored recent list
// is cut at the next addRecentFile that gets past the pinned check.
std::vector<RecentEntry> parseRecentList(const std::optional<std::string>& stored)
{
    std::vector<RecentEntry> entries;
    if (!stored) return entries;
    const Result<json::value> value = parseJsonText(*stored);
    if (!value || !value->is_array()) return entries;
    for (const json::value& item : value->get_array()) {
        const json::object* object = item.if_object();
        if (!object) continue;
        const json::value* path = object->if_contains("path");
        if (!path || !path->is_string()) continue;
        // The name is derived from the path first, so an item without a text name still gets one:
        // a lone path "a/b.txt" is shown as "b". A stored name, even an empty one, replaces it.
        RecentEntry entry = recentEntry(std::string(path->get_string()));
        if (const json::value* name = object->if_contains("name"); name && name->is_string())
            entry.name = std::string(name->get_string());
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string recentListText(const std::vector<RecentEntry>& entries)
{
    json::array array;
    for (const RecentEntry& entry : entries) array.push_back(json::object{{"path", entry.path}, {"name", entry.name}});
    return json::serialize(array);
}

RecentFiles::RecentFiles(SettingsStore& store)
    : m_store(store),
      m_recent(parseRecentList(store.read(kRecentFilesKey))),
      m_pinned(parseRecentList(store.read(kPinnedRecentFilesKey)))
{}

namespace {

bool erasePath(std::vector<RecentEntry>& entries, const std::string& path)
{
    return std::erase_if(entries, [&](const RecentEntry& e) { return e.path == path; }) > 0;
}

} // namespace

bool RecentFiles::isPinned(const std::string& path) const
{
    return std::any_of(m_pinned.begin(), m_pinned.end(), [&](const RecentEntry& e) { return e.path == path; });
}

void RecentFiles::addRecentFile(const std::string& path)
{
    // Opening a pinned file changes nothing and writes nothing, which keeps its path out of the
    // recent list.
    if (isPinned(path)) return;
    // Removing the old entry before inserting at the front moves a reopened file up instead of
    // listing it twice: a, b, c becomes c, a, b after adding c.
    erasePath(m_recent, path);
    m_recent.insert(m_recent.begin(), recentEntry(path));
    // Newest entries are at the front, so shrinking drops the oldest; a 31st file pushes out the
    // last one.
    if (m_recent.size() > kRecentFilesLimit) m_recent.resize(kRecentFilesLimit);
    storeRecent();
}

void RecentFiles::removeRecentFile(const std::string& path)
{
    erasePath(m_recent, path);
    storeRecent();
}

void RecentFiles::togglePinnedFile(const RecentEntry& entry)
{
    if (isPinned(entry.path)) {
        erasePath(m_pinned, entry.path);
    } else {
        m_pinned.push_back(entry);
        removeRecentFile(entry.path);
    }
    // Only the pinned list is left to store, since removeRecentFile has already written the recent
    // one when pinning.
    storePinned();
}

void RecentFiles::removePinnedAndRecentFile(const std::string& path)
{
    erasePath(m_pinned, path);
    erasePath(m_recent, path);
    storePinned();
    storeRecent();
}

void RecentFiles::storeRecent()
{
    (void)m_store.write(kRecentFilesKey, recentListText(m_recent));
}
void RecentFiles::storePinned()
{
    (void)m_store.write(kPinnedRecentFilesKey, recentListText(m_pinned));
}

} // namespace nivora
