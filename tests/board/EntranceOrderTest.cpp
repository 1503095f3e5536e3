#include <gtest/gtest.h>

#include <memory>

#include "board/EntranceOrder.h"

namespace kw {
namespace {

// Entrances take their first turns in the order they began, whatever order their waits end in;
// one that is torn down before its turn must not hold up the others.
TEST(EntranceOrder, TurnsGoInTheOrderOfEntryAndALostEntranceLeavesTheLine) {
    EntranceLine line;
    EntranceTicket first(line);
    auto second = std::make_unique<EntranceTicket>(line);
    EntranceTicket third(line);
    EXPECT_TRUE(first.IsFirst());
    EXPECT_FALSE(second->IsFirst());
    EXPECT_FALSE(third.IsFirst());

    // The third's wait ran out first: it still waits for the two before it.
    first.Release();
    EXPECT_TRUE(second->IsFirst());
    EXPECT_FALSE(third.IsFirst());
    second.reset();
    EXPECT_TRUE(third.IsFirst());

    // Releasing twice (explicitly, then at destruction) changes nothing for later entrances.
    first.Release();
    EntranceTicket fourth(line);
    EXPECT_TRUE(third.IsFirst());
    third.Release();
    EXPECT_TRUE(fourth.IsFirst());
    fourth.Release();
    EXPECT_EQ(line.Waiting(), 0u);
}

// Each board has its own line: an entrance waiting on one board never holds up another's.
TEST(EntranceOrder, TwoLinesDoNotWaitForEachOther) {
    EntranceLine one;
    EntranceLine two;
    EntranceTicket early(one);
    EntranceTicket late(two);
    EXPECT_TRUE(early.IsFirst());
    EXPECT_TRUE(late.IsFirst());
}

}  // namespace
}  // namespace kw
