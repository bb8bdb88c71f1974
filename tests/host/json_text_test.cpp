/*
 * Checks that 1000 nested arrays parse, while one level more than kMaxJsonDepth and a text cut off
 * early both return an error.
 */
#include "host/json_text.h"

#include <gtest/gtest.h>

using namespace nivora;

TEST(JsonText, DeeplyNestedBodiesParseAndAbsurdDepthFailsCleanly)
{
    auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(parseJsonText(nested(1000)).ok());
    const Result<boost::json::value> tooDeep = parseJsonText(nested(kMaxJsonDepth + 1));
    ASSERT_FALSE(tooDeep.ok());
    EXPECT_FALSE(tooDeep.error().empty());
    EXPECT_FALSE(parseJsonText("{\"a\":").ok());
}
