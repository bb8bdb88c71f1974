/*
 * Checks a list whose copies share their records until one of them writes. Const access keeps a
 * record shared, while writing through an index, an iterator or a swap gives the writing list its
 * own record. The tests look at both sides after each write: the values seen through each list,
 * and whether sharesRecord still finds one common record.
 */
#include "host/shared_record_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace nivora {
namespace {

struct Item {
    std::string name;
    int count = 0;
};

using Items = SharedRecordList<Item>;

// Takes the list by const reference, so collecting the names does not separate shared records and
// disturb later sharing checks.
std::vector<std::string> namesOf(const Items& items)
{
    std::vector<std::string> names;
    for (const Item& item : items) names.push_back(item.name);
    return names;
}

TEST(SharedRecordList, CopiesShareRecordsUntilOneOfThemWrites)
{
    Items original{{"a", 1}, {"b", 2}, {"c", 3}};
    Items copy = original;
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(copy.sharesRecord(i, original, i));

    // Reading through a const list keeps the records shared.
    EXPECT_EQ(std::as_const(copy)[1].count, 2);
    EXPECT_EQ(std::count_if(std::as_const(copy).begin(), std::as_const(copy).end(),
                            [](const Item& i) { return i.count > 1; }),
              2);
    EXPECT_TRUE(copy.sharesRecord(1, original, 1));

    // Each write separates only the record it touches: records 1 and 2 become the copy's own,
    // while record 0 stays shared.
    copy[1].name = "B";
    copy.back().count = 30;
    EXPECT_EQ(namesOf(original), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(std::as_const(original)[2].count, 3);
    EXPECT_EQ(namesOf(copy), (std::vector<std::string>{"a", "B", "c"}));
    EXPECT_EQ(std::as_const(copy)[2].count, 30);
    EXPECT_TRUE(copy.sharesRecord(0, original, 0));
    EXPECT_FALSE(copy.sharesRecord(1, original, 1));
    EXPECT_FALSE(copy.sharesRecord(2, original, 2));

    // A record written by the only list holding it is written in place.
    const Item* before = &std::as_const(copy)[1];
    copy[1].count = 7;
    EXPECT_EQ(&std::as_const(copy)[1], before);
}

TEST(SharedRecordList, WritingThroughIteratorsAndSwapsLeavesOtherCopiesAlone)
{
    Items original{{"a", 1}, {"b", 2}};
    Items copy = original;
    // Writing through the iterator must separate each record first. The counts become 10 and 20 in
    // the copy, and after the swap index 0 holds 20 while the original still has 1 there.
    for (Item& item : copy) item.count *= 10;
    std::swap(copy[0], copy[1]);
    EXPECT_EQ(namesOf(copy), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(std::as_const(copy)[0].count, 20);
    EXPECT_EQ(namesOf(original), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(std::as_const(original)[0].count, 1);

    // The handle counts as another holder of the record, so the write below has to go to a new
    // one, and the erase cannot take the old one away.
    const auto kept = original.record(0);
    original[0].name = "changed";
    original.erase(original.begin());
    EXPECT_EQ(kept->name, "a"); // a handed-out record never changes
    EXPECT_EQ(namesOf(original), std::vector<std::string>{"b"});
}

TEST(SharedRecordList, BuildsFromVectorsAndSharesSingleRecords)
{
    std::vector<Item> source{{"x", 0}, {"y", 0}};
    // The copy has to come first, because the next line empties the source by moving from it.
    Items fromCopy = source;
    Items fromMove = std::move(source);
    EXPECT_EQ(namesOf(fromCopy), namesOf(fromMove));
    EXPECT_FALSE(fromCopy.sharesRecord(0, fromMove, 0));

    Items picked;
    // Adds the very record at index 1 of fromCopy, not a copy of it, so it is shared between index
    // 0 here and index 1 there.
    picked.pushShared(fromCopy, 1);
    picked.emplace_back(Item{"z", 5});
    EXPECT_TRUE(picked.sharesRecord(0, fromCopy, 1));
    EXPECT_EQ(namesOf(picked), (std::vector<std::string>{"y", "z"}));
    EXPECT_THROW(std::as_const(picked).at(2), std::out_of_range);
}

} // namespace
} // namespace nivora
