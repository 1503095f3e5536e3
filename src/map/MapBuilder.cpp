/*
 * Looks up a map's layout and option rows and turns a walk grid into tile numbers. No state is
 * kept between calls: the grid is passed by reference and changed in place, so the caller sets the
 * order, which is copy, carve rooms, shape walls, then tile the floors. GetIsEnableWalk is the one
 * test of floor against wall that shaping relies on. Lookups that fail give null or an empty
 * optional, which callers have to check.
 */
#include "map/MapBuilder.h"

#include <algorithm>
#include <limits>
#include <string>

#include "board/GameCommonFunc.h"
#include "data/MapData.h"
#include "data/MasterData.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "save/SaveData.h"

namespace kw {

namespace {

using FormatType = MapOptionData::Table::Data::FormatType;

// A random integer from _least to _most, both included.
int32_t RangeInclusive(engine::Random &_random, int32_t _least, int32_t _most) {
  // The upper bound of Range is excluded, hence the + 1 below. At the largest int32_t that sum
  // would overflow, so there the top value itself is never drawn.
  if (_most == std::numeric_limits<int32_t>::max()) {
    return _random.Range(_least, _most);
  }
  return _random.Range(_least, _most + 1);
}

std::string GridText(Grid _grid) {
  return "(" + std::to_string(_grid.x) + ", " + std::to_string(_grid.y) + ")";
}

// Bits of the four sides, for the shape table.
constexpr int kUp = 1;
constexpr int kLeft = 2;
constexpr int kRight = 4;
constexpr int kDown = 8;

// A wall closed on all four sides, by which of its corners are floor (bit 0 UL,
// 1 UR, 2 DL, 3 DR); -1 keeps the wall's own value.
constexpr std::array<int32_t, 16> kEnclosedShapes = {
    -1, // none
    3,  // UL
    2,  // UR
    6,  // UL, UR
    5,  // DL
    9,  // UL, DL
    28, // UR, DL
    25, // UL, UR, DL
    4,  // DR
    29, // UL, DR
    8,  // UR, DR
    24, // UL, UR, DR
    7,  // DL, DR
    27, // UL, DL, DR
    26, // UR, DL, DR
    30, // all four
};

// A wall open on one side, by which of the two corners beside its back are
// floor: none, the first, the second, both.
int32_t ThreeSided(bool _firstFloor, bool _secondFloor,
                   std::array<int32_t, 4> _shapes) {
  // The index is 0 to 3: with {10, 32, 33, 34}, only the first corner being floor gives 32, only
  // the second 33, both 34.
  return _shapes[(_firstFloor ? 1 : 0) + (_secondFloor ? 2 : 0)];
}

} // namespace

// Wall shapes end at 43, below kFloorMin, so a wall that has been shaped still reads as a wall
// when the grid is shaped again after digging.
bool MapBuilder::GetIsEnableWalk(int32_t _value) {
  return _value == 0 || (_value >= kFloorMin && _value <= kFloorMax);
}

bool MapBuilder::IsDiggable(Grid _grid) {
  return _grid.x >= 1 && _grid.x <= kSize - 2 && _grid.y >= 1 &&
         _grid.y <= kSize - 2;
}

MapBuilder::WalkParam MapBuilder::EmptyWalkParam() {
  // The empty braces set every cell to 0; without them the cells would be indeterminate.
  WalkParam param{};
  return param;
}

// Goes from the map id to its MapData row, from that row's RandomId to the MapRandomData table,
// and then to the layout at the index. The layout is returned by value, so the caller owns its
// copy.
std::optional<MapRandomData::Table::Map>
MapBuilder::FindLayout(const MasterData &_master, int32_t _mapId, int32_t _mapRandomIndex) {
  const MasterData &master = _master;
  if (master.MapData() == nullptr || master.MapRandomData() == nullptr) {
    engine::Log::Error(
        "MapBuilder: the map tables (MapData, MapRandomData) are not loaded");
    return std::nullopt;
  }
  const MapData::Table *map = master.MapData()->Find(_mapId);
  if (map == nullptr) {
    return std::nullopt;
  }
  const MapRandomData::Table *random =
      master.MapRandomData()->Find(map->RandomId());
  if (random == nullptr) {
    return std::nullopt;
  }
  // The index counts from 0: a map with three layouts accepts 0 to 2.
  if (_mapRandomIndex < 0 ||
      static_cast<size_t>(_mapRandomIndex) >= random->Maps().size()) {
    engine::Log::Error(
        "Not Found:mapRandomIndex = " + std::to_string(_mapRandomIndex) +
        " (map " + std::to_string(_mapId) + " has " +
        std::to_string(random->Maps().size()) + " layouts)");
    return std::nullopt;
  }
  return random->Maps()[static_cast<size_t>(_mapRandomIndex)];
}

const MapOptionData::Table *
MapBuilder::FindOptionTable(const MasterData &_master, const MapRandomData::Table::Map &_layout,
                            const std::vector<int32_t> &_flags) {
  const auto &sheets = _master.MapOptionDatas();
  const auto sheet = sheets.find(_layout.OptionName());
  if (sheet == sheets.end()) {
    engine::Log::Error("Not Found:optionName = " + _layout.OptionName());
    return nullptr;
  }
  return sheet->second.Find(_flags);
}

const MapBuilder::OptionRow *
MapBuilder::FindRoomRow(const MapOptionData::Table &_table) {
  for (const OptionRow &row : _table.Datas()) {
    if (row.Type() == FormatType::MAP_ROOM) {
      return &row;
    }
  }
  return nullptr;
}

void MapBuilder::CopyWalkParam(const MapWalkData &_walk, WalkParam &_param) {
  // Clearing first keeps cells of an earlier map from surviving where the sheet is smaller than
  // the board. A sheet of 10 rows leaves rows 10 to 31 at 0, and anything past 32 rows or columns
  // is cut off.
  _param = EmptyWalkParam();
  const std::vector<std::vector<int32_t>> grid = _walk.Param();
  const size_t rows = std::min(grid.size(), static_cast<size_t>(kSize));
  for (size_t y = 0; y < rows; ++y) {
    const size_t columns = std::min(grid[y].size(), static_cast<size_t>(kSize));
    std::copy_n(grid[y].begin(), columns, _param[y].begin());
  }
}

void MapBuilder::SetupWalkParam(WalkParam &_param, const OptionRow &_room,
                                engine::Random &_random) {
  const std::vector<int32_t> &values = _room.Values();
  if (values.size() < 4) {
    engine::Log::Error(
        "MapOptionData: room row " + _room.Name() + " has " +
        std::to_string(values.size()) +
        " values, 4 needed (least and most rooms, least and most size); "
        "no rooms carved");
    return;
  }
  // One size is drawn for all rooms of the map. A count of 0 or less skips both loops, so nothing
  // is carved.
  const int32_t count = RangeInclusive(_random, values[0], values[1]);
  const int32_t size = RangeInclusive(_random, values[2], values[3]);
  // Integer division: size 5 gives half 2 and a square from centre - 2 to centre + 2, while size 4
  // also gives half 2 but reaches only from centre - 2 to centre + 1.
  const int32_t half = size / 2;

  std::vector<Grid> centres;
  // All centres are drawn before any carving. A corridor uses a varying number of draws, so mixing
  // the two would change where the later rooms land for a given seed.
  for (int32_t i = 0; i < count; ++i) {
    // The bounds keep each square within cells 2 to 29. For size 5, centres run from 4 to 27 and
    // the square from 2 to 29 at the extremes. The least bound stays at or below the most for
    // sizes up to 27, where centres run from 15 to 16.
    const int32_t x = RangeInclusive(_random, half + 2, kSize - 3 - half);
    const int32_t y = RangeInclusive(_random, half + 2, kSize - 3 - half);
    centres.emplace_back(x, y);
  }

  // Each corridor begins at the previous centre, so the rooms form one chain from kCorridorStart.
  // Rooms may overlap; carving a floor again changes nothing.
  Grid previous = kCorridorStart;
  for (const Grid &centre : centres) {
    const int32_t left = centre.x - half;
    const int32_t top = centre.y - half;
    for (int32_t y = top; y < top + size; ++y) {
      for (int32_t x = left; x < left + size; ++x) {
        SetFloor(_param, Grid(x, y));
      }
    }
    CarveCorridor(_param, previous, centre, _random);
    previous = centre;
  }
}

// A random walk that heads for _to. The first cell carved is the one after _from, and arrival is
// tested only after a step, so the walker moves even when both ends are the same cell.
void MapBuilder::CarveCorridor(WalkParam &_param, Grid _from, Grid _to,
                               engine::Random &_random) {
  Grid walker = _from;
  for (int32_t step = 0; step < kMaxCorridorSteps; ++step) {
    // The direction is worked out anew from the current cell at each step, so a sidestep is
    // corrected on the next ones.
    const std::array<DirType, 3> near =
        GameCommonFunc::GetNearDir(GameCommonFunc::GetDir(walker, _to));
    walker = GameCommonFunc::GetGrid(
        walker, near[static_cast<size_t>(_random.Range(0, 3))], 1);
    // The target is a room centre that the caller's square has already opened, so the walk can end
    // without carving it.
    if (walker == _to) {
      return;
    }
    SetFloor(_param, walker);
    // An even draw widens the path either to both sides or above and below, so each step opens up
    // to three cells in a line.
    if (_random.Range(0, 2) == 0) {
      SetFloor(_param, walker + Grid::Left);
      SetFloor(_param, walker + Grid::Right);
    } else {
      SetFloor(_param, walker + Grid::Up);
      SetFloor(_param, walker + Grid::Down);
    }
  }
  // What was carved so far stays, and the caller goes on with the next corridor from _to as if
  // this one had arrived.
  engine::Log::Error("MapBuilder: corridor from " + GridText(_from) + " to " +
                     GridText(_to) + " stopped after " +
                     std::to_string(kMaxCorridorSteps) + " steps");
}

// Only the board's edge is checked here, not the outer ring that Dig spares, so a corridor may
// open ring cells.
void MapBuilder::SetFloor(WalkParam &_param, Grid _grid) {
  if (IsOnBoard(_grid)) {
    _param[static_cast<size_t>(_grid.y)][static_cast<size_t>(_grid.x)] = 0;
  }
}

// Working in place does not disturb the result: a wall only ever becomes another wall number, and
// the neighbours are read as floor or wall, not by shape.
void MapBuilder::SetupWalkParam(WalkParam &_param) {
  for (int32_t y = 0; y < kSize; ++y) {
    for (int32_t x = 0; x < kSize; ++x) {
      int32_t &value = _param[static_cast<size_t>(y)][static_cast<size_t>(x)];
      if (!GetIsEnableWalk(value)) {
        value = WallShape(GetNeighbours(_param, x, y), value);
      }
    }
  }
}

// y grows downwards, so wall 16, with walls to its left and below, points at the lower left cell
// (-1, 1).
std::optional<Grid> MapBuilder::UntoldCorner(int32_t _number) {
  switch (_number) {
  case 16:
    return Grid(-1, 1);
  case 17:
    return Grid(1, 1);
  case 18:
    return Grid(-1, -1);
  case 19:
    return Grid(1, -1);
  default:
    return std::nullopt;
  }
}

MapBuilder::Neighbours MapBuilder::GetNeighbours(const WalkParam &_param,
                                                 int32_t _x, int32_t _y) {
  // Counting cells off the board as walls closes the outer edge, so border walls get no open side
  // facing outwards.
  const auto wall = [&_param](int32_t _cx, int32_t _cy) {
    if (!IsOnBoard(Grid(_cx, _cy))) {
      return true;
    }
    return !GetIsEnableWalk(
        _param[static_cast<size_t>(_cy)][static_cast<size_t>(_cx)]);
  };
  Neighbours walls;
  walls.up = wall(_x, _y - 1);
  walls.down = wall(_x, _y + 1);
  walls.left = wall(_x - 1, _y);
  walls.right = wall(_x + 1, _y);
  walls.upLeft = wall(_x - 1, _y - 1);
  walls.upRight = wall(_x + 1, _y - 1);
  walls.downLeft = wall(_x - 1, _y + 1);
  walls.downRight = wall(_x + 1, _y + 1);
  return walls;
}

// The four sides pick the case, and the corners refine it where three or four sides are walls.
// Example: walls above, left and below give 1 + 2 + 8 = 11, and with only the upper left corner
// floor the result is 38.
int32_t MapBuilder::WallShape(const Neighbours &_walls, int32_t _ownValue) {
  const int sides = (_walls.up ? kUp : 0) | (_walls.left ? kLeft : 0) |
                    (_walls.right ? kRight : 0) | (_walls.down ? kDown : 0);
  // A corner shows only where both sides beside it are walls.
  const bool upLeftFloor = _walls.up && _walls.left && !_walls.upLeft;
  const bool upRightFloor = _walls.up && _walls.right && !_walls.upRight;
  const bool downLeftFloor = _walls.down && _walls.left && !_walls.downLeft;
  const bool downRightFloor = _walls.down && _walls.right && !_walls.downRight;

  switch (sides) {
  case 0:
    return 1;
  case kUp:
    return 20;
  case kDown:
    return 21;
  case kRight:
    return 22;
  case kLeft:
    return 23;
  case kLeft | kRight:
    return 14;
  case kUp | kDown:
    return 15;
  case kLeft | kDown:
    return 16;
  case kRight | kDown:
    return 17;
  case kUp | kLeft:
    return 18;
  case kUp | kRight:
    return 19;
  case kLeft | kRight | kDown:
    // The order of the two corners differs from case to case and belongs to the number list beside
    // it; swapping them here would exchange 32 and 33.
    return ThreeSided(downRightFloor, downLeftFloor, {10, 32, 33, 34});
  case kUp | kLeft | kRight:
    return ThreeSided(upRightFloor, upLeftFloor, {11, 35, 36, 37});
  case kUp | kLeft | kDown:
    return ThreeSided(upLeftFloor, downLeftFloor, {12, 38, 39, 40});
  case kUp | kRight | kDown:
    return ThreeSided(upRightFloor, downRightFloor, {13, 41, 42, 43});
  default: {
    // Reached only when all four sides are walls. Upper left and lower right floor give index 1 +
    // 8 = 9, so shape 29; index 0 holds -1 and keeps the wall's own value.
    const size_t corners = (upLeftFloor ? 1u : 0u) | (upRightFloor ? 2u : 0u) |
                           (downLeftFloor ? 4u : 0u) |
                           (downRightFloor ? 8u : 0u);
    const int32_t shape = kEnclosedShapes[corners];
    return shape < 0 ? _ownValue : shape;
  }
  }
}

void MapBuilder::SetupFloorTile(WalkParam &_param, engine::Random &_random) {
  for (auto &row : _param) {
    for (int32_t &value : row) {
      if (value == 0) {
        value = DrawFloorTile(_random);
      }
    }
  }
}

// The result is never 0, so a cell that has drawn its tile no longer counts as untiled.
int32_t MapBuilder::DrawFloorTile(engine::Random &_random) {
  return RangeInclusive(_random, kFloorMin, kRandomFloorMax);
}

// The count includes cells that were floor already and counts a repeated cell each time. Walls
// around the hole keep their old shapes until SetupWalkParam runs again.
int32_t MapBuilder::Dig(WalkParam &_param,
                        const ObjectActionData::GridsPtr &_grids) {
  if (!_grids) {
    return 0;
  }
  int32_t dug = 0;
  for (const Grid &grid : *_grids) {
    if (IsDiggable(grid)) {
      _param[static_cast<size_t>(grid.y)][static_cast<size_t>(grid.x)] = 0;
      ++dug;
    }
  }
  return dug;
}

// Rows of another type are turned down silently; only an exit row that is too short is logged.
bool MapBuilder::IsValidConnect(const OptionRow &_row) {
  if (_row.Type() != FormatType::MAP_CONNECT) {
    return false;
  }
  if (_row.Values().size() < 4) {
    engine::Log::Error(
        "MapOptionData: exit row " + _row.Name() + " has " +
        std::to_string(_row.Values().size()) +
        " values, 4 needed (map id, start id, x, y); the exit is ignored");
    return false;
  }
  return true;
}

std::optional<ObjectActionData>
MapBuilder::FindExit(const std::vector<OptionRow> &_rows, Grid _playerGrid) {
  for (const OptionRow &row : _rows) {
    const std::vector<int32_t> &values = row.Values();
    // The size is tested here again so that values[3] can be read whatever list is passed in.
    // Example: values 7, 2, 10, 4 match a player at (10, 4) and request map 7 with start id 2.
    if (row.Type() != FormatType::MAP_CONNECT || values.size() < 4) {
      continue;
    }
    if (values[2] == _playerGrid.x && values[3] == _playerGrid.y) {
      return ObjectActionData::Create(ActionEffectData::ValueType::MAP_NEXT,
                                      values[0], values[1]);
    }
  }
  return std::nullopt;
}

} // namespace kw
