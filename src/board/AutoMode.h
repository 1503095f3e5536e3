#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "board/BoardCallbacks.h"
#include "board/GameCommonFunc.h"
#include "board/TurnEngine.h"
#include "engine/tasks/Task.h"

namespace engine {
class Component;
}  // namespace engine

namespace kw {

class BoardObjects;
class BoardScreen;

// The auto mode: while it is on, the board plays the player's turns by itself, one after the
// other, in one sequence: an attack with the first carried item that would hurt an enemy,
// otherwise a step to the next cell of the path to the exit. Out of steps, without an exit or
// without a way, the mode switches itself off, says why, and the player gets the controls back.
class AutoMode {
public:
    // Why the mode switched itself off; NONE while it runs or after the player switched it off.
    enum class StopReason { NONE, BUDGET, NO_EXIT, NO_WAY, ENEMY_BLOCKS, LOW_LIFE };

    // Whether the mode is on, the game screen's toggle to call when it runs out, the path to the
    // exit of this map, the index of the next path cell (-1: walked to its end), the cell the
    // player stands on while the path is followed, the steps left and why the mode last stopped.
    struct AutoModeData {
        bool m_isAuto = false;
        FinishCallback m_finish;
        std::optional<GameCommonFunc::AStarData> m_aStarData;
        int32_t m_aStarRootIndex = -1;
        Grid m_exitGrid = Grid::None;
        Grid m_pathGrid = Grid::None;
        int32_t m_stepBudget = 0;
        // The cells searched from on this map: a search from one of them again keeps the steps
        // left, so a way that stays blocked, or a push back and forth, cannot walk for ever.
        std::vector<Grid> m_searchGrids;
        StopReason m_stopReason = StopReason::NONE;
    };

    // The line the game screen shows and the sandbox prints when the mode stops by itself.
    static const char* StopReasonText(StopReason _reason);
    // One word for reports ("budget-out", "no-exit", ...); "none" for NONE.
    static const char* StopReasonName(StopReason _reason);

    // Gimmick id of the map exit the auto mode walks to.
    static constexpr int32_t kAutoModeGoalGimmickId = 1;
    // Automatic turns that end within the call that started them follow each other inside that
    // call; after this many in a row the next one waits for the next frame, so a board where
    // nothing takes time still lets the frames go on.
    static constexpr int32_t kAutoTurnsPerCall = 8;

    AutoMode(engine::Component& _host, BoardObjects& _objects, BoardScreen& _screen,
             TurnEngine& _turn);

    // The mode off, no path; _finish is the game screen's toggle.
    void Initialize(FinishCallback _finish);
    const AutoModeData& Data() const { return m_data; }

    // On: the next decision is taken at once, or at the end of the running turn. Off: the path is
    // forgotten.
    void SetupAutoMode(bool _isAuto);
    // Starts the automatic turns now.
    void SetupAutoAction();
    // A new map: the old path means nothing there; the mode itself stays as it is.
    void ForgetPath();
    // A turn ended normally: the controls come back, or the automatic turns go on.
    void OnTurnFinish();

private:
    struct AutoTurn {
        TurnEngine::TurnType type = TurnEngine::TurnType::STEP;
        std::vector<int32_t> attackIndexes;
    };

    engine::Task<> AutoActionCoroutine(bool _isDeferred);
    // One automatic decision: the turn to play, or nothing when the mode ended.
    std::optional<AutoTurn> Decide();
    // The bar position of the item to attack with; *_isLowLife when an enemy is in reach of an
    // item that would hurt it but every such item costs the last life.
    std::optional<int32_t> FindAutoAttackIndex(bool* _isLowLife) const;
    // Searches from the player's cell; false when the mode stopped for want of a way.
    bool SearchPath(Grid _exit);
    bool IsNextStepOpen() const;
    AutoTurn AutoStepTurn();
    void FinishAutoMode(StopReason _reason);

    engine::Component& m_host;
    BoardObjects& m_objects;
    BoardScreen& m_screen;
    TurnEngine& m_turn;
    AutoModeData m_data;
    // True while the sequence plays a turn: that turn's end is the sequence's to follow.
    bool m_isPlaying = false;
};

}  // namespace kw
