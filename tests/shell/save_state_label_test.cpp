/*
 * Pins the text saveStateLabel builds from a state text, the project's dirty flag and the last
 * automatic save time, and the clock format of autoSaveClockText.
 */
#include "ui/shell/save_state_label.h"

#include <gtest/gtest.h>

using namespace nivora;

TEST(SaveStateLabel, ShowsTheAutomaticSaveTimeOnlyWhileTheProjectIsClean)
{
    // The marker puts brackets around whatever goes through translation, so the expected strings
    // show that the time stays outside it.
    const Translate marked = [](const QString& s) { return "<" + s + ">"; };
    Project project;
    const QDateTime time(QDate(2025, 3, 4), QTime(7, 5), Qt::LocalTime);
    EXPECT_EQ(saveStateLabel("保存済み", project, std::nullopt, "en", marked), QString::fromUtf8("<保存済み>"));
    EXPECT_EQ(saveStateLabel("保存済み", project, time, "en", marked), QString::fromUtf8("07:05<に自動保存済み>"));
    project.dirty = true;
    EXPECT_EQ(saveStateLabel("未保存", project, time, "en", marked), QString::fromUtf8("<未保存>"));
}

TEST(SaveStateLabel, TheClockHasTwoDigitsOnTwentyFourHours)
{
    const QDateTime evening(QDate(2025, 3, 4), QTime(21, 7), Qt::LocalTime);
    for (const char* language : {"ja", "en", "de", "fr", "ko"})
        EXPECT_EQ(autoSaveClockText(evening, language), "21:07") << language;
}
