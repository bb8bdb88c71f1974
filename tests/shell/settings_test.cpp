/*
 * Checks settings at two levels: the parse functions that turn stored text into a valid value, and
 * the Settings object that reads its values from a store and writes them back through its setters.
 * Both levels share the same defaults, which stand in for missing or unusable text. Every Settings
 * test has its own in-memory store, and stored values are put there before the Settings object is
 * built. Signal spies show which setter calls count as a change.
 */
#include "ui/model/memory_settings_store.h"
#include "ui/shell/settings.h"

#include <QVariantList>

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace nivora {
namespace {

using Stored = std::optional<std::string>;

TEST(SettingsReading, NumbersAreValidatedAgainstTheirLists)
{
    // Each text goes to all three parsers, so a row shows which lists accept it. "60" is no tab
    // width and gives the default 8, but it is both a JPEG quality and an autosave interval.
    const struct {
        Stored stored;
        int tabWidth;
        int jpegQuality;
        int autosave;
    } cases[] = {
        {std::nullopt, 8, 80, 10}, {"", 8, 80, 10},        {"   ", 8, 80, 10}, {"abc", 8, 80, 10},  {"3", 8, 80, 10},
        {" 12 ", 12, 80, 10},      {"\t16\n", 16, 80, 10}, {"85", 8, 80, 10},  {"50", 8, 50, 10},   {"100", 8, 100, 10},
        {"0", 8, 80, 0},           {"15", 8, 80, 10},      {"30", 8, 80, 30},  {"60", 8, 60, 60},   {"10", 10, 80, 10},
        {"2", 2, 80, 10},          {"4.0", 4, 80, 10},     {"4.5", 8, 80, 10}, {"12px", 8, 80, 10}, {"-8", 8, 80, 10},
    };
    for (const auto& c : cases) {
        // The label keeps a missing value apart from an empty one in the failure output.
        const std::string label = c.stored.value_or("(missing)");
        EXPECT_EQ(parseTabWidth(c.stored), c.tabWidth) << label;
        EXPECT_EQ(parseJpegQuality(c.stored), c.jpegQuality) << label;
        EXPECT_EQ(parseAutosaveMinutes(c.stored), c.autosave) << label;
    }
}

TEST(SettingsReading, FlagsNeedTheirExactText)
{
    // Each flag leaves its default for one exact spelling only: quantize turns off for "false" and
    // collapsed turns on for "true". "False" therefore gives true and false, the two defaults.
    const struct {
        Stored stored;
        bool quantize;
        bool collapsed;
    } cases[] = {
        {std::nullopt, true, false}, {"false", false, false}, {"False", true, false},
        {"FALSE", true, false},      {" false", true, false}, {"true", true, true},
        {"True", true, false},       {"1", true, false},      {"", true, false},
    };
    for (const auto& c : cases) {
        const std::string label = c.stored.value_or("(missing)");
        EXPECT_EQ(parseTransparentPngQuantize(c.stored), c.quantize) << label;
        EXPECT_EQ(parsePinnedRecentCollapsed(c.stored), c.collapsed) << label;
    }
}

TEST(Settings, AFreshInstallationHasTheDefaults)
{
    MemorySettingsStore store;
    Settings settings(store);
    EXPECT_EQ(settings.tabWidth(), 8);
    EXPECT_EQ(settings.jpegQuality(), 80);
    // The encoder takes the percentage as a fraction: 80 becomes 0.8.
    EXPECT_DOUBLE_EQ(settings.jpegEncoderQuality(), 0.8);
    EXPECT_TRUE(settings.transparentPngQuantize());
    EXPECT_EQ(settings.autosaveMinutes(), 10);
    EXPECT_FALSE(settings.pinnedRecentCollapsed());
}

TEST(Settings, ReadsEachValueFromItsOwnKey)
{
    MemorySettingsStore store;
    // Every value here differs from its default, so a getter that read the wrong key could not
    // pass by falling back.
    ASSERT_TRUE(store.write("nivora-outline-tab-size-v2", "4"));
    ASSERT_TRUE(store.write("nivora-outline-image-jpeg-quality-v1", "90"));
    ASSERT_TRUE(store.write("nivora-outline-transparent-png-quantize-v1", "false"));
    ASSERT_TRUE(store.write("nivora-outline-autosave-minutes-v1", "0"));
    ASSERT_TRUE(store.write("nivora-outline-pinned-recent-collapsed-v1", "true"));
    Settings settings(store);
    EXPECT_EQ(settings.tabWidth(), 4);
    EXPECT_EQ(settings.jpegQuality(), 90);
    EXPECT_FALSE(settings.transparentPngQuantize());
    EXPECT_EQ(settings.autosaveMinutes(), 0);
    EXPECT_TRUE(settings.pinnedRecentCollapsed());
}

TEST(Settings, SettersApplyNotifyAndStoreText)
{
    MemorySettingsStore store;
    Settings settings(store);
    // The spies must exist before the setters run, because a spy records only what is emitted
    // after it connects.
    QSignalSpy tab(&settings, &Settings::tabWidthChanged);
    QSignalSpy quality(&settings, &Settings::jpegQualityChanged);
    QSignalSpy quantize(&settings, &Settings::transparentPngQuantizeChanged);
    QSignalSpy autosave(&settings, &Settings::autosaveMinutesChanged);
    QSignalSpy pinned(&settings, &Settings::pinnedRecentCollapsedChanged);

    settings.setTabWidth(16);
    settings.setJpegQuality(100);
    settings.setTransparentPngQuantize(false);
    settings.setAutosaveMinutes(0);
    settings.togglePinnedRecentCollapsed();

    EXPECT_EQ(settings.tabWidth(), 16);
    EXPECT_DOUBLE_EQ(settings.jpegEncoderQuality(), 1.0);
    // An assertion rather than an expectation, because the next line indexes the first recorded
    // signal.
    ASSERT_EQ(tab.size(), 1);
    EXPECT_EQ(tab[0][0].toInt(), 16);
    ASSERT_EQ(autosave.size(), 1);
    EXPECT_EQ(autosave[0][0].toInt(), 0);
    EXPECT_EQ(quality.size(), 1);
    EXPECT_EQ(quantize.size(), 1);
    EXPECT_EQ(pinned.size(), 1);

    const struct {
        const char* key;
        const char* text;
    } stored[] = {
        {"nivora-outline-tab-size-v2", "16"},
        {"nivora-outline-image-jpeg-quality-v1", "100"},
        {"nivora-outline-transparent-png-quantize-v1", "false"},
        {"nivora-outline-autosave-minutes-v1", "0"},
        {"nivora-outline-pinned-recent-collapsed-v1", "true"},
    };
    // Wrapping the text in an optional makes a missing key fail the comparison instead of matching
    // some text.
    for (const auto& s : stored) EXPECT_EQ(store.read(s.key), Stored(s.text)) << s.key;

    // Toggling back stores "false" as text; the key is not removed.
    settings.togglePinnedRecentCollapsed();
    EXPECT_EQ(store.read("nivora-outline-pinned-recent-collapsed-v1"), Stored("false"));

    // The new values survive a restart.
    Settings again(store);
    EXPECT_EQ(again.tabWidth(), 16);
    EXPECT_EQ(again.jpegQuality(), 100);
    EXPECT_FALSE(again.transparentPngQuantize());
    EXPECT_EQ(again.autosaveMinutes(), 0);
}

TEST(Settings, ValuesOutsideTheListsAreIgnored)
{
    MemorySettingsStore store;
    Settings settings(store);
    QSignalSpy tab(&settings, &Settings::tabWidthChanged);
    QSignalSpy autosave(&settings, &Settings::autosaveMinutesChanged);
    // None of these three numbers is in its own setter's list, so the defaults 8, 80 and 10 must
    // remain.
    settings.setTabWidth(3);
    settings.setJpegQuality(85);
    settings.setAutosaveMinutes(15);
    EXPECT_EQ(settings.tabWidth(), 8);
    EXPECT_EQ(settings.jpegQuality(), 80);
    EXPECT_EQ(settings.autosaveMinutes(), 10);
    EXPECT_EQ(tab.size(), 0);
    EXPECT_EQ(autosave.size(), 0);
    // An empty result means the key was never written, so the refused value did not reach the
    // store either.
    EXPECT_FALSE(store.read("nivora-outline-tab-size-v2"));
}

TEST(Settings, AFailedWriteKeepsTheValueCurrent)
{
    MemorySettingsStore store;
    Settings settings(store);
    // The failure is switched on after construction, so it affects only the write. The setter
    // still applies 60 in memory, while the key stays missing from the store.
    store.setFailure("read-only");
    settings.setAutosaveMinutes(60);
    EXPECT_EQ(settings.autosaveMinutes(), 60);
    EXPECT_FALSE(store.read("nivora-outline-autosave-minutes-v1"));
}

} // namespace
} // namespace nivora
