/*
 * Checks that hasExtension judges the last extension of the file name, ignores case for ASCII
 * letters but not for full-width ones, and finds no extension in a name like ".nvx" or in a dotted
 * folder.
 */
#include "host/file_extension.h"

#include <gtest/gtest.h>

using namespace nivora;

TEST(FileExtension, LastExtensionIgnoringAsciiCaseOnly)
{
    struct Case {
        const char* path;
        bool accepted;
    };
    const Case cases[] = {
        {"/a/plan.nvx", true},   {"/a/plan.NVX", true},     {"C:\\docs\\plan.NvX", true}, {"/a/plan.nvx.txt", false},
        {"/a/.nvx", false},      {"/a/plan", false},        {"/a/plan.", false},          {"/a.nvx/plan", false},
        {"/a/plan.nvxx", false}, {"/a/plan.ｎｖｘ", false},
    };
    for (const Case& c : cases) EXPECT_EQ(hasExtension(c.path, {"nvx"}), c.accepted) << c.path;
    EXPECT_TRUE(hasExtension("/x/photo.JPeG", {"png", "jpg", "jpeg"}));
}
