#pragma once

#include <cstdint>
#include <optional>

#include "behaviour/ActionBase.h"

namespace kw {

// What bosses 1 to 6 have in common: the entrance without a pause, turning only to a new
// direction, strikes without a sound of their own, and the defeat that asks the board for the
// finishing effect and the scenario after the fight. The defeat only counts for the boss's own
// enemy id; under any other id the boss falls like an ordinary enemy.
class ActionEnemyBoss : public ActionBase {
public:
    // Wind-up loops of the bosses that have one: 19 + facing.
    static constexpr int kWindUpAnimation = 19;
    // What a fallen boss asks the board for.
    static constexpr int32_t kDefeatEffectId = 150;
    static constexpr int32_t kDefeatScenarioId = 30902;
    // The last column and row of the board: leaps and dashes never leave it.
    static constexpr int32_t kLastCell = 31;

    // The enemy id whose defeat ends the fight.
    int32_t BossId() const { return m_bossId; }
    // Set once at the defeat; a fallen boss neither acts nor takes effects.
    bool IsDed() const { return m_isDed; }
    // The boss's phase or counter (each boss reads it its own way).
    int32_t Value() const { return m_value; }

    engine::Task<> SetupCoroutine(FinishCallback _firstFinish, FinishCallback _secondFinish) final;
    engine::Task<> ActionCoroutine(std::optional<MoveParam> _moveParam,
                                   ActionFinishFunc _actionFinishEvent) final;
    engine::Task<> ReceiveCoroutine(ObjectActionData _objectActionData, UIAnimation _uiAnimation,
                                    ActionFinishFunc _actionFinishEvent) final;

    // A dash or leap destination kept on the board: clamped to its columns and rows, and
    // when the clamp lands on the target's own cell (a target at the edge), the boss stays.
    Grid KeepOnBoard(Grid _destination, Grid _targetGrid) const;

protected:
    explicit ActionEnemyBoss(int32_t _bossId) : m_bossId(_bossId) {}

    // One turn of a boss still standing, with m_actions cleared; ends with exactly one call
    // of _actionFinishEvent.
    virtual engine::Task<> BossAction(std::optional<MoveParam> _moveParam,
                                      ActionFinishFunc _actionFinishEvent) = 0;
    // A damaging hit that reached the boss and did not finish it. Bosses that answer hits drop
    // their armed attack here and change their phase; the others keep both.
    virtual void OnHit() {}

    // Faces _dir with its looping animation, only when _dir is new.
    void TurnTo(DirType _dir);
    // Faces _dir with the wind-up loop, only when _dir is new.
    void WindUpTo(DirType _dir);
    // The player becomes the target, faced at once.
    void TakePlayerAsTarget();
    // The target's cell, or none when there is no target (or it has left the board).
    std::optional<Grid> TargetGrid() const;
    // The strike sequence with the requests in m_actions, then the report with them.
    engine::Task<> StrikeAndFinish(ActionFinishFunc _actionFinishEvent);

private:
    int32_t m_bossId;
    bool m_isDed = false;
};

}  // namespace kw
