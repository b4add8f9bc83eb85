/*
 * Checks Collections' shuffle, index move and random pick: a shuffle keeps every item and gives
 * each order about equally often, a move refuses an index past the end, and a pick from an empty
 * list answers nothing.
 */
#include "app/Collections.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <numeric>
#include <string>

namespace {

TEST(CollectionsTest, ShuffleGivesEveryOrderEqually) {
    // With three items each of the six orders is expected 4500 times in 27000 shuffles; a shuffle
    // that skips the last position or picks from the whole list every time misses that by far.
    std::mt19937 generator(20170614);
    std::map<std::vector<int>, int> seen;
    for (int round = 0; round < 27000; ++round) {
        std::vector<int> items{1, 2, 3};
        Collections::shuffle(items, generator);
        ++seen[items];
    }
    EXPECT_EQ(seen.size(), 6u);
    for (const auto& [order, count] : seen) {
        EXPECT_NEAR(count, 4500, 250) << order[0] << order[1] << order[2];
    }
}

TEST(CollectionsTest, ShuffleKeepsTheItems) {
    std::vector<int> pile(78);
    std::iota(pile.begin(), pile.end(), 1);
    auto shuffled = pile;
    // Sorting the shuffled copy back must give 1 to 78, so no item was lost or repeated.
    Collections::shuffle(shuffled);
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, pile);

    std::vector<std::string> empty;
    Collections::shuffle(empty);
    EXPECT_TRUE(empty.empty());
    std::vector<std::string> single{"only"};
    Collections::shuffle(single);
    EXPECT_EQ(single, std::vector<std::string>{"only"});
}

TEST(CollectionsTest, MoveObjectAtIndex) {
    struct Case {
        std::size_t from;
        std::size_t to;
        bool moved;
        std::vector<std::string> result;
    };
    // Moving 0 to 2 takes "a" out and inserts it at 2, giving b c a d; a move onto itself answers
    // true and changes nothing; index 4 on four items is refused as either end and leaves the list
    // untouched.
    const Case cases[] = {
        {0, 2, true, {"b", "c", "a", "d"}},  {3, 0, true, {"d", "a", "b", "c"}},
        {1, 1, true, {"a", "b", "c", "d"}},  {4, 0, false, {"a", "b", "c", "d"}},
        {0, 4, false, {"a", "b", "c", "d"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        std::vector<std::string> items{"a", "b", "c", "d"};
        EXPECT_EQ(Collections::moveObjectAtIndex(items, c.from, c.to), c.moved);
        EXPECT_EQ(items, c.result);
    }
}

TEST(CollectionsTest, RandomObject) {
    EXPECT_EQ(Collections::randomObject(std::vector<int>{}), std::nullopt);
    EXPECT_EQ(Collections::randomObject(std::vector<int>{7}), 7);
}

} // namespace
