#include "ui/text/file_name.h"

#include <gtest/gtest.h>

namespace nivora {
namespace {

TEST(FileName, TheLastComponentAfterEitherSeparator)
{
    EXPECT_EQ(fileNameOf("/home/a/計画.nvx"), "計画.nvx");
    EXPECT_EQ(fileNameOf("C:\\Users\\a\\plan.nvx"), "plan.nvx");
    EXPECT_EQ(fileNameOf("C:\\Users/a\\b/plan.nvx"), "plan.nvx");
    EXPECT_EQ(fileNameOf("plan.nvx"), "plan.nvx");
    EXPECT_EQ(fileNameOf("/tmp/"), "");
    EXPECT_EQ(fileNameOf(""), "");
}

} // namespace
} // namespace nivora
