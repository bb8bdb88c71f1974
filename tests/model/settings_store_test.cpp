/*
 * Runs one shared sequence of reads, writes and removals against the memory store and the
 * QSettings store, so both must treat missing and empty values alike. The sequence needs its key
 * to be absent at the start and removes it at the end.
 */
#include "tests/support/host/temp_folder.h"
#include "ui/model/memory_settings_store.h"
#include "ui/model/qsettings_store.h"

#include <gtest/gtest.h>

#include <QFile>

namespace nivora {
namespace {

void exerciseStore(SettingsStore& store)
{
    EXPECT_FALSE(store.read("nivora-outline-x-v1"));
    ASSERT_TRUE(store.write("nivora-outline-x-v1", "日本語 [\"json\"]"));
    EXPECT_EQ(store.read("nivora-outline-x-v1"), "日本語 [\"json\"]");
    ASSERT_TRUE(store.write("nivora-outline-x-v1", ""));
    EXPECT_EQ(store.read("nivora-outline-x-v1"), ""); // empty is a value, not a missing key
    ASSERT_TRUE(store.remove("nivora-outline-x-v1"));
    EXPECT_FALSE(store.read("nivora-outline-x-v1"));
}

TEST(SettingsStore, MemoryStore)
{
    MemorySettingsStore store;
    exerciseStore(store);
    store.setFailure("nope");
    // The error carries the text given to setFailure, and the key still reads as missing.
    EXPECT_EQ(store.write("k", "v").error(), "nope");
    EXPECT_FALSE(store.read("k"));
}

TEST(SettingsStore, QSettingsStoreKeepsValuesAcrossInstances)
{
    test::TempFolder folder;
    const QString path = QString::fromStdString(folder.file("settings.ini"));
    {
        QSettingsStore store(path);
        exerciseStore(store);
        ASSERT_TRUE(store.write("nivora-outline-templates-v1", "[{\"name\":\"テンプレート\"}]"));
    }
    // The first store has been destroyed by now, so this one starts from the path alone.
    QSettingsStore again(path);
    EXPECT_EQ(again.read("nivora-outline-templates-v1"), "[{\"name\":\"テンプレート\"}]");
}

} // namespace
} // namespace nivora
