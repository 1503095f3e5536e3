#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "board/BoardCallbacks.h"
#include "data/GameServices.h"
#include "save/SaveData.h"

namespace engine {
class Node;
class Random;
class TemplateLibrary;
}  // namespace engine

namespace kw {

class Analytics;
class AppHost;
class BoardContent;
class BoardContext;
class BoardSound;
class BundleData;
class SpriteAnimData;
class EnemyManager;
class GameCommonFunc;
class GameCore;
class ItemManager;
class MapManager;
class MasterData;
class PlayerManager;

// The board of a run, wired as the game screen and the debug tools use it: the board cameras,
// the managers of every kind (map, player, minors, enemies, gimmicks, items) with their templates
// from the content, the effect pool and the turn engine, under one root node of the host's scene.
// Its context holds the given save, random generator and analytics, the content's master data,
// sprite animations and sound, and its GameCommonFunc; its GameCore reads them from there. While
// it lives the root's lookups of the master data and analytics (which the save model uses) are
// its own; when it goes, the ones installed before it are back (the game screen builds its board
// inside the running application, whose title screen and dialogs still reach the root's).
//
// The owner initialises the turn engine with its own handlers (Core().Initialize) and starts
// every map through StartMap, so that each map start applies the same rules.
class GameBoard {
public:
    // What a board is built from: the master data, the bundle (templates, textures, atlases), the
    // sprite animations and the board's sound, owned by whoever loaded them (a BoardContent or
    // the root services).
    struct Sources {
        MasterData& master;
        BundleData& bundle;
        SpriteAnimData& sprites;
        engine::TemplateLibrary& templates;
        BoardSound& sound;
    };

    // A new map's random seed comes from _clock (the local clock's milliseconds when empty: the
    // game; the simulator passes a seeded sequence so that its runs repeat).
    GameBoard(AppHost& _host, std::shared_ptr<BoardContent> _content, SaveData& _save,
              engine::Random& _random, Analytics& _analytics, std::function<int32_t()> _clock = {});
    // The same on sources that outlive the board.
    GameBoard(AppHost& _host, Sources _sources, SaveData& _save, engine::Random& _random,
              Analytics& _analytics, std::function<int32_t()> _clock = {});
    // Removes the board's nodes (running one frame so they go before the services), then the
    // services. With a deferred teardown (a board owned by a screen, torn down inside a frame)
    // no frame is run: the nodes go at the end of the frame, taking the board's GameCommonFunc
    // with them.
    ~GameBoard();
    void SetDeferredTeardown(bool _deferred) { m_deferredTeardown = _deferred; }
    GameBoard(const GameBoard&) = delete;
    GameBoard& operator=(const GameBoard&) = delete;

    // The start of the save's current map: a new run (a negative life cap, which a retirement
    // leaves) gets the default life first (ApplyNewRun), then the board is set up
    // (GameCore::Setup with _firstFinish and _secondFinish).
    void StartMap(FinishCallback _firstFinish, FinishCallback _secondFinish);

    // The new-run rule: a negative m_lifeMax becomes the common setting "DefaultPlayerLifeMax"
    // (30 when the setting is missing or not a positive integer), and m_life the same. A run
    // under way is left as it is.
    static void ApplyNewRun(SaveData::Parameter& _param, const MasterData& _master);

    engine::Node& Root() { return *m_root; }
    GameCore& Core() { return *m_core; }
    GameCommonFunc& Common() { return *m_common; }
    // The services the board reads (handed to its GameCore).
    const BoardContext& Context() const { return *m_context; }
    MapManager& Map() { return *m_map; }
    PlayerManager& Player() { return *m_player; }
    ItemManager& Items() { return *m_items; }
    EnemyManager& Enemies() { return *m_enemies; }
    const EnemyManager& Enemies() const { return *m_enemies; }
    MasterData& Master() { return m_sources.master; }
    SaveData& Save() { return m_save; }
    const SaveData& Save() const { return m_save; }

private:
    AppHost& m_host;
    // Keeps a loaded content alive while the board uses it; null on the root's services.
    std::shared_ptr<BoardContent> m_content;
    Sources m_sources;
    SaveData& m_save;
    GameServices::Installed m_previousServices;
    bool m_deferredTeardown = false;
    std::unique_ptr<GameCommonFunc> m_common;
    std::unique_ptr<BoardContext> m_context;
    engine::Node* m_root = nullptr;
    GameCore* m_core = nullptr;
    MapManager* m_map = nullptr;
    PlayerManager* m_player = nullptr;
    ItemManager* m_items = nullptr;
    EnemyManager* m_enemies = nullptr;
};

}  // namespace kw
