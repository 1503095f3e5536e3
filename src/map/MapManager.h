#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "board/BoardMap.h"
#include "board/ObjectManagerBase.h"
#include "engine/tasks/WeakRef.h"
#include "map/MapBoard.h"
#include "map/MapTile.h"

namespace engine {
class Node;
class TemplateLibrary;
}  // namespace engine

namespace kw {

class MapTileSprite;

// The manager of kind MAP: the board's 32 by 32 tiles and the walk grid behind
// them. It builds the board when a map is entered, blocks walls for every other
// object, turns the player's arrival on an exit into a MAP_NEXT request, digs
// walls away on EVOLUTION and highlights cells on request. Every Action and
// every Receive is answered by exactly one report, at once.
//
// The tiles are 1024 nodes made by Initialize under the tile container (the
// manager's own node unless one is set), tile (x, y) at index x + 32 * y and
// local position (96 x, -96 y, 0), each with a MapTile that draws the sprite of
// its number: the cell "tile_<set>_<number>" of the atlas of its tile set (see
// MapTileSprite).
class MapManager final : public ObjectManagerBase, public BoardMap {
public:
    static constexpr int32_t kSize = MapBoard::kSize;

    // Finds the player's cell for the exit check; nothing when there is no
    // player.
    using PlayerGridFunc = std::function<std::optional<Grid>()>;

    // Registers the widget "MapManager" with the manager fields and
    // "tileContainer" (node path of the tiles' parent).
    static void RegisterWidget(engine::TemplateLibrary& _library);

    MapManager();
    ~MapManager() override;

    // Where Initialize puts the tiles; null is the manager's own node.
    void SetTileContainer(engine::Node* _tileContainer);
    // The tile sets; every tile is drawn again with them.
    void SetMapTileSprite(std::shared_ptr<const MapTileSprite> _mapTileSprite);
    // Replaces the default player lookup: the player manager's player, or the first character
    // under the node of whatever manager stands in for it.
    void SetPlayerGridFunc(PlayerGridFunc _playerGridFunc) {
        m_playerGridFunc = std::move(_playerGridFunc);
    }

    // Makes the tiles (once) and an all-floor walk grid, and keeps the callbacks.
    void Initialize(ActionFinishCallback _actionFinishCallback, GetManagerFunc _getManagerFunc,
                    InfoButtonPressEvent _onInfoButtonPressEvent,
                    CameraActionEvent _cameraActionEvent) override;
    // Builds the board of the map the save data names.
    void Setup() override;
    // Keeps a MAP_CONNECT row as an exit, then calls both callbacks.
    void AddMapOption(const MapOptionRow& _data, FinishCallback _firstFinish,
                      FinishCallback _secondFinish) override;
    // The map makes no objects; both callbacks run at once so a waiting caller
    // goes on.
    void AddBasic(int32_t _id, Grid _grid, int32_t _param, FinishCallback _firstFinish,
                  FinishCallback _secondFinish) override;
    void AddDrop(int32_t _id, Grid _grid, FinishCallback _firstFinish,
                 FinishCallback _secondFinish) override;
    // The exit check, then one report.
    void Action(const MoveParam& _moveParam) override;
    // Digging on EVOLUTION, then one report without requests.
    void Receive(const ObjectActionData& _objectActionData) override;
    // CLOSE off the board or on a wall tile, NOT_EXIST on a floor tile.
    ObjectStatus GetObjectStatus(Grid _grid) override;

    // Highlights the cells an item would reach; none clears the highlight.
    void SetupFlareTile(std::optional<std::vector<Grid>> _grids) override;
    // Gives one tile a new number (and the layout's tile set); the walk grid
    // keeps its value.
    void SetupTileId(Grid _grid, int32_t _id) override;
    // Shows every tile with tile set _tileId, untiled floors drawing a random
    // floor tile.
    void SetupTile(int32_t _tileId);
    static bool GetIsEnableWalk(int32_t _value) { return MapBuilder::GetIsEnableWalk(_value); }

    const MapBoard& Board() const { return m_board; }
    // The tile of a cell on the board (null off the board or before Initialize).
    MapTile* GetTile(Grid _grid) const;
    // The requests of the latest Action or Receive.
    const std::vector<ObjectActionData>& ObjectActionDatas() const { return m_objectActionDatas; }

protected:
    // Clears the highlight and reports the collected requests (with
    // _objectActionDatas added).
    void ActionFinish(std::vector<ObjectActionData> _objectActionDatas) override;

private:
    // Tiles that could not be drawn in one operation, for one log line per tile
    // set.
    struct TileProblems {
        std::map<int32_t, int32_t> missingSetTiles;
        std::map<int32_t, std::set<int32_t>> missingNumbers;
        std::map<int32_t, int32_t> missingNumberTiles;
    };

    void OnTileChanged(Grid _grid, const MapBoard::Tile& _tile);
    void ApplyTile(Grid _grid, const MapBoard::Tile& _tile, bool _redraw);
    void LogTileProblems();
    std::optional<Grid> FindPlayerGrid() const;

    std::vector<engine::WeakRef<MapTile>> m_tiles;
    MapBoard m_board;
    std::vector<ObjectActionData> m_objectActionDatas;
    engine::WeakRef<engine::Node> m_tileContainer;
    std::shared_ptr<const MapTileSprite> m_mapTileSprite;
    PlayerGridFunc m_playerGridFunc;
    TileProblems m_tileProblems;
};

}  // namespace kw
