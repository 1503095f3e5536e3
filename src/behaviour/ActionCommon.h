#pragma once

#include <cstdint>
#include <optional>

#include "behaviour/ActionBase.h"

namespace kw {

// The ordinary opponent: wanders with its idle movement code while it has no target, notices
// the target within its notice distance (a reaction unless the distance is 99 or more), turns
// to it and chases it with its chase code, and attacks in two turns: a turn that finds the
// target inside one of its effects only turns to it (the attack is pending), the next turn
// strikes when the target is still inside the reach of that facing.
class ActionCommon final : public ActionBase {
public:
    // The enemy that stands on the board without ever acting.
    static constexpr int32_t kStillEnemyId = 80;

    ActionCommon() = default;

    engine::Task<> SetupCoroutine(FinishCallback _firstFinish,
                                  FinishCallback _secondFinish) override;
    engine::Task<> ActionCoroutine(std::optional<MoveParam> _moveParam,
                                   ActionFinishFunc _actionFinishEvent) override;
    engine::Task<> ReceiveCoroutine(ObjectActionData _objectActionData, UIAnimation _uiAnimation,
                                    ActionFinishFunc _actionFinishEvent) override;

private:
    // Faces _dir with its looping animation (restarted when another animation plays).
    void TurnTo(DirType _dir);
};

}  // namespace kw
