#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "board/ObjectActionData.h"
#include "data/BoardTypes.h"
#include "data/Grid.h"
#include "data/MapRandomData.h"
#include "map/MapBuilder.h"

namespace kw {

class BoardContext;
class SaveData;

// The map's state on the board, without the scene: the walk grid of the current
// map, what each of the 1024 tiles shows (tile set, number, shown,
// highlighted), the exits and the highlighted cells. The map manager keeps one
// and mirrors every tile change onto its tile objects through the change
// callback; whether a cell blocks is read from the tile number kept here, which
// is the number the tile object shows.
class MapBoard {
public:
  using WalkParam = MapBuilder::WalkParam;
  using OptionRow = MapBuilder::OptionRow;
  static constexpr int32_t kSize = MapBuilder::kSize;
  static constexpr int32_t kTileCount = kSize * kSize;

  // What one tile object shows.
  struct Tile {
    // The tile object is active.
    bool m_isShow = false;
    // The tile set; -1 until one is given.
    int32_t m_tileTextureId = -1;
    // The tile number; -1 until one is given. Negative numbers (or a negative
    // tile set) draw nothing.
    int32_t m_id = -1;
    // The highlight is shown.
    bool m_isFlare = false;

    bool operator==(const Tile &) const = default;
  };

  // Told of every tile whose state changed, with its cell and new state.
  using TileChanged = std::function<void(Grid _grid, const Tile &_tile)>;

  MapBoard();

  void SetTileChanged(TileChanged _tileChanged) {
    m_tileChanged = std::move(_tileChanged);
  }

  // Builds the board of the current map (map id and layout index from the save
  // data, option rows chosen by the player's scenario memory), drawing from the
  // shared generator: copies the walk grid, and unless the layout's tile set is
  // 0 or less, carves the rooms of the first MAP_ROOM row, shapes the walls and
  // tiles every cell. Forgets the exits and the highlight list (the tiles keep
  // their highlights until they are tiled). A missing layout or option sheet
  // logs one line and leaves the tiles as they were; a missing walk grid logs
  // one line and builds on an all-floor grid.
  void Setup(const BoardContext &_context);

  // Keeps an exit row (rows with fewer than four values are logged and
  // dropped).
  void AddMapOption(const OptionRow &_data);

  // The MAP_NEXT request of the first exit on the player's cell: none or one.
  std::vector<ObjectActionData> Action(Grid _playerGrid) const;

  // An EVOLUTION request digs its cells free (not the outer ring), then every
  // wall is shaped again and every tile set up again: dug cells draw new floor
  // tiles, the other floors keep theirs. Any other request changes nothing.
  // Whether anything changed.
  bool Receive(const BoardContext &_context,
               const ObjectActionData &_objectActionData);

  // CLOSE off the board or on a wall number, NOT_EXIST on a floor number.
  ObjectStatus GetObjectStatus(Grid _grid) const;

  // Hides the highlight of the cells highlighted so far and shows it on _grids
  // (cells off the board are skipped); none clears it.
  void SetupFlareTile(std::optional<std::vector<Grid>> _grids);

  // Gives one tile the layout's tile set and number _id and hides its
  // highlight. The walk grid is not changed. Cells off the board are ignored.
  void SetupTileId(Grid _grid, int32_t _id);

  // Shows every tile with tile set _tileId, giving untiled floors (0) a random
  // floor tile.
  void SetupTile(const BoardContext &_context, int32_t _tileId);

  const WalkParam &GetWalkParam() const { return m_walkParam; }
  // The tile of a cell on the board.
  const Tile &GetTile(Grid _grid) const { return m_tiles[Index(_grid)]; }
  // The sprite tile _grid draws: its number, or the corner-floor sprite of a
  // corner wall whose untold corner is a floor (MapBuilder::UntoldCorner).
  int32_t SpriteNumber(Grid _grid) const;
  const std::vector<OptionRow> &OptionDatas() const { return m_optionDatas; }
  const std::optional<std::vector<Grid>> &FlareTileGrids() const {
    return m_flareTileGrids;
  }
  // The layout of the current map; none when it could not be found.
  const std::optional<MapRandomData::Table::Map> &MapRandomMasterTable() const {
    return m_mapRandomMasterTable;
  }
  // The layout's tile set, -1 without a layout.
  int32_t TileTextureId() const;

  // The ids of the player's scenario memory (empty when there is none): the
  // flags that choose a map's option rows.
  static std::vector<int32_t> ScenarioFlags(const SaveData &_save);

private:
  static size_t Index(Grid _grid) {
    return static_cast<size_t>(_grid.x) + static_cast<size_t>(kSize) * _grid.y;
  }
  void SetTile(Grid _grid, const Tile &_tile);
  void SetFlare(Grid _grid, bool _isFlare);

  WalkParam m_walkParam;
  std::array<Tile, kTileCount> m_tiles;
  std::vector<OptionRow> m_optionDatas;
  std::optional<std::vector<Grid>> m_flareTileGrids;
  std::optional<MapRandomData::Table::Map> m_mapRandomMasterTable;
  TileChanged m_tileChanged;
};

} // namespace kw
