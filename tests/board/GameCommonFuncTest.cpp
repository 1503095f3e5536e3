/*
 * Pins down the board's geometry helpers: stepping between cells, distances, directions,
 * positions, board bounds and the list of offsets tried around a cell. Most tests run small tables
 * of inputs and expected results through static functions; only the offset lookup needs an
 * instance, built from a list. Cell y grows downwards while vector y grows upwards, so UP is -1 in
 * one and +1 in the other. The last two tests parse offsets from sheet text, first from inline
 * samples and then from the content file on disk.
 */
#include "board/GameCommonFunc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "data/TableError.h"
#include "support/Sheets.h"

namespace kw {
namespace {

using G = GameCommonFunc;

// Lets the tests loop over 0 to 7 and also pass numbers that name no direction, such as 8 or -1.
DirType Dir(int _value) {
    return static_cast<DirType>(_value);
}

TEST(GameCommonFuncTest, GetGridStepsAnyCountAndIgnoresNonDirections) {
    struct Case {
        Grid from;
        DirType dir;
        int count;
        Grid expected;
    };
    // A negative count walks backwards: RIGHT by -2 takes (5,5) to (3,5). Nothing is clipped to
    // the board, so UP by 2 from (0,0) gives (0,-2); bounds are a separate question for
    // IsEnableGrid.
    const Case cases[] = {
        {{5, 5}, DirType::UL, 3, {2, 2}},   {{5, 5}, DirType::RIGHT, -2, {3, 5}},
        {{5, 5}, Dir(8), 1, {5, 5}},        {{5, 5}, Dir(-1), 4, {5, 5}},
        {{5, 5}, DirType::DOWN, 0, {5, 5}}, {{0, 0}, DirType::UP, 2, {0, -2}},
        {{1, 1}, DirType::DL, 1, {0, 2}},   {{1, 1}, DirType::UR, 2, {3, -1}},
        {{1, 1}, DirType::DR, 1, {2, 2}},   {{1, 1}, DirType::LEFT, 1, {0, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(G::GetGrid(c.from, c.dir, c.count), c.expected)
            << "dir " << static_cast<int>(c.dir) << " count " << c.count;
    }
}

TEST(GameCommonFuncTest, DistanceIsKingMoves) {
    // A diagonal step covers both axes at once, so the larger difference decides: max(3, 7) is 7.
    EXPECT_EQ(G::GetDistanceCount({0, 0}, {3, -7}), 7);
    EXPECT_EQ(G::GetDistanceCount({4, 4}, {4, 4}), 0);
    EXPECT_EQ(G::GetDistanceCount({4, 4}, {1, 6}), 3);
}

TEST(GameCommonFuncTest, GetDirBetweenCells) {
    struct Case {
        Grid now;
        Grid next;
        DirType expected;
    };
    // The same cell twice gives DOWN, whereas a zero vector gives UP. Each sector reaches 22.5
    // degrees either side of its direction: (2,-1) lies about 63 degrees from up and is still UR,
    // while (3,-1) lies about 72 and is RIGHT.
    const Case cases[] = {
        {{4, 4}, {4, 4}, DirType::DOWN},
        {{4, 4}, {4, 3}, DirType::UP},
        {{4, 4}, {3, 5}, DirType::DL},
        {{4, 4}, {5, 3}, DirType::UR},
        {{4, 4}, {5, 4}, DirType::RIGHT},
        {{4, 4}, {3, 4}, DirType::LEFT},
        {{4, 4}, {5, 5}, DirType::DR},
        {{4, 4}, {3, 3}, DirType::UL},
        {{4, 4}, {4, 9}, DirType::DOWN},
        // Not neighbours: the 45-degree sectors still decide.
        {{0, 0}, {2, -1}, DirType::UR},
        {{0, 0}, {3, -1}, DirType::RIGHT},
        {{0, 0}, {1, -3}, DirType::UP},
        {{0, 0}, {-1, -3}, DirType::UP},
        {{0, 0}, {-3, 1}, DirType::LEFT},
        {{0, 0}, {-2, 1}, DirType::DL},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(G::GetDir(c.now, c.next), c.expected)
            << "(" << c.now.x << "," << c.now.y << ") -> (" << c.next.x << "," << c.next.y << ")";
    }
}

TEST(GameCommonFuncTest, GetDirOfVectorSectors) {
    struct Case {
        Vector3 vector;
        DirType expected;
    };
    // The tangent of 22.5 degrees is about 0.414, so x = 0.41 stays UP and x = 0.42 tips over to
    // UR.
    const Case cases[] = {
        {{0, 0, 0}, DirType::UP},  // a zero vector has angle 0
        {{0, 1, 0}, DirType::UP},
        {{0, -1, 0}, DirType::DOWN},
        {{1, 1, 0}, DirType::UR},
        {{-1, 1, 0}, DirType::UL},
        // x exactly 0 counts as the left half, where only UP and DOWN can result.
        {{0, -5, 0}, DirType::DOWN},
        {{1, -1, 0}, DirType::DR},
        {{-1, -1, 0}, DirType::DL},
        {{1, 0, 0}, DirType::RIGHT},
        {{-1, 0, 0}, DirType::LEFT},
        // Just either side of 22.5 degrees.
        {{0.42f, 1, 0}, DirType::UR},
        {{0.41f, 1, 0}, DirType::UP},
        {{-0.42f, 1, 0}, DirType::UL},
        // z counts towards the length: a vector mostly into the screen is 90 degrees from up.
        {{0.1f, 0, 5}, DirType::RIGHT},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(G::GetDir(c.vector), c.expected)
            << "(" << c.vector.x << "," << c.vector.y << "," << c.vector.z << ")";
    }
}

TEST(GameCommonFuncTest, ReverseDir) {
    // A number outside 0 to 7 falls back to DOWN, which is also the reverse of UP.
    const std::pair<int, DirType> cases[] = {
        {0, DirType::DOWN}, {1, DirType::UP},    {2, DirType::LEFT}, {3, DirType::RIGHT},
        {4, DirType::DL},   {5, DirType::UL},    {6, DirType::UR},   {7, DirType::DR},
        {9, DirType::DOWN}, {-1, DirType::DOWN},
    };
    for (const auto& [dir, expected] : cases) {
        EXPECT_EQ(G::GetReverseDir(Dir(dir)), expected) << dir;
    }
}

TEST(GameCommonFuncTest, PositionAndBoardBounds) {
    // A cell is 96 units wide and y changes sign: (2,3) becomes 2 * 96 = 192 and -3 * 96 = -288.
    EXPECT_EQ(G::GetPosition({2, 3}), Vector3(192, -288, 0));
    EXPECT_EQ(G::GetPosition({0, 0}), Vector3(0, 0, 0));
    EXPECT_EQ(G::GridSize, 96);
    // Valid coordinates run from 0 to 31 on both axes, and one bad axis is enough to reject a
    // cell.
    for (const Grid off : {Grid(32, 0), Grid(0, -1), Grid(-1, -1), Grid(0, 32)}) {
        EXPECT_FALSE(G::IsEnableGrid(off)) << off.x << "," << off.y;
    }
    for (const Grid on : {Grid(0, 0), Grid(31, 31), Grid(31, 0)}) {
        EXPECT_TRUE(G::IsEnableGrid(on)) << on.x << "," << on.y;
    }
}

TEST(GameCommonFuncTest, NearDirsAreTheDirectionAndItsCompassNeighbours) {
    using D = DirType;
    // Rows are indexed by the direction's numeric value, so reordering the enum breaks this table.
    // Each row holds the direction, then its clockwise neighbour, then its anticlockwise one; that
    // order is compared too.
    const std::array<std::array<D, 3>, 8> expected = {{
        {D::UP, D::UR, D::UL},
        {D::DOWN, D::DL, D::DR},
        {D::RIGHT, D::DR, D::UR},
        {D::LEFT, D::UL, D::DL},
        {D::UR, D::RIGHT, D::UP},
        {D::DR, D::DOWN, D::RIGHT},
        {D::DL, D::LEFT, D::DOWN},
        {D::UL, D::UP, D::LEFT},
    }};
    for (int dir = 0; dir < 8; ++dir) {
        EXPECT_EQ(G::GetNearDir(Dir(dir)), expected[dir]) << dir;
    }
}

TEST(GameCommonFuncTest, ObjectKindLists) {
    using T = ObjectType;
    EXPECT_EQ(G::GroundObjectTypes(),
              (std::array<T, 6>{T::MAP, T::PLAYER, T::MINOR, T::ENEMY, T::GIMMICK, T::ITEM}));
    // The ground list without MAP, in the same order; the comparison is element by element.
    EXPECT_EQ(G::FloatObjectTypes(),
              (std::array<T, 5>{T::PLAYER, T::MINOR, T::ENEMY, T::GIMMICK, T::ITEM}));
}

TEST(GameCommonFuncTest, PriorityGridAddsOffsetAndKeepsTheCellPastTheEnd) {
    const GameCommonFunc func({{0, 0}, {0, -1}, {1, 0}});
    EXPECT_EQ(func.GetPriorityGridNum(), 3);
    EXPECT_EQ(func.GetPriorityGrid({5, 5}, 0), Grid(5, 5));
    EXPECT_EQ(func.GetPriorityGrid({5, 5}, 2), Grid(6, 5));
    // An index outside the list gives the same result as the zero offset at index 0, so the result
    // alone does not reveal the end; GetPriorityGridNum does.
    EXPECT_EQ(func.GetPriorityGrid({5, 5}, 3), Grid(5, 5));
    EXPECT_EQ(func.GetPriorityGrid({5, 5}, -1), Grid(5, 5));
}

TEST(GameCommonFuncTest, LoadPriorityGridChecksCellsAndTheZeroFirstEntry) {
    EXPECT_EQ(G::LoadPriorityGrid(kwtest::Sheet("PriorityGrid", "x,y\n0,0\n1,-1\n")),
              (std::vector<Grid>{{0, 0}, {1, -1}}));
    // Gives the TableError's message, or empty text when loading succeeds, so each expectation
    // below also fails if nothing is thrown.
    const auto error = [](const std::string& _text) {
        try {
            G::LoadPriorityGrid(kwtest::Sheet("PriorityGrid", _text));
        } catch (const TableError& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    EXPECT_NE(error("x,y\n1,0\n0,0\n").find("zero offset"), std::string::npos);
    EXPECT_NE(error("x,y\n0,0\n1\n"), "");
    EXPECT_NE(error("x,y\n0,0\n1,a\n").find("PriorityGrid"), std::string::npos);
}

// The shipped offsets: placement and the path search rely on their shape.
TEST(GameCommonFuncTest, ShippedPriorityGridGrowsRingByRing) {
    const auto path = std::filesystem::path(KW_SOURCE_DIR) / "content/board/PriorityGrid.csv";
    std::ifstream file(path);
    ASSERT_TRUE(file.good());
    std::stringstream text;
    text << file.rdbuf();
    const std::vector<Grid> grids = G::LoadPriorityGrid(kwtest::Sheet("PriorityGrid", text.str()));
    // Stops the test here on a wrong size, because the checks below index up to entry 8.
    ASSERT_EQ(grids.size(), 225u);
    EXPECT_EQ(grids[0], Grid(0, 0));
    // The first eight after the origin are the eight neighbours, orthogonal ones first.
    for (size_t i = 1; i <= 8; ++i) {
        EXPECT_EQ(G::GetDistanceCount({0, 0}, grids[i]), 1) << i;
        EXPECT_EQ(std::abs(grids[i].x) + std::abs(grids[i].y), i <= 4 ? 1 : 2) << i;
    }
    std::set<std::pair<int, int>> seen;
    int ring = 0;
    for (const Grid& grid : grids) {
        const int distance = G::GetDistanceCount({0, 0}, grid);
        EXPECT_GE(distance, ring);
        ring = distance;
        EXPECT_TRUE(seen.insert({grid.x, grid.y}).second) << grid.x << "," << grid.y;
    }
    // Distances never fall along the list, so the last one is the largest. 225 different cells
    // within distance 7 fill the whole 15 by 15 square, leaving no gap.
    EXPECT_EQ(ring, 7);
}

}  // namespace
}  // namespace kw
