#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "board/ObjectActionData.h"
#include "data/Grid.h"
#include "data/MapOptionData.h"
#include "data/MapRandomData.h"
#include "data/MapWalkData.h"

namespace engine {
class Random;
}

namespace kw {

class MasterData;

// The steps that turn a layout's walk grid into the board's tile numbers, as
// plain operations on a 32 by 32 grid: copying the walk grid, carving rooms and
// corridors, giving every wall its shape from its eight neighbours, giving
// floors their random tiles, digging, and finding the exit under the player.
// Every random draw comes from the generator passed in, in a fixed order, so a
// seed always gives the same board.
//
// Tile numbers: 0 is an untiled floor, 48 to 63 tiled floors (48 to 55 drawn at
// random, 56 to 63 only where the walk grid holds them); 1 to 30 and 32 to 43
// are wall shapes; any other number is a wall that keeps the walk grid's own
// value.
class MapBuilder {
public:
  static constexpr int32_t kSize = kBoardSize;
  // Element [y][x] holds cell (x, y).
  using WalkParam = std::array<std::array<int32_t, kSize>, kSize>;
  using OptionRow = MapOptionData::Table::Data;

  static constexpr int32_t kFloorMin = 48;
  static constexpr int32_t kRandomFloorMax = 55;
  static constexpr int32_t kFloorMax = 63;
  // Corridors start from here towards the first room.
  static constexpr Grid kCorridorStart{15, 15};
  // A corridor walker heads for its target and arrives with certainty in
  // practice; this bound only keeps a broken random source from holding up the
  // turn.
  static constexpr int32_t kMaxCorridorSteps = 4096;

  // Which of a cell's eight neighbours are walls (off-board neighbours count as
  // walls).
  struct Neighbours {
    bool up = false;
    bool down = false;
    bool left = false;
    bool right = false;
    bool upLeft = false;
    bool upRight = false;
    bool downLeft = false;
    bool downRight = false;
  };

  // Floor values: 0 (not yet tiled) and 48 to 63.
  static bool GetIsEnableWalk(int32_t _value);
  // Cells that digging may touch: everything but the outer ring.
  static bool IsDiggable(Grid _grid);

  // A grid of untiled floor.
  static WalkParam EmptyWalkParam();

  // The layout a map id and layout index name, or nothing after a log line (the
  // table lookups log their own misses; a layout index past the list logs "Not
  // Found:mapRandomIndex = <index>").
  static std::optional<MapRandomData::Table::Map>
  FindLayout(const MasterData &_master, int32_t _mapId, int32_t _mapRandomIndex);
  // The option rows a layout's sheet gives for these flags (the ids of the
  // player's scenario memory), or null after a log line ("Not Found:optionName
  // = <name>" for a missing sheet; the sheet itself logs a flag miss).
  static const MapOptionData::Table *
  FindOptionTable(const MasterData &_master, const MapRandomData::Table::Map &_layout,
                  const std::vector<int32_t> &_flags);
  // The first MAP_ROOM row of a table, or null.
  static const OptionRow *FindRoomRow(const MapOptionData::Table &_table);

  // Copies the walk grid cell by cell; cells the sheet lacks stay floor.
  static void CopyWalkParam(const MapWalkData &_walk, WalkParam &_param);

  // Carves rooms and corridors from a MAP_ROOM row: count, then size, then each
  // centre (x before y), then per room its square and its corridor from the
  // previous centre ((15, 15) for the first). A row with fewer than four values
  // logs one line and carves nothing.
  static void SetupWalkParam(WalkParam &_param, const OptionRow &_room,
                             engine::Random &_random);
  // Gives every wall its shape number, row by row from the top, each row left
  // to right.
  static void SetupWalkParam(WalkParam &_param);

  // The shape number of a wall with these wall neighbours; a wall enclosed on
  // all eight sides keeps _ownValue.
  static int32_t WallShape(const Neighbours &_walls, int32_t _ownValue);
  // The two-sided corner walls 16 to 19 (left and down, right and down, up and
  // left, up and right) do not tell the cell between their two wall sides.
  // Where it is a floor they draw sprites 44 to 47 (numbers no wall has), so
  // that the hedge turns round that floor without a seam; the wall's number,
  // and so what blocks, stays as it is.
  static constexpr int32_t kCornerFloorSprite = 44;
  // The offset of that untold corner cell for walls 16 to 19; none for others.
  static std::optional<Grid> UntoldCorner(int32_t _number);
  // The neighbours of (_x, _y) as SetupWalkParam sees them.
  static Neighbours GetNeighbours(const WalkParam &_param, int32_t _x,
                                  int32_t _y);

  // Replaces every untiled floor (0) by a random floor tile 48 to 55, row by
  // row from the top. Other cells are left as they are.
  static void SetupFloorTile(WalkParam &_param, engine::Random &_random);
  // The tile number an untiled floor draws.
  static int32_t DrawFloorTile(engine::Random &_random);

  // Turns the given cells into untiled floor, leaving the outer ring alone; the
  // number of cells dug. Null digs nothing.
  static int32_t Dig(WalkParam &_param,
                     const ObjectActionData::GridsPtr &_grids);

  // Whether an exit row can be read (four values); false after logging one line
  // naming the row. Rows of other types are never exits.
  static bool IsValidConnect(const OptionRow &_row);
  // The MAP_NEXT request of the first exit row (in row order) on _playerGrid:
  // map id from value 0, start id from value 1. Nothing when no exit is there.
  static std::optional<ObjectActionData>
  FindExit(const std::vector<OptionRow> &_rows, Grid _playerGrid);

private:
  static void CarveCorridor(WalkParam &_param, Grid _from, Grid _to,
                            engine::Random &_random);
  static void SetFloor(WalkParam &_param, Grid _grid);
};

} // namespace kw
