/*
 * Carries out one request that has reached the player, as a sequence the caller can wait on. Run
 * picks a handler by the request's value type; the handler changes the save data or the character,
 * starts the matching number, overlay or animation, and ends when the turn may go on. Damage
 * passes amounts above 0 to Hurt, while Push and Warp only find a destination and leave the move
 * to Knock. Nothing is reported from here: Drop just adds its requests to the player's m_actions.
 */
#include "actors/player/PlayerReaction.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "actors/player/PlayerBase.h"
#include "actors/player/PlayerLife.h"
#include "board/BoardContext.h"
#include "board/GameCommonFunc.h"
#include "board/PushWarp.h"
#include "engine/tasks/NextFrame.h"
#include "engine/tasks/Signal.h"
#include "engine/tasks/Until.h"
#include "engine/tasks/WeakRef.h"
#include "save/SaveData.h"
#include "spriteanim/SpriteAnimObject.h"

namespace kw {

namespace {

using ValueType = ActionEffectData::ValueType;
using AnimType = PlayerBase::AnimType;

}  // namespace

// This is not a coroutine, so its parameters are gone once it returns. The handlers therefore take
// the action by value, moved into their own frame, where it lasts across each co_await. A type
// that is not in the table gets Ignore, a task that ends without doing anything.
engine::Task<> PlayerReaction::Run(PlayerBase* _player, ObjectActionData _action) {
    using Handler = engine::Task<> (*)(PlayerBase*, ObjectActionData);
    struct Entry {
        ValueType type;
        Handler handler;
    };
    static constexpr Entry kHandlers[] = {
        {ValueType::DAMAGE, &Damage}, {ValueType::LIFE_MAX, &LifeMax}, {ValueType::PUSH, &Push},
        {ValueType::WARP, &Warp},     {ValueType::CHANGE, &Change},    {ValueType::DROP, &Drop},
    };
    for (const Entry& entry : kHandlers) {
        if (entry.type == _action.ActionValueType()) {
            // Handed on as it is: the reaction runs in the handler's own frame.
            return entry.handler(_player, std::move(_action));
        }
    }
    return Ignore();
}

engine::Task<> PlayerReaction::Ignore() {
    co_return;
}

engine::Task<> PlayerReaction::Damage(PlayerBase* _player, ObjectActionData _action) {
    const int32_t amount =
        _action.GetActionParam(_player->Context(), ObjectType::PLAYER, *_player->Basic(),
                               _player->Dir(), _player->GetAttribute());
    if (amount > 0) {
        co_await Hurt(_player, amount, _action.ActionGrid());
    } else if (amount < 0) {
        // A negative amount heals: -20 at 95 of 100 life shows "+20" while the life stops at 100.
        // The overlay is not waited for, so it does not hold up the turn.
        PlayerLife::Damage(_player->Context(), amount);
        _player->ShowNumber("+" + std::to_string(-amount));
        _player->PlayUI("ObjectHeal", {});
    } else {
        _player->ShowNumber("0");
        _player->PlayUI("ObjectNoDamage", {});
    }
}

engine::Task<> PlayerReaction::Hurt(PlayerBase* _player, int32_t _amount, Grid _actionGrid) {
    const Grid grid = _player->Basic()->Grid();
    // Life changes first, so IsDefeated below judges the life after the hit; a player kept at 1 by
    // SPRIRIT does not count as defeated.
    PlayerLife::Damage(_player->Context(), _amount);
    _player->ShowNumber("-" + std::to_string(_amount));
    // A defeat waits for the hit's overlay before the run is retired.
    const bool defeated = PlayerLife::IsDefeated(_player->Context());
    engine::Signal overlayShown;
    _player->PlayUI(_amount >= kHeavyDamage ? "ObjectWeakDamage" : "ObjectDamage",
                    defeated ? overlayShown.Setter() : FinishCallback{});
    // The player turns towards the cell the hit came from; an invalid cell or its own cell gives
    // no direction, so the facing stays. The turn comes before the flinch because the animation
    // number includes the facing: 24 for DAMAGE_8 plus a facing value of 2 gives 26.
    if (GameCommonFunc::IsEnableGrid(_actionGrid) && _actionGrid != grid) {
        _player->SetDir(GameCommonFunc::GetDir(grid, _actionGrid));
    }
    // A heavy hit holds up the turn for its flinch. A light one does not: the standing loop
    // comes back at the end of the flinch, and the report leaves a running flinch alone.
    const bool heavy = _amount >= kWaitDamage;
    engine::Signal flinched;
    if (heavy) {
        _player->PlayAnimationOnce(AnimType::DAMAGE_8, flinched.Setter());
    } else {
        const int flinch = _player->AnimId(AnimType::DAMAGE_8, true);
        _player->m_flinchAnimId = flinch;
        // A light flinch can outlast this reaction and even the player, hence the weak reference
        // in the callback.
        engine::WeakRef<PlayerBase> self(_player);
        _player->PlayAnimationOnce(AnimType::DAMAGE_8, [self, flinch] {
            PlayerBase* player = self.Get();
            SpriteAnimObject* ss = player != nullptr ? player->SS() : nullptr;
            // The standing loop returns only while this same flinch is still the current one-shot;
            // an animation begun in the meantime is left alone.
            if (ss != nullptr && ss->AnimId() == flinch && !ss->IsLoop()) {
                player->PlayFacingLoop();
            }
        });
    }
    // Only signals that were handed to a callback may be asked for, as any other would never be
    // set. A light hit that leaves life passes at once, a light fatal one waits for the overlay,
    // and a heavy fatal one waits for both.
    const auto settled = [defeated, heavy, overlayShown, flinched] {
        return (!defeated || overlayShown()) && (!heavy || flinched());
    };
    co_await engine::Until(settled);
}

engine::Task<> PlayerReaction::LifeMax(PlayerBase* _player, ObjectActionData _action) {
    const int32_t amount = _action.GetActionParam();
    if (amount == 0) {
        co_return;
    }
    const bool grows = amount > 0;
    // The new maximum is saved before any animation starts, so the overlay only shows a change
    // already made.
    const int32_t before = PlayerLife::ChangeLifeMax(_player->Context(), amount);
    _player->ShowNumber(std::to_string(before));
    engine::Signal shownIn;
    _player->PlayUI(grows ? "ObjectHealMaxIn" : "ObjectDamageMaxIn", shownIn.Setter());
    co_await engine::Until(shownIn);
    // The count goes to the saved maximum, not to before plus amount: 995 raised by 10 counts up
    // to 999.
    co_await CountLifeMax(_player, before, _player->Context().Save().Param().m_lifeMax);
    engine::Signal shownOut;
    _player->PlayUI(grows ? "ObjectHealMaxOut" : "ObjectDamageMaxOut", shownOut.Setter());
    co_await engine::Until(shownOut);
}

engine::Task<> PlayerReaction::CountLifeMax(PlayerBase* _player, int32_t _from, int32_t _to) {
    const int32_t step = _to > _from ? 1 : -1;
    // From 20 to 17 this shows 19, 18 and 17, one per frame. Equal ends, as when the maximum
    // already stood at its limit, skip the loop.
    for (int32_t shown = _from; shown != _to;) {
        co_await engine::NextFrame{};
        shown += step;
        _player->ShowNumber(std::to_string(shown));
    }
}

// The push leads away from the action's cell: GetDir goes from that cell to the player's, the
// other way round from Hurt. A distance of 0 or less, or no destination, ends the reaction without
// a move.
engine::Task<> PlayerReaction::Push(PlayerBase* _player, ObjectActionData _action) {
    const Grid grid = _player->Basic()->Grid();
    const int32_t distance =
        _action.GetActionParam(_player->Context(), ObjectType::PLAYER, *_player->Basic(),
                               _player->Dir(), _player->GetAttribute());
    if (distance <= 0) {
        co_return;
    }
    // Pushed from its own cell, the player goes backwards.
    const DirType dir = _action.ActionGrid() == grid
                            ? GameCommonFunc::GetReverseDir(_player->Dir())
                            : GameCommonFunc::GetDir(_action.ActionGrid(), grid);
    const PushWarp::LandTest canLand = [_player](Grid _grid) {
        return _player->GetIsEnableWalk(_grid);
    };
    const std::optional<Grid> destination = PushWarp::PushDestination(grid, dir, distance, canLand);
    if (destination.has_value()) {
        co_await Knock(_player, *destination);
    }
}

engine::Task<> PlayerReaction::Warp(PlayerBase* _player, ObjectActionData /*_action*/) {
    const PushWarp::LandTest canLand = [_player](Grid _grid) {
        return _player->GetIsEnableWalk(_grid);
    };
    const std::optional<Grid> destination =
        PushWarp::WarpDestination(_player->Context().Random(), PushWarp::kWarpTries, canLand);
    // Without a destination the player stays on its cell and the reaction ends at once.
    if (destination.has_value()) {
        co_await Knock(_player, *destination);
    }
}

engine::Task<> PlayerReaction::Knock(PlayerBase* _player, Grid _destination) {
    if (_destination == _player->Basic()->Grid()) {
        co_return;
    }
    // The move is built from the facing the player has, not from the direction to _destination.
    // Its callback can stay empty because the co_await already waits for the end.
    const GameCommonFunc::MoveParam move = PushWarp::Move(_player->Dir());
    co_await _player->MoveCoroutine(_destination, move.GetSpeedValue(), move.Curve(), {});
}

engine::Task<> PlayerReaction::Change(PlayerBase* _player, ObjectActionData _action) {
    co_await _player->SetupTransform(_action.GetActionParam());
}

engine::Task<> PlayerReaction::Drop(PlayerBase* _player, ObjectActionData /*_action*/) {
    engine::Signal hurt;
    _player->PlayAnimationOnce(AnimType::DAMAGE_8, hurt.Setter());
    co_await engine::Until(hurt);
    // Every carried item falls on the player's cell; the boxed ones stay.
    const auto cells = std::make_shared<const ObjectActionData::GridList>(
        ObjectActionData::GridList{_player->Basic()->Grid()});
    SaveData::Parameter& param = _player->Context().Save().Param();
    // The loop walks a copy because RemoveUserItem changes the saved list on the way.
    const std::vector<SaveData::Parameter::Item> items = param.m_userItems;
    for (const SaveData::Parameter::Item& item : items) {
        if (item.m_boxIndex != -1) {
            continue;
        }
        // The request carries the item's m_itemId and m_param, while the removal goes by m_id, the
        // key of this one entry. All the requests share the single cell list made above.
        _player->m_actions.push_back(
            ObjectActionData::Create(ValueType::CREATE_ITEM, item.m_itemId, cells, item.m_param));
        param.RemoveUserItem(item.m_id);
    }
}

}  // namespace kw
