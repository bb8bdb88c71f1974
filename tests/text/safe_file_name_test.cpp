#include "ui/text/safe_file_name.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace nivora;

TEST(SafeFileName, ReplacesTheNineRefusedCharactersAndKeepsTheRest)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {"a/b:c", "a_b_c"},
        {"\\/:*?\"<>|", "_________"},
        {R"(a\b/c:d*e?f"g<h>i|j.k)", "a_b_c_d_e_f_g_h_i_j.k"},
        {"メモ v1.2 (草稿).md", "メモ v1.2 (草稿).md"},
        {" .tab\there. ", " .tab\there. "},
        {"", ""},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(safeFileName(name), expected) << name.toStdString();
}
