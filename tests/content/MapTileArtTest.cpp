#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "content/TileArt.h"
#include "map/MapBuilder.h"

namespace {

// The tile art draws each wall number for the neighbourhood that the board gives it: the two
// must agree on every one of the 256 neighbourhoods, or walls would show the wrong joins.
TEST(MapTileArt, TheArtAndTheBoardNumberWallsAlike) {
    for (int bits = 0; bits < 256; ++bits) {
        const auto wall = [bits](int _index) { return (bits >> _index & 1) != 0; };
        // Art order: UP, DOWN, RIGHT, LEFT, UR, DR, DL, UL.
        const kw::TileArt::Neighbours art = {wall(0), wall(1), wall(2), wall(3),
                                             wall(4), wall(5), wall(6), wall(7)};
        kw::MapBuilder::Neighbours board;
        board.up = wall(0);
        board.down = wall(1);
        board.right = wall(2);
        board.left = wall(3);
        board.upRight = wall(4);
        board.downRight = wall(5);
        board.downLeft = wall(6);
        board.upLeft = wall(7);
        EXPECT_EQ(kw::TileArt::ShapeNumber(art, 99), kw::MapBuilder::WallShape(board, 99))
            << "neighbourhood " << bits;
    }
}

}  // namespace

namespace {

// Where a corner wall's untold corner is a floor, the board draws the corner's own sprite; the
// board's choice and the art's drawing must agree, and carved hedges then turn round such a
// floor without a seam: each tile drawn alone shows the hedge the whole board has there.
TEST(MapTileArt, CornerWallsRoundAFloorCornerWithoutASeam) {
    EXPECT_EQ(kw::TileArt::kCornerFloorSprite, kw::MapBuilder::kCornerFloorSprite);
    for (int32_t number = 16; number <= 19; ++number) {
        const std::optional<kw::Grid> corner = kw::MapBuilder::UntoldCorner(number);
        ASSERT_TRUE(corner) << number;
        // Art order: UP, DOWN, RIGHT, LEFT, UR, DR, DL, UL.
        const size_t index = corner->y < 0 ? (corner->x > 0 ? 4 : 7) : (corner->x > 0 ? 5 : 6);
        kw::TileArt::Neighbours expected = kw::TileArt::ShapeOf(number);
        ASSERT_TRUE(expected[index]) << number;
        expected[index] = false;
        EXPECT_EQ(kw::TileArt::SpriteShape(kw::MapBuilder::kCornerFloorSprite + number - 16),
                  expected)
            << number;
    }
    EXPECT_FALSE(kw::MapBuilder::UntoldCorner(15));

    // Four hedge corners, one of each turn, round the floor cells between their arms.
    const std::vector<std::string> map = {"#########", "#.......#", "#.##.##.#",
                                          "#.#...#.#", "#.......#", "#.#...#.#",
                                          "#.##.##.#", "#.......#", "#########"};
    const int cols = 9, rows = 9;
    const auto wall = [&](int _x, int _y) {
        return _x < 0 || _y < 0 || _x >= cols || _y >= rows || map[_y][_x] == '#';
    };
    const std::vector<float> whole = kw::TileArt::RegionCoverage(wall, cols, rows);
    int variants = 0;
    double worst = 0.0;
    std::string worstAt;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < cols; ++x) {
            if (!wall(x, y)) {
                continue;
            }
            kw::MapBuilder::Neighbours board;
            board.up = wall(x, y - 1);
            board.down = wall(x, y + 1);
            board.right = wall(x + 1, y);
            board.left = wall(x - 1, y);
            board.upRight = wall(x + 1, y - 1);
            board.downRight = wall(x + 1, y + 1);
            board.downLeft = wall(x - 1, y + 1);
            board.upLeft = wall(x - 1, y - 1);
            const int32_t number = kw::MapBuilder::WallShape(board, 1);
            int32_t sprite = number;
            if (const auto corner = kw::MapBuilder::UntoldCorner(number)) {
                if (!wall(x + corner->x, y + corner->y)) {
                    sprite = kw::MapBuilder::kCornerFloorSprite + number - 16;
                    ++variants;
                }
            }
            const std::vector<float> tile = kw::TileArt::TileCoverage(sprite);
            for (int py = 0; py < 96; ++py) {
                for (int px = 0; px < 96; ++px) {
                    const double d = std::abs(tile[py * 96 + px] -
                                              whole[(y * 96 + py) * cols * 96 + x * 96 + px]);
                    if (d > worst) {
                        worst = d;
                        worstAt = "cell " + std::to_string(x) + "," + std::to_string(y) +
                                  " sprite " + std::to_string(sprite) + " pixel " +
                                  std::to_string(px) + "," + std::to_string(py);
                    }
                }
            }
        }
    }
    EXPECT_EQ(variants, 4);
    // One supersample of an edge pixel may flip between world and tile coordinates.
    EXPECT_LE(worst, 0.26) << worstAt;
}

}  // namespace
