/*
 * Checks MapBuilder's functions on plain 32 by 32 grids of numbers, with no scene behind them.
 * Helpers make the input (filled grids, neighbour pictures, option sheets), and the tests run wall
 * shaping, room carving, floor tiling, digging and exit lookup on it. A grid is handed over by
 * reference and changed in place, so a test can chain the steps. The random steps are replayed
 * with a second engine::Random of the same seed, which ties the tests to the number and order of
 * draws: one draw more or less shifts everything after it.
 */
#include "map/MapBuilder.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "board/GameCommonFunc.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "support/Sheets.h"

namespace kw {
namespace {

using B = MapBuilder;
using WalkParam = MapBuilder::WalkParam;
using FormatType = MapOptionData::Table::Data::FormatType;

// Any value other than 0 and 48 to 63 is a wall. A wall with no wall on its four sides is also
// given shape 1, so a lone kWall cell comes out of shaping with the number it went in with.
constexpr int32_t kWall = 1;

WalkParam Filled(int32_t _value) {
    WalkParam param;
    for (auto& row : param) {
        row.fill(_value);
    }
    return param;
}

// The grid is stored row first, so y picks the row and x the cell in it. Neither overload checks
// the range, and a negative coordinate turns into a huge index in the cast; callers must stay
// within 0 to 31.
int32_t& At(WalkParam& _param, int32_t _x, int32_t _y) {
    return _param[static_cast<size_t>(_y)][static_cast<size_t>(_x)];
}

int32_t At(const WalkParam& _param, Grid _grid) {
    return _param[static_cast<size_t>(_grid.y)][static_cast<size_t>(_grid.x)];
}

// Neighbour walls from a 3 by 3 picture, top row first (UL U UR / L self R / DL
// D DR); '#' is a wall, anything else floor.
B::Neighbours Pattern(const std::array<const char*, 3>& _rows) {
    // The middle character of the picture is not read: the shape depends on the eight neighbours
    // alone, and the cell's own value matters only as the fallback passed to WallShape.
    const auto wall = [&_rows](int _row, int _column) { return _rows[_row][_column] == '#'; };
    B::Neighbours walls;
    walls.upLeft = wall(0, 0);
    walls.up = wall(0, 1);
    walls.upRight = wall(0, 2);
    walls.left = wall(1, 0);
    walls.right = wall(1, 2);
    walls.downLeft = wall(2, 0);
    walls.down = wall(2, 1);
    walls.downRight = wall(2, 2);
    return walls;
}

// The option rows of a one-table sheet written as CSV rows
// ("0,MAP_ROOM,1,1,5,5").
MapOptionData Options(const std::string& _rows) {
    // The rows follow a header with four value columns. A row may stop early, which the tests for
    // rows with too few values rely on. Rows sharing flag 0 are read back through Tables()[0].
    MapOptionData data;
    data.Load(kwtest::Sheet("Options", "Flag,Type,V1,V2,V3,V4\n" + _rows));
    return data;
}

// Pins the picture-to-number table one entry at a time. The second argument, 777, is what comes
// back when all eight neighbours are walls, and it lies outside the shape numbers so it can't be
// mistaken for one. With two adjoining sides the corner between them has no effect here: up and
// left give 18 whether the upper left corner is wall or floor.
TEST(MapBuilderTest, WallShapeFollowsTheShapeTable) {
    struct Case {
        std::array<const char*, 3> picture;
        int32_t expected;
    };
    // Every line of the shape table; corners that do not matter are given both
    // ways somewhere.
    const Case cases[] = {
        {{"...", ".#.", "..."}, 1},
        {{"#.#", ".#.", "#.#"}, 1},
        {{".#.", ".#.", "..."}, 20},
        {{"...", ".#.", ".#."}, 21},
        {{"...", ".##", "..."}, 22},
        {{"...", "##.", "..."}, 23},
        {{"...", "###", "..."}, 14},
        {{"#.#", "###", "#.#"}, 14},
        {{".#.", ".#.", ".#."}, 15},
        {{"...", "##.", ".#."}, 16},
        {{"...", "##.", "##."}, 16},
        {{"...", ".##", ".#."}, 17},
        {{"...", ".##", ".##"}, 17},
        {{".#.", "##.", "..."}, 18},
        {{"##.", "##.", "..."}, 18},
        {{".#.", ".##", "..."}, 19},
        {{".##", ".##", "..."}, 19},
        // three sides: only the two corners away from the open side count
        {{"...", "###", "###"}, 10},
        {{"#.#", "###", "###"}, 10},
        {{"...", "###", "##."}, 32},
        {{"...", "###", ".##"}, 33},
        {{"...", "###", ".#."}, 34},
        {{"###", "###", "..."}, 11},
        {{"##.", "###", "..."}, 35},
        {{".##", "###", "..."}, 36},
        {{".#.", "###", "..."}, 37},
        {{"##.", "##.", "##."}, 12},
        {{".#.", "##.", "##."}, 38},
        {{"##.", "##.", ".#."}, 39},
        {{".#.", "##.", ".#."}, 40},
        {{".##", ".##", ".##"}, 13},
        {{".#.", ".##", ".##"}, 41},
        {{".##", ".##", ".#."}, 42},
        {{".#.", ".##", ".#."}, 43},
        // four sides, by the corners that are floor
        {{"###", "###", "###"}, 777},
        {{"##.", "###", "###"}, 2},
        {{".##", "###", "###"}, 3},
        {{"###", "###", "##."}, 4},
        {{"###", "###", ".##"}, 5},
        {{".#.", "###", "###"}, 6},
        {{"###", "###", ".#."}, 7},
        {{"##.", "###", "##."}, 8},
        {{".##", "###", ".##"}, 9},
        {{".#.", "###", "##."}, 24},
        {{".#.", "###", ".##"}, 25},
        {{"##.", "###", ".#."}, 26},
        {{".##", "###", ".#."}, 27},
        {{"##.", "###", ".##"}, 28},
        {{".##", "###", "##."}, 29},
        {{".#.", "###", ".#."}, 30},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(B::WallShape(Pattern(c.picture), 777), c.expected)
            << c.picture[0] << "/" << c.picture[1] << "/" << c.picture[2];
    }
}

// Runs all 256 combinations of the eight neighbours and compares the whole set of results. A new
// number, a lost one or an appearance of 31 fails, which the single pictures above could not show.
// The fallback -5 is negative so that it stays apart from the shapes 1 to 43.
TEST(MapBuilderTest, WallShapeNeverGivesTheUnusedNumbers) {
    std::set<int32_t> produced;
    for (int bits = 0; bits < 256; ++bits) {
        // The shift binds tighter than the mask, so this reads bit _index of bits. Which neighbour
        // gets which bit is of no matter, as long as the eight indices differ.
        const auto bit = [bits](int _index) { return (bits >> _index & 1) != 0; };
        B::Neighbours walls;
        walls.up = bit(0);
        walls.down = bit(1);
        walls.left = bit(2);
        walls.right = bit(3);
        walls.upLeft = bit(4);
        walls.upRight = bit(5);
        walls.downLeft = bit(6);
        walls.downRight = bit(7);
        produced.insert(B::WallShape(walls, -5));
    }
    std::set<int32_t> expected = {-5};
    for (int32_t n = 1; n <= 43; ++n) {
        if (n != 31) {
            expected.insert(n);
        }
    }
    EXPECT_EQ(produced, expected);
}

// Runs the shaping over whole grids, where the neighbours come from the cells and the fallback is
// the cell's own value. Shapes lie between 1 and 43, outside the floor values, so a wall that has
// been renumbered still counts as a wall for its neighbours and a grid can be shaped again later.
TEST(MapBuilderTest, WallShapesOnBoards) {
    struct Case {
        const char* name;
        WalkParam param;
        std::vector<std::pair<Grid, int32_t>> expected;
    };
    std::vector<Case> cases;

    WalkParam single = Filled(0);
    At(single, 10, 10) = kWall;
    cases.push_back({"lone wall", single, {{{10, 10}, 1}}});

    // Left, right and up are walls and both upper corners too, which is the picture ###/###/...
    // and so 11.
    WalkParam floorBelow = Filled(kWall);
    At(floorBelow, 10, 11) = 0;
    cases.push_back({"floor only below", floorBelow, {{{10, 10}, 11}}});

    WalkParam block = Filled(0);
    for (int32_t y = 5; y <= 7; ++y) {
        for (int32_t x = 5; x <= 7; ++x) {
            At(block, x, y) = 9;
        }
    }
    // The outer cells get edge and corner shapes from the floor around them. The middle cell (6,
    // 6) has eight wall neighbours and keeps the 9 it was filled with; that 9 is the old value and
    // not the shape of the same number.
    cases.push_back({"3 by 3 block",
                     block,
                     {{{5, 5}, 17},
                      {{6, 5}, 10},
                      {{7, 5}, 16},
                      {{5, 6}, 13},
                      {{6, 6}, 9},
                      {{7, 6}, 12},
                      {{5, 7}, 19},
                      {{6, 7}, 11},
                      {{7, 7}, 18}}});

    WalkParam hole = Filled(7);
    At(hole, 5, 5) = 0;
    // Seen from (4, 4) only the lower right neighbour is floor, hence 4; from (6, 6) it is the
    // upper left one, hence 3. (3, 3) doesn't touch the hole and keeps 7. So do (0, 0) and (31,
    // 31), which shows that cells beyond the board count as walls.
    cases.push_back({"one floor in walls",
                     hole,
                     {{{4, 4}, 4},
                      {{5, 4}, 11},
                      {{6, 4}, 5},
                      {{4, 5}, 12},
                      {{5, 5}, 0},
                      {{6, 5}, 13},
                      {{4, 6}, 2},
                      {{5, 6}, 10},
                      {{6, 6}, 3},
                      {{3, 3}, 7},
                      {{0, 0}, 7},
                      {{31, 31}, 7}}});

    // For (0, 0) the cells above and to the left lie off the board and count as walls, while right
    // and down are floor: shape 18. (1, 1) has floor on its four sides, and the wall diagonally
    // above it does not change the answer, so it stays 1.
    WalkParam corner = Filled(0);
    At(corner, 0, 0) = kWall;
    At(corner, 1, 1) = kWall;
    cases.push_back({"edge counts as wall", corner, {{{0, 0}, 18}, {{1, 1}, 1}}});

    WalkParam tiled = Filled(kWall);
    At(tiled, 3, 3) = 48;
    // 48 and 63 are the two ends of the tiled floor range, so the walls above them get the
    // floor-below shape 11. The 64 next to them is a wall with floor on its left, which gives 13.
    At(tiled, 4, 3) = 63;
    At(tiled, 5, 3) = 64;  // a wall value beyond the floor numbers
    cases.push_back({"tiled floors are floor", tiled, {{{3, 2}, 11}, {{4, 2}, 11}, {{5, 3}, 13}}});

    for (Case& c : cases) {
        B::SetupWalkParam(c.param);
        for (const auto& [grid, number] : c.expected) {
            EXPECT_EQ(At(c.param, grid), number) << c.name << " at " << grid.x << "," << grid.y;
        }
    }
}

// Sweeps past both ends of the floor range, so 47 and 64 are seen to block. The digging limits are
// one cell tighter than the board: coordinates 1 to 30 may be dug, while 0 and 31 form a ring that
// stays.
TEST(MapBuilderTest, WalkabilityAndBoardLimits) {
    for (int32_t value = -2; value <= 70; ++value) {
        EXPECT_EQ(B::GetIsEnableWalk(value), value == 0 || (value >= 48 && value <= 63)) << value;
    }
    EXPECT_TRUE(kw::IsOnBoard({0, 0}));
    EXPECT_TRUE(kw::IsOnBoard({31, 31}));
    EXPECT_FALSE(kw::IsOnBoard({-1, 4}));
    EXPECT_FALSE(kw::IsOnBoard({4, 32}));
    EXPECT_TRUE(B::IsDiggable({1, 30}));
    EXPECT_FALSE(B::IsDiggable({0, 5}));
    EXPECT_FALSE(B::IsDiggable({31, 31}));
    EXPECT_FALSE(B::IsDiggable({5, 31}));
}

TEST(MapBuilderTest, CopyWalkParamCopiesCellByCell) {
    MapWalkData walk;
    std::string text = "c0";
    for (int x = 1; x < 32; ++x) {
        text += ",c" + std::to_string(x);
    }
    text += "\n";
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // The number spells out its own position, so a mix-up of the axes shows: (3, 2) holds
            // 3 + 100 * 2 = 203, where a swapped read would give 302.
            text += (x > 0 ? "," : "") + std::to_string(x + 100 * y);
        }
        text += "\n";
    }
    walk.Load(kwtest::Sheet("Walk", text));
    // The grid starts full of 5 so that a cell the copy leaves alone would stand out.
    WalkParam param = Filled(5);
    B::CopyWalkParam(walk, param);
    EXPECT_EQ(At(param, {3, 2}), 203);
    EXPECT_EQ(At(param, {31, 0}), 31);
    EXPECT_EQ(At(param, {0, 31}), 3100);

    // An unloaded sheet leaves an all-floor grid rather than the previous map's.
    B::CopyWalkParam(MapWalkData(), param);
    EXPECT_EQ(param, Filled(0));
}

// Rooms and corridors carved the long way round, draw by draw: count, size,
// every centre (x before y), then per room its square and a corridor walked
// from the previous centre, each step drawing its direction and then which pair
// of side cells it clears.
WalkParam ReferenceRooms(WalkParam _param, const std::array<int32_t, 4>& _values, int _seed) {
    engine::Random random(_seed);
    const auto floor = [&_param](Grid _grid) {
        if (_grid.x >= 0 && _grid.x < 32 && _grid.y >= 0 && _grid.y < 32) {
            At(_param, _grid.x, _grid.y) = 0;
        }
    };
    // Range leaves out its upper bound, so the 1 is added to make the sheet's largest count and
    // size possible results.
    const int32_t count = random.Range(_values[0], _values[1] + 1);
    const int32_t size = random.Range(_values[2], _values[3] + 1);
    const int32_t half = size / 2;
    std::vector<Grid> centres;
    // All centres are drawn before anything is carved. Drawing a centre just before its room would
    // put the corridor draws in between and give other boards for the same seed.
    for (int32_t i = 0; i < count; ++i) {
        // The limits keep a room off the edge. Size 5 has half 2 and centres from 4 to 27, so its
        // square spans 2 to 6 at the least and 25 to 29 at the most.
        const int32_t x = random.Range(half + 2, 30 - half);
        const int32_t y = random.Range(half + 2, 30 - half);
        centres.emplace_back(x, y);
    }
    Grid from(15, 15);
    for (const Grid centre : centres) {
        // The square starts half a size before the centre and is exactly size cells wide. An even
        // size therefore leans up and left: size 2 round centre 10 covers 9 and 10.
        for (int32_t y = centre.y - half; y < centre.y - half + size; ++y) {
            for (int32_t x = centre.x - half; x < centre.x - half + size; ++x) {
                floor(Grid(x, y));
            }
        }
        Grid walker = from;
        // The walker moves before it is compared with the goal, so at least one direction is drawn
        // even if a centre equals the one before it. Each step picks one of three directions near
        // the one that leads to the centre, so the path wavers and its length depends on the
        // draws.
        while (true) {
            const auto near = GameCommonFunc::GetNearDir(GameCommonFunc::GetDir(walker, centre));
            walker =
                GameCommonFunc::GetGrid(walker, near[static_cast<size_t>(random.Range(0, 3))], 1);
            // Leaving here skips the side-cell draw, so the step that arrives costs one random
            // number and the others cost two. Moving this check below the side cells would shift
            // the draws of the next corridor.
            if (walker == centre) {
                break;
            }
            floor(walker);
            if (random.Range(0, 2) == 0) {
                floor(walker + Grid::Left);
                floor(walker + Grid::Right);
            } else {
                floor(walker + Grid::Up);
                floor(walker + Grid::Down);
            }
        }
        from = centre;
    }
    return _param;
}

TEST(MapBuilderTest, RoomsAndCorridorsDrawInTheirOrder) {
    // The rows stand for one room of fixed size, a spread of counts and sizes, and an even size,
    // whose square is not symmetric round its centre.
    const std::array<int32_t, 4> rows[] = {{1, 1, 5, 5}, {2, 4, 1, 9}, {3, 3, 2, 2}};
    for (const auto& values : rows) {
        const MapOptionData options =
            Options("0,MAP_ROOM," + std::to_string(values[0]) + "," + std::to_string(values[1]) +
                    "," + std::to_string(values[2]) + "," + std::to_string(values[3]) + "\n");
        const auto& room = options.Tables()[0].Datas()[0];
        for (int seed = 1; seed <= 30; ++seed) {
            WalkParam param = Filled(kWall);
            engine::Random random(seed);
            B::SetupWalkParam(param, room, random);
            EXPECT_EQ(param, ReferenceRooms(Filled(kWall), values, seed))
                << room.Name() << " values " << values[0] << values[1] << values[2] << values[3]
                << " seed " << seed;
        }
    }
}

// Carving and tiling share one generator, so the floor tiles depend on how many numbers the
// corridors used up. The unequal pair at the end guards against a seed that has no effect, which
// the equal pair alone would let through.
TEST(MapBuilderTest, AFixedSeedGivesAFixedBoard) {
    const MapOptionData options = Options("0,MAP_ROOM,2,3,3,5\n");
    const auto& room = options.Tables()[0].Datas()[0];
    const auto build = [&room](int _seed) {
        WalkParam param = Filled(kWall);
        engine::Random random(_seed);
        B::SetupWalkParam(param, room, random);
        B::SetupWalkParam(param);
        B::SetupFloorTile(param, random);
        return param;
    };
    EXPECT_EQ(build(77), build(77));
    EXPECT_NE(build(77), build(78));
}

// Floor cells reachable from (15, 15), stepping in all eight directions; the
// start cell counts even as a wall, since corridors start beside it.
std::set<std::pair<int32_t, int32_t>> Reachable(const WalkParam& _param) {
    std::set<std::pair<int32_t, int32_t>> seen = {{15, 15}};
    std::deque<Grid> open = {Grid(15, 15)};
    while (!open.empty()) {
        const Grid cell = open.front();
        open.pop_front();
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const Grid next(cell.x + dx, cell.y + dy);
                // The board check has to come before At, which does not test its index. The insert
                // succeeds once per cell, so no cell is queued twice and the search ends. Only the
                // value 0 is followed, so this works on a carved grid before its floors are tiled.
                if (kw::IsOnBoard(next) && At(_param, next) == 0 &&
                    seen.insert({next.x, next.y}).second) {
                    open.push_back(next);
                }
            }
        }
    }
    return seen;
}

TEST(MapBuilderTest, RoomsStayWithinTheirBoundsAndCorridorsJoinThem) {
    struct Case {
        std::array<int32_t, 4> values;
        // Both bounds are inclusive and follow from the size: half + 2 and 29 - half. Size 27 has
        // half 13, which leaves just 15 and 16.
        int32_t leastCentre;
        int32_t mostCentre;
    };
    const Case cases[] = {
        {{1, 1, 5, 5}, 4, 27},
        {{1, 1, 27, 27}, 15, 16},  // the largest room that fits
        {{4, 4, 1, 1}, 2, 29},
    };
    for (const Case& c : cases) {
        const int32_t size = c.values[2];
        const int32_t half = size / 2;
        const MapOptionData options = Options(
            "0,MAP_ROOM," + std::to_string(c.values[0]) + "," + std::to_string(c.values[1]) + "," +
            std::to_string(size) + "," + std::to_string(size) + "\n");
        for (int seed = 1; seed <= 60; ++seed) {
            WalkParam param = Filled(kWall);
            engine::Random random(seed);
            B::SetupWalkParam(param, options.Tables()[0].Datas()[0], random);

            // Some square of the room's size is all floor, centred within the bounds.
            bool found = false;
            // Tries each possible centre until one square of the full size is floor throughout.
            // The bounds also keep At in range: the squares tested reach from 2 to 29 at the most.
            for (int32_t cy = c.leastCentre; cy <= c.mostCentre && !found; ++cy) {
                for (int32_t cx = c.leastCentre; cx <= c.mostCentre && !found; ++cx) {
                    bool whole = true;
                    for (int32_t y = cy - half; y < cy - half + size; ++y) {
                        for (int32_t x = cx - half; x < cx - half + size; ++x) {
                            whole = whole && At(param, x, y) == 0;
                        }
                    }
                    found = whole;
                }
            }
            EXPECT_TRUE(found) << "size " << size << " seed " << seed;

            // Every floor cell must be joined to (15, 15), where the first corridor begins. With
            // four rooms of size 1 this is a test of the chain, since each later corridor sets out
            // from the previous centre.
            const auto reachable = Reachable(param);
            for (int32_t y = 0; y < 32; ++y) {
                for (int32_t x = 0; x < 32; ++x) {
                    if (At(param, x, y) == 0) {
                        EXPECT_TRUE(reachable.count({x, y})) << "size " << size << " seed " << seed
                                                             << " cut off at " << x << "," << y;
                    }
                }
            }
        }
    }
}

// A count of zero and a count drawn from -3 to -1 both carve nothing and log nothing. The third
// row has three values instead of four and is reported by its index from zero, 2. The capture is
// opened before the sheet is loaded, so the single line covers loading as well.
TEST(MapBuilderTest, RoomRowsThatCarveNothing) {
    engine::LogCapture log;
    const MapOptionData options = Options(
        "0,MAP_ROOM,0,0,3,3\n"
        "0,MAP_ROOM,-3,-1,3,3\n"
        "0,MAP_ROOM,1,1,3\n");
    for (const auto& row : options.Tables()[0].Datas()) {
        WalkParam param = Filled(kWall);
        engine::Random random(5);
        B::SetupWalkParam(param, row, random);
        EXPECT_EQ(param, Filled(kWall)) << row.Name();
    }
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text,
              "MapOptionData: room row 2:MAP_ROOM has 3 "
              "values, 4 needed (least and most rooms, "
              "least and most size); no rooms carved");
}

// Only cells holding 0 get a tile number. The wall and the three cells that already hold a floor
// number keep their values, including 50, which the draw itself could have produced.
TEST(MapBuilderTest, FloorTilesAreDrawnRowByRow) {
    WalkParam param = Filled(0);
    At(param, 0, 0) = kWall;
    At(param, 3, 0) = 56;
    At(param, 7, 9) = 63;
    At(param, 8, 9) = 50;
    engine::Random random(12);
    B::SetupFloorTile(param, random);

    engine::Random replay(12);
    std::set<int32_t> seen;
    for (int32_t y = 0; y < 32; ++y) {
        for (int32_t x = 0; x < 32; ++x) {
            const Grid grid(x, y);
            // These cells must not use up a draw in the replay either: the first number belongs to
            // (1, 0), since (0, 0) is a wall.
            if (grid == Grid(0, 0) || grid == Grid(3, 0) || grid == Grid(7, 9) ||
                grid == Grid(8, 9)) {
                continue;
            }
            // The upper bound is left out, so new tiles run from 48 to 55. The numbers 56 to 63
            // count as floor too but are not handed out here.
            const int32_t expected = replay.Range(48, 56);
            ASSERT_EQ(At(param, grid), expected) << x << "," << y;
            seen.insert(expected);
        }
    }
    EXPECT_EQ(seen, (std::set<int32_t>{48, 49, 50, 51, 52, 53, 54, 55}));
    EXPECT_EQ(At(param, {0, 0}), kWall);
    EXPECT_EQ(At(param, {3, 0}), 56);
    EXPECT_EQ(At(param, {7, 9}), 63);
    EXPECT_EQ(At(param, {8, 9}), 50);
}

TEST(MapBuilderTest, DiggingLeavesTheOuterRingAndReshapesTheNeighbours) {
    WalkParam param = Filled(7);
    B::SetupWalkParam(param);
    ASSERT_EQ(param, Filled(7));

    // Of the seven cells only (5, 5) can be dug. The others lie on the outer ring or off the board
    // and are passed over, so the count is 1; a null list counts as nothing to dig.
    const auto grids = std::make_shared<const std::vector<Grid>>(
        std::vector<Grid>{{0, 5}, {31, 31}, {5, 0}, {30, 31}, {5, 5}, {-1, 3}, {40, 40}});
    EXPECT_EQ(B::Dig(param, grids), 1);
    EXPECT_EQ(B::Dig(param, nullptr), 0);
    // The walls round the hole get their new shapes from this second pass over the grid, so a
    // caller that digs has to shape again afterwards.
    B::SetupWalkParam(param);
    EXPECT_EQ(At(param, {5, 5}), 0);
    EXPECT_EQ(At(param, {4, 4}), 4);
    EXPECT_EQ(At(param, {5, 4}), 11);
    EXPECT_EQ(At(param, {6, 6}), 3);
    EXPECT_EQ(At(param, {0, 5}), 7);
    EXPECT_EQ(At(param, {31, 31}), 7);
    EXPECT_EQ(At(param, {5, 0}), 7);
}

TEST(MapBuilderTest, ExitUnderThePlayerBecomesOneMapNext) {
    engine::LogCapture log;
    // The values of an exit row are map id, start id, x and y. The first row holds (10, 11) in the
    // same places but has another type, two exits share that cell, and the last row is too short.
    const MapOptionData options = Options(
        "0,ITEM_BASIC,1,2,10,11\n"
        "0,MAP_CONNECT,4,2,10,11\n"
        "0,MAP_CONNECT,9,1,10,11\n"
        "0,MAP_CONNECT,5,3,12,11\n"
        "0,MAP_CONNECT,6,1,3\n");
    std::vector<MapBuilder::OptionRow> exits;
    for (const auto& row : options.Tables()[0].Datas()) {
        if (B::IsValidConnect(row)) {
            exits.push_back(row);
        }
    }
    ASSERT_EQ(exits.size(), 3u);
    // The ITEM_BASIC row is turned down without a word; only the exit with too few values is worth
    // a line.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text,
              "MapOptionData: exit row 4:MAP_CONNECT has 3 "
              "values, 4 needed (map id, start id, x, "
              "y); the exit is ignored");

    // Rows of other types never lead anywhere, even when their values would
    // match.
    const auto fromAllRows = B::FindExit(options.Tables()[0].Datas(), {10, 11});
    ASSERT_TRUE(fromAllRows.has_value());
    // Two rows lead away from (10, 11), to maps 4 and 9, and the earlier one wins. The order of
    // rows in the sheet therefore decides.
    EXPECT_EQ(fromAllRows->GetActionParam(), 4);

    struct Case {
        Grid player;
        int32_t map;
        int32_t start;
    };
    for (const Case& c : {Case{{10, 11}, 4, 2}, Case{{12, 11}, 5, 3}}) {
        const auto exit = B::FindExit(exits, c.player);
        ASSERT_TRUE(exit.has_value()) << c.player.x;
        EXPECT_EQ(exit->ActionValueType(), ActionEffectData::ValueType::MAP_NEXT);
        EXPECT_EQ(exit->GetActionParam(), c.map);
        EXPECT_EQ(exit->CommonParam(), c.start);
    }
    // (11, 10) is an exit cell with its axes swapped, and (6, 1) holds the ids of the short row,
    // so neither mix-up may find an exit.
    EXPECT_FALSE(B::FindExit(exits, {11, 10}).has_value());
    EXPECT_FALSE(B::FindExit(exits, {6, 1}).has_value());
}

}  // namespace
}  // namespace kw
