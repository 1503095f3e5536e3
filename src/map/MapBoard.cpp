/*
 * Keeps the map's logical state and drives it through the steps in MapBuilder. Setup finds the
 * layout, fills m_walkParam, carves, shapes the walls and then publishes the grid as tiles;
 * Receive digs and repeats the last two steps. m_walkParam is the source that tiling copies from,
 * while queries about blocking and sprites read m_tiles. Each write to m_tiles goes through
 * SetTile, which tells the callback only about real changes.
 */
#include "map/MapBoard.h"

#include "board/BoardContext.h"
#include "data/MasterData.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "save/SaveData.h"

namespace kw {

MapBoard::MapBoard() : m_walkParam(MapBuilder::EmptyWalkParam()) {}

void MapBoard::Setup(const BoardContext &_context) {
  m_optionDatas.clear();
  m_flareTileGrids.reset();

  const SaveData::Parameter &save = _context.Save().Param();
  m_mapRandomMasterTable = MapBuilder::FindLayout(
      _context.Master(), save.m_mapId, save.m_mapRandomIndex);
  if (!m_mapRandomMasterTable) {
    m_walkParam = MapBuilder::EmptyWalkParam();
    return;
  }
  const MapRandomData::Table::Map &layout = *m_mapRandomMasterTable;

  const auto &walks = _context.Master().MapWalkDatas();
  const auto walk = walks.find(layout.WalkName());
  if (walk == walks.end()) {
    engine::Log::Error("Not Found:walkName = " + layout.WalkName());
    // Setup carries on from here: an all-zero grid is still carved, shaped and tiled like a loaded
    // one.
    m_walkParam = MapBuilder::EmptyWalkParam();
  } else {
    MapBuilder::CopyWalkParam(walk->second, m_walkParam);
  }

  // At this point m_walkParam already holds the new grid, but its walls are not shaped and m_tiles
  // still shows the previous state.
  if (layout.TileTextureId() <= 0) {
    return;
  }

  engine::Random &random = _context.Random();
  if (const MapOptionData::Table *options = MapBuilder::FindOptionTable(
          _context.Master(), layout, ScenarioFlags(_context.Save()))) {
    if (const OptionRow *room = MapBuilder::FindRoomRow(*options)) {
      MapBuilder::SetupWalkParam(m_walkParam, *room, random);
    }
  }
  // Shaping has to follow carving, because a wall's number depends on which neighbours are floor,
  // and has to precede SetupTile, which copies the numbers into the tiles.
  MapBuilder::SetupWalkParam(m_walkParam);
  SetupTile(_context, layout.TileTextureId());
}

void MapBoard::AddMapOption(const OptionRow &_data) {
  if (MapBuilder::IsValidConnect(_data)) {
    m_optionDatas.push_back(_data);
  }
}

std::vector<ObjectActionData> MapBoard::Action(Grid _playerGrid) const {
  std::vector<ObjectActionData> requests;
  if (std::optional<ObjectActionData> exit =
          MapBuilder::FindExit(m_optionDatas, _playerGrid)) {
    requests.push_back(std::move(*exit));
  }
  return requests;
}

// Digging writes 0 into the walk grid, and SetupTile draws a new tile only for zeros. A dug cell
// that was already floor 50 is therefore drawn again, while an untouched 50 stays. The result is
// true for every EVOLUTION request, even when no cell could be dug. Retiling also hides all
// highlights.
bool MapBoard::Receive(const BoardContext &_context,
                       const ObjectActionData &_objectActionData) {
  if (_objectActionData.ActionValueType() !=
      ActionEffectData::ValueType::EVOLUTION) {
    return false;
  }
  MapBuilder::Dig(m_walkParam, _objectActionData.ActionEffectGrids());
  MapBuilder::SetupWalkParam(m_walkParam);
  SetupTile(_context, TileTextureId());
  return true;
}

// Reads the tile number rather than the walk grid, so a number set by SetupTileId counts at once.
// A tile never set up has number -1, which is no floor, and reports CLOSE.
ObjectStatus MapBoard::GetObjectStatus(Grid _grid) const {
  if (!IsOnBoard(_grid)) {
    return ObjectStatus::CLOSE;
  }
  return MapBuilder::GetIsEnableWalk(GetTile(_grid).m_id)
             ? ObjectStatus::NOT_EXIST
             : ObjectStatus::CLOSE;
}

// The old cells are cleared before the new ones are lit, so a cell in both lists ends up
// highlighted. The list is kept because the next call needs it to know what to clear.
void MapBoard::SetupFlareTile(std::optional<std::vector<Grid>> _grids) {
  if (m_flareTileGrids) {
    for (const Grid &grid : *m_flareTileGrids) {
      SetFlare(grid, false);
    }
  }
  m_flareTileGrids = std::move(_grids);
  if (m_flareTileGrids) {
    for (const Grid &grid : *m_flareTileGrids) {
      SetFlare(grid, true);
    }
  }
}

// _grid must be on the board, since GetTile does not check it. Example: wall 17 at (5, 5) has its
// untold corner at (6, 6); if that is a floor the result is 44 + (17 - 16) = 45, otherwise 17.
int32_t MapBoard::SpriteNumber(Grid _grid) const {
  const int32_t id = GetTile(_grid).m_id;
  const std::optional<Grid> corner = MapBuilder::UntoldCorner(id);
  if (!corner) {
    return id;
  }
  const Grid at(_grid.x + corner->x, _grid.y + corner->y);
  // Off the board counts as wall, as the shapes count it.
  const bool floor =
      IsOnBoard(at) && MapBuilder::GetIsEnableWalk(GetTile(at).m_id);
  return floor ? MapBuilder::kCornerFloorSprite + (id - 16) : id;
}

// Because the walk grid keeps its old value, the next SetupTile, for instance after an EVOLUTION
// request, replaces _id again.
void MapBoard::SetupTileId(Grid _grid, int32_t _id) {
  if (!IsOnBoard(_grid)) {
    return;
  }
  Tile tile = GetTile(_grid);
  tile.m_tileTextureId = TileTextureId();
  tile.m_id = _id;
  tile.m_isFlare = false;
  SetTile(_grid, tile);
}

void MapBoard::SetupTile(const BoardContext &_context, int32_t _tileId) {
  engine::Random &random = _context.Random();
  for (int32_t y = 0; y < kSize; ++y) {
    for (int32_t x = 0; x < kSize; ++x) {
      // A reference, so the drawn floor number is written back to the walk grid and later passes
      // keep it instead of drawing again.
      int32_t &value =
          m_walkParam[static_cast<size_t>(y)][static_cast<size_t>(x)];
      if (value == 0) {
        value = MapBuilder::DrawFloorTile(random);
      }
      Tile tile;
      tile.m_isShow = true;
      tile.m_tileTextureId = _tileId;
      tile.m_id = value;
      tile.m_isFlare = false;
      SetTile(Grid(x, y), tile);
    }
  }
}

int32_t MapBoard::TileTextureId() const {
  return m_mapRandomMasterTable ? m_mapRandomMasterTable->TileTextureId() : -1;
}

// Only the first memory of type SCENARIO is used; later ones are not merged in.
std::vector<int32_t> MapBoard::ScenarioFlags(const SaveData &_save) {
  for (const SaveData::Parameter::Memory &memory : _save.Param().m_memories) {
    if (memory.m_type == SaveData::Parameter::Memory::Type::SCENARIO) {
      return memory.m_ids;
    }
  }
  return {};
}

// The new state is stored before the callback runs, because the listener reads the board back
// through GetTile and SpriteNumber. _grid must be on the board.
void MapBoard::SetTile(Grid _grid, const Tile &_tile) {
  Tile &current = m_tiles[Index(_grid)];
  if (current == _tile) {
    return;
  }
  current = _tile;
  if (m_tileChanged) {
    m_tileChanged(_grid, current);
  }
}

void MapBoard::SetFlare(Grid _grid, bool _isFlare) {
  if (!IsOnBoard(_grid)) {
    return;
  }
  Tile tile = GetTile(_grid);
  tile.m_isFlare = _isFlare;
  SetTile(_grid, tile);
}

} // namespace kw
