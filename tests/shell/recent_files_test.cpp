/*
 * Checks the recent and the pinned file lists and the JSON text in which a settings store keeps
 * them. A path is in one list at a time: pinning takes it out of the recent list, and adding a
 * pinned path changes nothing there. Changes are written to the store, so a second RecentFiles on
 * the same store sees the same lists.
 */
#include "ui/shell/recent_files.h"

#include "ui/model/memory_settings_store.h"

#include <gtest/gtest.h>

using namespace nivora;

namespace {

// Reduces the entries to their paths, so that a test can compare the order of a whole list at
// once.
std::vector<std::string> paths(const std::vector<RecentEntry>& entries)
{
    std::vector<std::string> out;
    for (const RecentEntry& e : entries) out.push_back(e.path);
    return out;
}

} // namespace

TEST(RecentFiles, NamesAreTheLastComponentWithoutItsFinalExtension)
{
    // Both kinds of slash separate components, even mixed in one path, and only the last extension
    // is cut. For "/a/.nvx" and "/a/b/" nothing would be left as a name, so the whole path is
    // used.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"C:\\docs\\plan.nvx", "plan"},
        {"/home/a/plan.v2.nvx", "plan.v2"},
        {"C:\\mixed/dir\\名前.NVX", "名前"},
        {"noext", "noext"},
        {"/a/.nvx", "/a/.nvx"},
        {"/a/b/", "/a/b/"},
    };
    for (const auto& [path, name] : cases) EXPECT_EQ(recentEntryName(path), name) << path;
}

TEST(RecentFiles, UnreadableStoredValuesAreEmptyLists)
{
    // The last text is a proper array, but neither the number nor the object without a path makes
    // an entry.
    for (const char* text : {"", "not json", "{\"path\":\"x\"}", "[1,{\"name\":\"n\"}]"}) {
        EXPECT_TRUE(parseRecentList(std::string(text)).empty()) << text;
    }
    EXPECT_TRUE(parseRecentList(std::nullopt).empty());
    const auto read = parseRecentList(std::string(R"([{"path":"/a/b.nvx","name":"B"},{"path":"/c.nvx"}])"));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0], (RecentEntry{"/a/b.nvx", "B"}));
    // An entry stored without a name gets one from its path.
    EXPECT_EQ(read[1], (RecentEntry{"/c.nvx", "c"}));
}

TEST(RecentFiles, AddPutsNewestFirstWithoutDuplicatesAndKeepsThirty)
{
    MemorySettingsStore store;
    RecentFiles files(store);
    // After 35 files the limit of 30 leaves f34 down to f5. Adding f20 again moves it to the
    // front; if it were counted twice, f5 would be pushed out.
    for (int i = 0; i < 35; ++i) files.addRecentFile("/f" + std::to_string(i) + ".nvx");
    files.addRecentFile("/f20.nvx");
    ASSERT_EQ(files.recent().size(), 30u);
    EXPECT_EQ(files.recent()[0].path, "/f20.nvx");
    EXPECT_EQ(files.recent()[1].path, "/f34.nvx");
    EXPECT_EQ(files.recent().back().path, "/f5.nvx");
    // Written as {path, name} objects and read back the same.
    EXPECT_EQ(parseRecentList(store.read(kRecentFilesKey)), files.recent());
    EXPECT_EQ(
        store.read(kRecentFilesKey)->rfind(R"([{"path":"/f20.nvx","name":"f20"},{"path":"/f34.nvx","name":"f34"},)", 0),
        0u);
}

TEST(RecentFiles, PinningMovesAnEntryToTheEndOfThePinnedList)
{
    MemorySettingsStore store;
    RecentFiles files(store);
    for (const char* p : {"/a.nvx", "/b.nvx", "/c.nvx"}) files.addRecentFile(p);
    files.togglePinnedFile(recentEntry("/c.nvx"));
    files.togglePinnedFile(recentEntry("/a.nvx"));
    EXPECT_EQ(paths(files.pinned()), (std::vector<std::string>{"/c.nvx", "/a.nvx"}));
    EXPECT_EQ(paths(files.recent()), (std::vector<std::string>{"/b.nvx"}));
    // A pinned path never enters the recent list.
    files.addRecentFile("/a.nvx");
    EXPECT_EQ(paths(files.recent()), (std::vector<std::string>{"/b.nvx"}));
    // Unpinning does not bring it back to the recent list.
    files.togglePinnedFile(recentEntry("/c.nvx"));
    EXPECT_EQ(paths(files.pinned()), (std::vector<std::string>{"/a.nvx"}));
    EXPECT_EQ(paths(files.recent()), (std::vector<std::string>{"/b.nvx"}));

    // Built on the same store, so it can know the lists only from what was written there.
    RecentFiles reread(store);
    EXPECT_EQ(reread.pinned(), files.pinned());
    EXPECT_EQ(reread.recent(), files.recent());
}

TEST(RecentFiles, RemovingAHistoryEntry)
{
    MemorySettingsStore store;
    RecentFiles files(store);
    for (const char* p : {"/a.nvx", "/b.nvx"}) files.addRecentFile(p);
    files.togglePinnedFile(recentEntry("/a.nvx"));
    files.removeRecentFile("/b.nvx");
    EXPECT_TRUE(files.recent().empty());
    files.removePinnedAndRecentFile("/a.nvx");
    EXPECT_TRUE(files.pinned().empty());
    // An emptied list is stored as an empty array and its key stays, which is why the value can be
    // read without a check.
    EXPECT_EQ(*store.read(kPinnedRecentFilesKey), "[]");
    EXPECT_EQ(*store.read(kRecentFilesKey), "[]");
}
