#include <gtest/gtest.h>

#include "data/GameServices.h"

namespace {

// A service nobody installed stops the program and names itself: a stand-in generator would
// make a run irreproducible, a dropped event would lose a record, and neither would show.
TEST(GameServicesDeathTest, AServiceReachedBeforeItIsInstalledStopsAndSaysWhich) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(kw::GameServices::Random(), "game service not installed: random generator");
    EXPECT_DEATH(kw::GameServices::Events(), "game service not installed: analytics");
    EXPECT_DEATH(kw::GameServices::Master(), "game service not installed: master data");
    EXPECT_DEATH(kw::GameServices::Save(), "game service not installed: save data");
}

}  // namespace
