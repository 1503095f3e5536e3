#pragma once

#include <cstdint>
#include <vector>

#include "data/ActionEffectData.h"
#include "data/BoardTypes.h"
#include "data/Grid.h"

namespace kw {

class BoardContext;

// The cells an effect row reaches for an object standing on a cell and facing a direction.
// Cells off the board are kept: nobody stands there, so they reach nobody.
class ActionEffectReach {
public:
    // The reach in its fixed order. _seed makes the random forms repeatable; building a
    // random form re-seeds the board's generator with _seed and afterwards with the run's seed
    // from the board's save data.
    static std::vector<Grid> Get(const BoardContext& _context, const ActionEffectData::Table& _row,
                                 Grid _pos, DirType _dir, int32_t _seed);
    // The same into _cells (cleared first), reusing its capacity.
    static void Get(const BoardContext& _context, const ActionEffectData::Table& _row, Grid _pos,
                    DirType _dir, int32_t _seed, std::vector<Grid>& _cells);

    // Appends the rings of radius _rangeStart up to _rangeEnd - 1 around _anchor: radius 0 is
    // the anchor, radius r the 8r cells at king distance r, clockwise from the cell right of
    // the top middle, ending on the top middle.
    static void AppendRings(Grid _anchor, int32_t _rangeStart, int32_t _rangeEnd,
                            std::vector<Grid>& _cells);
    // Number of cells AppendRings appends.
    static size_t RingCellCount(int32_t _rangeStart, int32_t _rangeEnd);
};

}  // namespace kw
