#pragma once

#include <cstdint>

#include "board/ObjectActionData.h"
#include "data/Grid.h"
#include "engine/tasks/Task.h"

namespace kw {

class PlayerBase;

// How the player's character takes each kind of effect that reaches it: one handler per kind
// (damage and healing, maximum life, push, warp, change of form, dropping the items), each a
// step sequence of its own. The character runs one reaction at a time and owns the sequence,
// so the handlers reach into it as its own part; the defeat check and the report stay with
// the character.
class PlayerReaction {
public:
    // Damage from which the character waits for its hit animation, and from which the number
    // shows as a heavy hit.
    static constexpr int32_t kWaitDamage = 5;
    static constexpr int32_t kHeavyDamage = 50;

    // The handler of _action's kind; a kind the player does not react to ends at once.
    static engine::Task<> Run(PlayerBase* _player, ObjectActionData _action);

private:
    static engine::Task<> Damage(PlayerBase* _player, ObjectActionData _action);
    static engine::Task<> LifeMax(PlayerBase* _player, ObjectActionData _action);
    static engine::Task<> Push(PlayerBase* _player, ObjectActionData _action);
    static engine::Task<> Warp(PlayerBase* _player, ObjectActionData _action);
    static engine::Task<> Change(PlayerBase* _player, ObjectActionData _action);
    static engine::Task<> Drop(PlayerBase* _player, ObjectActionData _action);
    // The reaction to a kind the player does not react to: it ends at once.
    static engine::Task<> Ignore();

    // A hit of _amount (more than 0) from the object on _actionGrid.
    static engine::Task<> Hurt(PlayerBase* _player, int32_t _amount, Grid _actionGrid);
    // Counts the shown maximum life from _from to _to, one a frame.
    static engine::Task<> CountLifeMax(PlayerBase* _player, int32_t _from, int32_t _to);
    // The fast move of a push or a warp to _destination (nothing when it is the own cell).
    static engine::Task<> Knock(PlayerBase* _player, Grid _destination);
};

}  // namespace kw
