#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "data/Grid.h"

namespace kw {

// What the turn engine needs of the map manager beyond the common manager interface: the
// highlighted cells of the reach preview and the tiles scripts change. The map manager implements
// it next to ObjectManagerBase.
class BoardMap {
public:
    virtual ~BoardMap() = default;

    // Highlights exactly _grids; none clears the highlight.
    virtual void SetupFlareTile(std::optional<std::vector<Grid>> _grids) = 0;
    // Gives the tile at _grid the number _id (scripts change the scenery this way).
    virtual void SetupTileId(Grid _grid, int32_t _id) = 0;

protected:
    BoardMap() = default;
    BoardMap(const BoardMap&) = default;
    BoardMap& operator=(const BoardMap&) = default;
};

}  // namespace kw
