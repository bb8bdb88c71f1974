#include "host/bulk_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nivora;

TEST(BulkText, KeepsEveryTextIntactAcrossBlocks)
{
    // Small texts (20 MB of them) fill blocks one after another; a text of a quarter block or
    // more is kept apart; the views stay valid while more texts arrive.
    BulkText storage;
    std::vector<std::string> texts;
    for (int i = 0; i < 20000; ++i) texts.push_back(std::string(1000 + i % 7, static_cast<char>('a' + i % 26)));
    texts.push_back(std::string(5 * 1024 * 1024, 'z'));
    texts.push_back("");
    texts.push_back("last");
    std::vector<std::string_view> kept;
    for (const std::string& text : texts) kept.push_back(storage.keep(text));
    ASSERT_EQ(kept.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(kept[i], texts[i]) << i;
        if (!texts[i].empty()) EXPECT_NE(kept[i].data(), texts[i].data()) << "a copy is kept";
    }
}
