// An index over a work table follows the table as it grows, and starts afresh when the
// table is emptied or replaced, so that a lookup never gives an entry the table no longer has.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "verify/run/table_indexes.h"
#include "verify/run/work_tables.h"

namespace {

std::vector<int> Positions(const MemoRefIndex& index, int reference) {
    const std::vector<int>* positions = index.WithKey(reference);
    return positions != nullptr ? *positions : std::vector<int>{};
}

TEST(TableIndexesTest, FollowsTheTable) {
    auto table = std::make_unique<MemoRefTable>();
    table->count = 0;
    MemoRefIndex index;
    table->entry[table->count++] = {7, 5};
    table->entry[table->count++] = {8, 6};
    table->entry[table->count++] = {7, 6};
    index.Follow(*table);
    EXPECT_EQ(index.FirstOf(7), 0);
    EXPECT_EQ(index.FirstOf(9), -1);
    EXPECT_EQ(Positions(index, 6), (std::vector<int>{1, 2}));

    // Appended entries are taken at the next lookup.
    table->entry[table->count++] = {9, 6};
    index.Follow(*table);
    EXPECT_EQ(index.FirstOf(9), 3);
    EXPECT_EQ(Positions(index, 6), (std::vector<int>{1, 2, 3}));

    // An emptied table, filled again, is indexed afresh.
    table->count = 0;
    table->entry[table->count++] = {8, 5};
    index.Follow(*table);
    EXPECT_EQ(index.FirstOf(7), -1);
    EXPECT_EQ(index.FirstOf(8), 0);
    EXPECT_EQ(Positions(index, 6), std::vector<int>{});

    // So is another table, even one as long as the one indexed before.
    auto other = std::make_unique<MemoRefTable>();
    other->count = 1;
    other->entry[0] = {4, 6};
    index.Follow(*other);
    EXPECT_EQ(index.FirstOf(8), -1);
    EXPECT_EQ(Positions(index, 6), std::vector<int>{0});
}

}  // namespace
