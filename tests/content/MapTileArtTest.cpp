#include <gtest/gtest.h>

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
