/*
 * Checks the four functions that ask for an outline or a Markdown file to open or save, without
 * showing a real dialog. A test queues answers on a FilterDialogs, calls the choosers and compares
 * the returned path, the suggested name and the filters. Each dialog overwrites the remembered
 * filters, so they have to be checked before the next chooser runs.
 */
#include "ui/shell/file_choosers.h"

#include "tests/support/ui/fake_host_api.h"

#include <gtest/gtest.h>

using namespace nivora;
using namespace nivora::testing;

namespace {

// Dialogs that remember the filters they were opened with.
class FilterDialogs : public ScriptedDialogs {
public:
    std::vector<FileDialogFilter> filters;

    std::optional<QString> chooseFileToOpen(const std::vector<FileDialogFilter>& f) override
    {
        // Only the filters are recorded here; the base class still gives the scripted answer and
        // keeps its own records.
        filters = f;
        return ScriptedDialogs::chooseFileToOpen(f);
    }
    std::optional<QString> chooseFileToSave(const std::vector<FileDialogFilter>& f, const QString& name) override
    {
        filters = f;
        return ScriptedDialogs::chooseFileToSave(f, name);
    }
};

bool sameFilters(const std::vector<FileDialogFilter>& filters, const QString& name, const QString& extension)
{
    // The size is tested first, so that index 0 is valid and an extra filter also fails.
    return filters.size() == 1 && filters[0].name == name && filters[0].extensions == QStringList{extension};
}

} // namespace

TEST(FileChoosers, UseTheirFiltersAndSafeSuggestedNames)
{
    FilterDialogs dialogs;
    for (int i = 0; i < 4; ++i) dialogs.saveAnswers.push_back(QString("/x/a_b_c.nvx"));
    for (int i = 0; i < 2; ++i) dialogs.openAnswers.push_back(QString("/x/a.nvx"));

    EXPECT_EQ(chooseOutlineFileToSave(dialogs, "a/b:c"), QString("/x/a_b_c.nvx"));
    EXPECT_EQ(dialogs.suggestedNames.back(), "a_b_c.nvx");
    EXPECT_TRUE(sameFilters(dialogs.filters, "Nivora Outline File", "nvx"));

    // The scripted answer ends in .nvx although Markdown was asked for: the chosen path comes back
    // as it is.
    EXPECT_EQ(chooseMarkdownFileToSave(dialogs, "x*y"), QString("/x/a_b_c.nvx"));
    EXPECT_EQ(dialogs.suggestedNames.back(), "x_y.md");
    EXPECT_TRUE(sameFilters(dialogs.filters, "Markdown", "md"));

    EXPECT_EQ(chooseOutlineFileToOpen(dialogs), QString("/x/a.nvx"));
    EXPECT_TRUE(sameFilters(dialogs.filters, "Nivora Outline File", "nvx"));
    EXPECT_EQ(chooseMarkdownFileToOpen(dialogs), QString("/x/a.nvx"));
    EXPECT_TRUE(sameFilters(dialogs.filters, "Markdown", "md"));
}

TEST(FileChoosers, ACancelledOrEmptyAnswerGivesNothing)
{
    for (const std::optional<QString>& answer : {std::optional<QString>(), std::optional<QString>("")}) {
        FilterDialogs dialogs;
        for (int i = 0; i < 2; ++i) {
            dialogs.openAnswers.push_back(answer);
            dialogs.saveAnswers.push_back(answer);
        }
        EXPECT_FALSE(chooseOutlineFileToOpen(dialogs));
        EXPECT_FALSE(chooseOutlineFileToSave(dialogs, "n"));
        EXPECT_FALSE(chooseMarkdownFileToOpen(dialogs));
        EXPECT_FALSE(chooseMarkdownFileToSave(dialogs, "n"));
        // The dialogs were really shown, so the empty results come from the answers and not from a
        // skipped dialog.
        EXPECT_EQ(dialogs.openDialogs, 2);
        EXPECT_EQ(dialogs.suggestedNames.size(), 2u);
    }
}
