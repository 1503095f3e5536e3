#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "content/ArtCanvas.h"

namespace kw {

// The board's tile sprites: floors and the wall shapes that join into hedges and thickets.
//
// A wall tile only knows which of its eight neighbours are walls (its tile number says so), so
// every pixel is computed from a field that depends only on floor cells less than a cell away:
// the hedge keeps a margin from each floor cell, its outer corners are rounded, and its
// textures repeat once per cell. Two neighbouring tiles therefore agree along their shared edge
// whatever lies beyond, and any board drawn from the tiles looks as if drawn in one piece.
class TileArt {
public:
    static constexpr int kTileSize = 96;   // pixels per cell, one pixel per scene unit
    static constexpr int kTileCount = 64;  // tile numbers 0 to 63

    // Neighbour walls in direction order: UP, DOWN, RIGHT, LEFT, UR, DR, DL, UL.
    using Neighbours = std::array<bool, 8>;

    // The look of one tile set, from the art recipe.
    struct Theme {
        int id = 0;
        std::string name;
        std::string
            style;  // "forest" (moss, thicket), "camp" (grass, hedge) or a region's (TileRegionArt)
        ArtColor floorBase, floorDark, floorLight;
        ArtColor wallBase, wallDark, wallLight;
        ArtColor accent;  // flowers, path stones
        std::uint32_t seed = 1;
    };

    // The wall-shape number the board gives a wall cell with these wall neighbours; a wall
    // surrounded by walls keeps _ownValue.
    static int ShapeNumber(const Neighbours& _walls, int _ownValue);
    // Whether a tile number is a floor (0, 48 to 63).
    static bool IsFloor(int _number) { return _number == 0 || (_number >= 48 && _number <= 63); }
    // Neighbour walls that produce a wall-shape number; numbers that no shape produces (a wall
    // deep inside walls keeps its own value) are walls all round.
    static Neighbours ShapeOf(int _number);
    // The two-sided walls 16 to 19 (left and down, right and down, up and left, up and right)
    // do not tell the corner cell between their two wall sides; their sprites take it for a
    // wall, and sprites 44 to 47 (numbers no wall has) draw them with that corner a floor, for
    // the board to pick where it is one. Both keep the hedge seamless across the corner.
    static constexpr int kCornerFloorSprite = 44;
    // The neighbourhood sprite _number is drawn for.
    static Neighbours SpriteShape(int _number);

    static ArtCanvas DrawTile(const Theme& _theme, int _number);
    // Sprites for tile numbers 0 to 63, in number order.
    static std::vector<ArtCanvas> DrawSet(const Theme& _theme);

    // A whole board region drawn in one piece from a wall predicate over cells (cells outside
    // the region count as walls): what the tiles must add up to. For tests and previews.
    static ArtCanvas DrawRegion(const Theme& _theme, const std::function<bool(int, int)>& _isWall,
                                const std::function<int(int, int)>& _floorNumber, int _columns,
                                int _rows);
    // The hedge coverage alone (0 to 1 per pixel) of one tile, and of a region drawn in one
    // piece: the seams test compares them.
    static std::vector<float> TileCoverage(int _number);
    static std::vector<float> RegionCoverage(const std::function<bool(int, int)>& _isWall,
                                             int _columns, int _rows);
};

}  // namespace kw
