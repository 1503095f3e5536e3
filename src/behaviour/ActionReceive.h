#pragma once

#include <cstdint>
#include <vector>

#include "behaviour/ActionBase.h"
#include "board/ObjectActionData.h"
#include "data/Grid.h"
#include "engine/tasks/Task.h"

namespace kw {

class BoardContext;
class BoardEnemies;

// The reaction every behaviour shares when an effect reaches its object: one handler per
// effect kind (damage and healing, death, push, warp, evolution, change of form), each a step
// sequence of its own, then the defeat with its drops once the life has run out. The handlers
// work on the behaviour as its own part; the behaviour's ReceiveCoroutine runs them through
// CommonReceiveCoroutine.
class ActionReceive {
public:
    using UIAnimation = ActionBase::UIAnimation;

    // A CHANGE turns an enemy into one of the enemies kChangeIdMin to kChangeIdEnd - 1.
    static constexpr int32_t kChangeIdMin = 1;
    static constexpr int32_t kChangeIdEnd = 9;

    // The reaction of _behaviour's object to _objectActionData; nothing when the effect does not
    // reach it. At a defeat the drop requests go to the behaviour's m_actions.
    static engine::Task<> Run(ActionBase* _behaviour, ObjectActionData _objectActionData,
                              UIAnimation _uiAnimation);

private:
    // One effect as a handler takes it.
    struct Effect {
        ActionBase* behaviour = nullptr;
        ObjectActionData data;
        UIAnimation uiAnimation;
    };

    static engine::Task<> Damage(Effect _effect);
    static engine::Task<> Death(Effect _effect);
    static engine::Task<> Push(Effect _effect);
    static engine::Task<> Warp(Effect _effect);
    static engine::Task<> Evolution(Effect _effect);
    static engine::Task<> Change(Effect _effect);

    // The drops of a defeat on _grid, then the defeat animation.
    static engine::Task<> Defeat(ActionBase* _behaviour, Grid _grid);
    // The creation requests of the item and gimmick drops of a defeat on _grid.
    static std::vector<ObjectActionData> DefeatDrops(const ActionBase& _behaviour, Grid _grid);
    // The extra gimmick draws of a defeat: the parameter of the player's GREENING status, -1
    // without one.
    static int32_t GreeningAddCount(const BoardContext& _context);
    // The enemy manager as the behaviours see it, or null.
    static BoardEnemies* Enemies(const ActionBase& _behaviour);
};

}  // namespace kw
