#include <gtest/gtest.h>

#include <memory>

#include "behaviour/EntranceOrder.h"

namespace kw {
namespace {

// Entrances take their first turns in the order they began, whatever order their waits end in;
// one that is torn down before its turn must not hold up the others.
TEST(EntranceOrder, TurnsGoInTheOrderOfEntryAndALostEntranceLeavesTheLine) {
    EntranceTicket first;
    auto second = std::make_unique<EntranceTicket>();
    EntranceTicket third;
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
    EntranceTicket fourth;
    EXPECT_TRUE(third.IsFirst());
    third.Release();
    EXPECT_TRUE(fourth.IsFirst());
}

}  // namespace
}  // namespace kw
