/*
 * Checks how the landing cell of a pushed or warped character is chosen. The landing tests passed
 * in record or count the questions put to them, so the order and number of tries are checked as
 * well as the answer.
 */
#include "board/PushWarp.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/base/Random.h"

namespace kw {
namespace {

TEST(PushWarpTest, PushTestsOnlyTheLandingCellsFarthestFirst) {
    std::vector<Grid> asked;
    Grid accepted = Grid::None;
    const PushWarp::LandTest canLand = [&](Grid _grid) {
        asked.push_back(_grid);
        return _grid == accepted;
    };
    accepted = Grid(6, 5);
    EXPECT_EQ(PushWarp::PushDestination(Grid(5, 5), DirType::RIGHT, 3, canLand), Grid(6, 5));
    EXPECT_EQ(asked, (std::vector<Grid>{{8, 5}, {7, 5}, {6, 5}}));

    // Nowhere to land, and no distance at all, leave the character where it is.
    asked.clear();
    accepted = Grid::None;
    EXPECT_EQ(PushWarp::PushDestination(Grid(5, 5), DirType::UL, 2, canLand), std::nullopt);
    // UL lowers both coordinates, so distance 2 from (5, 5) asks (3, 3), then (4, 4).
    EXPECT_EQ(asked, (std::vector<Grid>{{3, 3}, {4, 4}}));
    asked.clear();
    EXPECT_EQ(PushWarp::PushDestination(Grid(5, 5), DirType::UP, 0, canLand), std::nullopt);
    EXPECT_TRUE(asked.empty());
}

TEST(PushWarpTest, WarpDrawsColumnThenRowInTheMiddleAndGivesUpAfterItsTries) {
    engine::Random random(7);
    std::vector<Grid> asked;
    const PushWarp::LandTest never = [&](Grid _grid) {
        asked.push_back(_grid);
        return false;
    };
    EXPECT_EQ(PushWarp::WarpDestination(random, PushWarp::kWarpTries, never), std::nullopt);
    ASSERT_EQ(asked.size(), static_cast<size_t>(PushWarp::kWarpTries));
    for (const Grid grid : asked) {
        // Range() leaves its upper bound out, so draws from 8 to 24 end at 23.
        EXPECT_TRUE(grid.x >= 8 && grid.x <= 23 && grid.y >= 8 && grid.y <= 23)
            << grid.x << "," << grid.y;
    }

    // The same seed draws the same cells, the column before the row; the third one is taken.
    random.Seed(7);
    engine::Random expected(7);
    std::vector<Grid> draws;
    for (int i = 0; i < 3; ++i) {
        // Drawn in a statement of its own, because C++ leaves open the order in which function
        // arguments are evaluated, and the row could otherwise be drawn first.
        const int32_t x = expected.Range(8, 24);
        draws.emplace_back(x, expected.Range(8, 24));
    }
    int calls = 0;
    const PushWarp::LandTest third = [&](Grid) { return ++calls == 3; };
    EXPECT_EQ(PushWarp::WarpDestination(random, 10, third), draws[2]);
    EXPECT_EQ(calls, 3);
}

}  // namespace
}  // namespace kw
