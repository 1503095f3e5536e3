#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "board/BoardPlayer.h"
#include "board/ObjectManagerBase.h"
#include "engine/tasks/WeakRef.h"

namespace engine {
class TemplateLibrary;
}

namespace kw {

class PlayerBase;

// The manager of kind PLAYER: holds at most one player, places it on the start position of
// the map, runs its steps and attacks, hands it the requests that reach it, and at the end of
// the player's part of a turn fires the map's scenario triggers on the player's cell and counts
// the player's statuses down.
class PlayerManager final : public ObjectManagerBase, public BoardPlayer {
public:
    PlayerManager() = default;

    // Registers the widgets "PlayerManager" and "PlayerBase".
    static void RegisterWidgets(engine::TemplateLibrary& _library);

    // The player of this map, or null.
    PlayerBase* Player() const { return m_player.Get(); }
    // The player, whatever the index.
    CharaBase* CharaAt(int32_t _index) const override;

    void Setup() override;
    // A PLAYER_BASIC row places the player (id, column, row); any other row (the scenario
    // triggers) is kept for the end of each turn.
    void AddMapOption(const MapOptionRow& _data, FinishCallback _firstFinish,
                      FinishCallback _secondFinish) override;
    void AddBasic(int32_t _id, Grid _grid, int32_t _param, FinishCallback _firstFinish,
                  FinishCallback _secondFinish) override;
    // The player has no drop table: nothing is made, both callbacks run at once.
    void AddDrop(int32_t _id, Grid _grid, FinishCallback _firstFinish,
                 FinishCallback _secondFinish) override;
    // A step or a turn on the spot without attack indexes; otherwise one attack, bare-handed
    // for an empty list, else with the next item of the list.
    void Action(const MoveParam& _moveParam) override;
    void Receive(const ObjectActionData& _objectActionData) override;
    ObjectStatus GetObjectStatus(Grid _grid) override;

    // What the turn engine asks of the player (BoardPlayer); without a player the answers are
    // "none" and the animations end at once.
    bool HasPlayer() const override { return Player() != nullptr; }
    Grid PlayerGrid() const override;
    DirType PlayerDir() const override;
    bool GetIsEnableWalk(Grid _grid) override;
    // The item-bar slots of the coming attack, or nothing for a move; the engine calls it
    // before every player phase.
    void SetupAttackActionIndexes(std::optional<std::vector<int32_t>> _indexes) override;
    // Whether attack indexes remain, so the engine asks the player to act again.
    bool IsAddActionRequest() const override;
    bool IsReceive(const ObjectActionData& _objectActionData) const override;
    void SetupItemGetAnimation(int32_t _itemId, FinishCallback _callback) override;
    void PlayAnimationOnce(int32_t _animId, FinishCallback _callback) override;
    void PlayStandAnimation() override;

    DirType DirCache() const { return m_dirCache; }
    const std::vector<MapOptionRow>& OptionTableDataCache() const { return m_optionTableDataCache; }

protected:
    // The player's report: the end-of-turn step runs at the first report of a turn.
    void ActionFinish(std::vector<ObjectActionData> _objectActionDatas) override;

private:
    ActionFinishFunc ActionFinishFunction();
    // Scenario triggers on the player's cell and the status count-down.
    void TurnEnd();

    engine::WeakRef<PlayerBase> m_player;
    std::vector<ObjectActionData> m_objectActionDatas;
    DirType m_dirCache = DirType::DOWN;
    std::vector<MapOptionRow> m_optionTableDataCache;
    std::optional<std::vector<int32_t>> m_commandActionIndexes;
    int32_t m_nowCommandActionIndex = 0;
    // True until the first player phase: a reaction before any turn is no turn's end.
    bool m_isLastCommandActionFinish = true;
};

}  // namespace kw
