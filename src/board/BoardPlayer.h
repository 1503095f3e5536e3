#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "board/AddActionRequestSource.h"
#include "board/BoardCallbacks.h"
#include "board/ObjectActionData.h"
#include "data/BoardTypes.h"
#include "data/Grid.h"

namespace kw {

// What the turn engine needs of the player's manager beyond the common manager interface: the
// player's cell and facing, the walk test, the attack indexes of a turn, the reach test and the few
// animations the engine plays on the player itself (picking up, eating, retiring). The player's
// manager implements it next to ObjectManagerBase; the engine finds it on the manager at the PLAYER
// index.
class BoardPlayer : public AddActionRequestSource {
public:
    // Animations the engine plays on the player's sprite.
    static constexpr int32_t kAnimDed = 32;
    static constexpr int32_t kAnimItemEat = 36;

    // Whether the map has a player at all.
    virtual bool HasPlayer() const = 0;
    // The player's cell; the no-cell marker without a player.
    virtual Grid PlayerGrid() const = 0;
    // The player's facing; DOWN without a player.
    virtual DirType PlayerDir() const = 0;
    // Whether the player may step onto _grid.
    virtual bool GetIsEnableWalk(Grid _grid) = 0;
    // The item-bar positions of the coming player phase: none for a step or a turn in place, an
    // empty list for a bare-handed attack.
    virtual void SetupAttackActionIndexes(std::optional<std::vector<int32_t>> _indexes) = 0;
    // Whether the request reaches the player where it stands, with its current attributes.
    virtual bool IsReceive(const ObjectActionData& _objectActionData) const = 0;
    // Shows the player taking item _itemId; _callback when the animation has ended.
    virtual void SetupItemGetAnimation(int32_t _itemId, FinishCallback _callback) = 0;
    // Plays animation _animId of the player's sprite once; _callback at its end.
    virtual void PlayAnimationOnce(int32_t _animId, FinishCallback _callback) = 0;
    // Loops the standing animation of the player's facing again.
    virtual void PlayStandAnimation() = 0;

protected:
    BoardPlayer() = default;
    BoardPlayer(const BoardPlayer&) = default;
    BoardPlayer& operator=(const BoardPlayer&) = default;
};

}  // namespace kw
