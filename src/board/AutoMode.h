#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "board/BoardCallbacks.h"
#include "board/GameCommonFunc.h"
#include "board/TurnEngine.h"
#include "engine/Task.h"

namespace engine {
class Component;
}  // namespace engine

namespace kw {

class BoardObjects;
class BoardScreen;

// The auto mode: while it is on, the board plays the player's turns by itself, one after the
// other, in one sequence: an attack with the first carried item that would hurt an enemy,
// otherwise a step along the path to the exit. Out of steps, or without an exit, the mode
// switches itself off and the player gets the controls back.
class AutoMode {
public:
    // Whether the mode is on, the game screen's toggle to call when it runs out, the path to the
    // exit (kept across maps until the mode is switched off) and the index of the next path cell,
    // which is also the number of steps left minus one.
    struct AutoModeData {
        bool m_isAuto = false;
        FinishCallback m_finish;
        std::optional<GameCommonFunc::AStarData> m_aStarData;
        int32_t m_aStarRootIndex = -1;
    };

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
    std::optional<int32_t> FindAutoAttackIndex() const;
    AutoTurn AutoStepTurn();
    void FinishAutoMode();

    engine::Component& m_host;
    BoardObjects& m_objects;
    BoardScreen& m_screen;
    TurnEngine& m_turn;
    AutoModeData m_data;
    // True while the sequence plays a turn: that turn's end is the sequence's to follow.
    bool m_isPlaying = false;
};

}  // namespace kw
