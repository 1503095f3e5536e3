/*
 * Shows a MapBoard on a grid of MapTile nodes and answers the board's turn calls for the map.
 * Initialize creates the nodes and resets the board; after that, changes go into m_board, whose
 * callback leads through OnTileChanged to ApplyTile. Tiles that cannot be drawn are tallied in
 * m_tileProblems, and the operation that caused them ends with LogTileProblems, which writes the
 * tally and clears it. Action and Receive both end in ActionFinish, which reports to the callback
 * given to Initialize.
 */
#include "map/MapManager.h"

#include <string>

#include "board/BoardContext.h"
#include "board/BoardPlayer.h"
#include "board/CharaBase.h"
#include "board/GameCommonFunc.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/scene/TemplateObject.h"
#include "engine/tasks/Invoke.h"
#include "map/MapTileSprite.h"

namespace kw {

namespace {

// The set is sorted and free of duplicates, so 7, 3 and 7 read "3, 7".
std::string NumbersText(const std::set<int32_t>& _numbers) {
    std::string text;
    for (const int32_t number : _numbers) {
        text += (text.empty() ? "" : ", ") + std::to_string(number);
    }
    return text;
}

}  // namespace

void MapManager::RegisterWidget(engine::TemplateLibrary& _library) {
    ObjectManagerBase::RegisterWidget<MapManager>(
        _library, "MapManager", [](MapManager& _manager, const engine::TemplateObject& _object) {
            _manager.SetTileContainer(_object.NodeAt("tileContainer"));
        });
}

MapManager::MapManager() {
    m_board.SetTileChanged(
        [this](Grid _grid, const MapBoard::Tile& _tile) { OnTileChanged(_grid, _tile); });
}

// Example: a wall 16 at (5, 5) takes its sprite from (4, 6). When (4, 6) becomes floor, the offset
// (1, -1) leads back to (5, 5), whose sprite turns to 44 although its own tile did not change.
void MapManager::OnTileChanged(Grid _grid, const MapBoard::Tile& _tile) {
    ApplyTile(_grid, _tile, false);
    // A corner wall's sprite depends on its diagonal cells too.
    for (const Grid diagonal : {Grid(-1, -1), Grid(1, -1), Grid(-1, 1), Grid(1, 1)}) {
        const Grid at(_grid.x + diagonal.x, _grid.y + diagonal.y);
        if (IsOnBoard(at)) {
            ApplyTile(at, m_board.GetTile(at), false);
        }
    }
}

MapManager::~MapManager() = default;

// The container is used once, when Initialize creates the tiles; setting another one afterwards
// does not move them.
void MapManager::SetTileContainer(engine::Node* _tileContainer) {
    m_tileContainer = engine::WeakRef<engine::Node>(_tileContainer);
}

// The tiles get a plain pointer, and the shared pointer held here keeps its target alive. They are
// therefore handed the new pointer before anything is drawn. Before Initialize there are no tiles,
// and it passes the sprites on when it creates them.
void MapManager::SetMapTileSprite(std::shared_ptr<const MapTileSprite> _mapTileSprite) {
    m_mapTileSprite = std::move(_mapTileSprite);
    for (const auto& tile : m_tiles) {
        if (MapTile* alive = tile.Get()) {
            alive->SetMapTileSprite(m_mapTileSprite.get());
        }
    }
    for (int32_t y = 0; y < kSize; ++y) {
        for (int32_t x = 0; x < kSize; ++x) {
            // The redraw is forced because the board's numbers are unchanged, and ApplyTile would
            // otherwise skip the tiles.
            ApplyTile(Grid(x, y), m_board.GetTile(Grid(x, y)), true);
        }
    }
    LogTileProblems();
}

void MapManager::Initialize(ActionFinishCallback _actionFinishCallback,
                            GetManagerFunc _getManagerFunc,
                            InfoButtonPressEvent _onInfoButtonPressEvent,
                            CameraActionEvent _cameraActionEvent) {
    ObjectManagerBase::Initialize(std::move(_actionFinishCallback), std::move(_getManagerFunc),
                                  std::move(_onInfoButtonPressEvent),
                                  std::move(_cameraActionEvent));
    // The nodes are created on the first call only; later calls reuse them and just reset what
    // they show.
    if (m_tiles.empty()) {
        engine::Node* container = m_tileContainer.Get();
        if (container == nullptr) {
            container = &GetNode();
        }
        m_tiles.reserve(static_cast<size_t>(MapBoard::kTileCount));
        // Rows on the outside, columns inside: GetTile relies on this order for its index x +
        // kSize * y.
        for (int32_t y = 0; y < kSize; ++y) {
            for (int32_t x = 0; x < kSize; ++x) {
                engine::Node* node =
                    container->CreateChild("Tile_" + std::to_string(x) + "_" + std::to_string(y));
                node->SetLayer(container->Layer());
                // y is negated, so row 0 lies at the top and higher rows further down.
                node->SetLocalPosition(static_cast<float>(GameCommonFunc::GridSize * x),
                                       static_cast<float>(-GameCommonFunc::GridSize * y), 0.0f);
                node->SetActive(false);
                MapTile& tile = MapTile::Create(*node);
                tile.SetMapTileSprite(m_mapTileSprite.get());
                m_tiles.emplace_back(&tile);
            }
        }
    }
    // A fresh all-floor grid; the tiles show what the fresh board says (nothing).
    m_board = MapBoard();
    // Assigning a new board also replaced its callback with an empty one, so it has to be set
    // again.
    m_board.SetTileChanged(
        [this](Grid _grid, const MapBoard::Tile& _tile) { OnTileChanged(_grid, _tile); });
    // The assignment tells no listener, so every tile is brought into line by hand.
    for (int32_t y = 0; y < kSize; ++y) {
        for (int32_t x = 0; x < kSize; ++x) {
            ApplyTile(Grid(x, y), m_board.GetTile(Grid(x, y)), true);
        }
    }
    // Anything this reset counted is dropped without a log line, so the next report covers only
    // later changes.
    m_tileProblems = TileProblems();
}

void MapManager::Setup() {
    m_objectActionDatas.clear();
    m_board.Setup(Context());
    LogTileProblems();
}

// Both callbacks run before this returns, the first one first, even when the board dropped the
// row.
void MapManager::AddMapOption(const MapOptionRow& _data, FinishCallback _firstFinish,
                              FinishCallback _secondFinish) {
    m_board.AddMapOption(_data);
    engine::Invoke(_firstFinish);
    engine::Invoke(_secondFinish);
}

// The map adds nothing here, but still runs both callbacks so that the call counts as finished.
void MapManager::AddBasic(int32_t, Grid, int32_t, FinishCallback _firstFinish,
                          FinishCallback _secondFinish) {
    engine::Invoke(_firstFinish);
    engine::Invoke(_secondFinish);
}

void MapManager::AddDrop(int32_t, Grid, FinishCallback _firstFinish, FinishCallback _secondFinish) {
    engine::Invoke(_firstFinish);
    engine::Invoke(_secondFinish);
}

// Without a player the request list stays empty, yet ActionFinish still runs and the map's turn is
// reported as done.
void MapManager::Action(const MoveParam&) {
    m_objectActionDatas.clear();
    std::vector<ObjectActionData> requests;
    if (const std::optional<Grid> player = FindPlayerGrid()) {
        requests = m_board.Action(*player);
    }
    ActionFinish(std::move(requests));
}

// Appends to m_objectActionDatas, which Action and Receive clear first, so the callback sees only
// the requests of the current call. The highlights are cleared before it is told.
void MapManager::ActionFinish(std::vector<ObjectActionData> _objectActionDatas) {
    SetupFlareTile(std::nullopt);
    m_objectActionDatas.insert(m_objectActionDatas.end(),
                               std::make_move_iterator(_objectActionDatas.begin()),
                               std::make_move_iterator(_objectActionDatas.end()));
    engine::Invoke(m_actionFinishCallback, ObjectType::MAP, m_objectActionDatas);
}

// Requests the board does not handle change no tile but are finished in the same way, with an
// empty list.
void MapManager::Receive(const ObjectActionData& _objectActionData) {
    m_objectActionDatas.clear();
    m_board.Receive(Context(), _objectActionData);
    LogTileProblems();
    ActionFinish({});
}

ObjectStatus MapManager::GetObjectStatus(Grid _grid) {
    return m_board.GetObjectStatus(_grid);
}

void MapManager::SetupFlareTile(std::optional<std::vector<Grid>> _grids) {
    m_board.SetupFlareTile(std::move(_grids));
}

void MapManager::SetupTileId(Grid _grid, int32_t _id) {
    m_board.SetupTileId(_grid, _id);
    LogTileProblems();
}

// The board does not remember _tileId: the next EVOLUTION request tiles everything with the
// layout's own set again.
void MapManager::SetupTile(int32_t _tileId) {
    m_board.SetupTile(Context(), _tileId);
    LogTileProblems();
}

// Null for a cell off the board, before Initialize has created the tiles, and for a tile object
// that no longer exists. Callers have to check.
MapTile* MapManager::GetTile(Grid _grid) const {
    if (!IsOnBoard(_grid) || m_tiles.empty()) {
        return nullptr;
    }
    return m_tiles[static_cast<size_t>(_grid.x + kSize * _grid.y)].Get();
}

void MapManager::ApplyTile(Grid _grid, const MapBoard::Tile& _tile, bool _redraw) {
    MapTile* tile = GetTile(_grid);
    if (tile == nullptr) {
        return;
    }
    tile->GetNode().SetActive(_tile.m_isShow);
    const int32_t sprite = m_board.SpriteNumber(_grid);
    // The sprite is compared as well as the set and number, because a change on a diagonal cell
    // can alter it alone.
    if (_redraw || tile->TileTextureId() != _tile.m_tileTextureId || tile->Id() != _tile.m_id ||
        tile->Sprite() != sprite) {
        switch (tile->Setup(_tile.m_tileTextureId, _tile.m_id, sprite)) {
            case MapTile::SetupResult::NO_TILE_SET:
                ++m_tileProblems.missingSetTiles[_tile.m_tileTextureId];
                break;
            case MapTile::SetupResult::NO_SPRITE:
                // The set keeps each missing number once while the counter below counts tiles:
                // three tiles with number 60 give one entry and a count of 3.
                m_tileProblems.missingNumbers[_tile.m_tileTextureId].insert(_tile.m_id);
                ++m_tileProblems.missingNumberTiles[_tile.m_tileTextureId];
                break;
            case MapTile::SetupResult::SHOWN:
            case MapTile::SetupResult::HIDDEN:
                break;
        }
    }
    // Outside the redraw test, so a change of highlight alone takes effect without setting up the
    // sprite again.
    tile->SetFlare(_tile.m_isFlare);
}

// Gathers one line per tile set instead of one per tile, which is why it is called after a whole
// operation and not from ApplyTile.
void MapManager::LogTileProblems() {
    for (const auto& [set, count] : m_tileProblems.missingSetTiles) {
        engine::Log::Error("MapTileSprite: no tile set " + std::to_string(set) + "; " +
                           std::to_string(count) + " tiles are not drawn");
    }
    for (const auto& [set, numbers] : m_tileProblems.missingNumbers) {
        const MapTileSprite::TileList* list =
            m_mapTileSprite ? m_mapTileSprite->Find(set) : nullptr;
        engine::Log::Error("MapTileSprite: tile set " + std::to_string(set) + " has " +
                           std::to_string(list != nullptr ? list->Sprites().size() : 0) +
                           " sprites, none for tile numbers " + NumbersText(numbers) + "; " +
                           std::to_string(m_tileProblems.missingNumberTiles[set]) +
                           " tiles are not drawn");
    }
    // Cleared so that the next operation reports only its own tiles.
    m_tileProblems = TileProblems();
}

// Tries m_playerGridFunc first, and when that is set its answer is final, even if empty. Otherwise
// the player manager is asked, and with neither available there is no cell and so no exit.
std::optional<Grid> MapManager::FindPlayerGrid() const {
    if (m_playerGridFunc) {
        return m_playerGridFunc();
    }
    ObjectManagerBase* players = m_getManagerFunc ? m_getManagerFunc(ObjectType::PLAYER) : nullptr;
    if (players == nullptr) {
        return std::nullopt;
    }
    if (const auto* player = dynamic_cast<const BoardPlayer*>(players)) {
        if (!player->HasPlayer()) {
            return std::nullopt;
        }
        return player->PlayerGrid();
    }
    // Another kind of manager in the player's place: its first character, whose node hangs
    // under the manager's node like every character's.
    std::vector<CharaBase*> charas;
    players->GetNode().GetComponentsInChildren<CharaBase>(charas, true);
    for (const CharaBase* chara : charas) {
        // Characters about to be destroyed or without a Basic are passed over, so a leftover one
        // cannot trigger an exit.
        if (!chara->GetNode().IsDestroyPending() && chara->Basic()) {
            return chara->Basic()->Grid();
        }
    }
    return std::nullopt;
}

}  // namespace kw
