#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "board/CharaBase.h"
#include "data/GimmickData.h"
#include "engine/tasks/Task.h"
#include "engine/tasks/WeakRef.h"

namespace engine {
class TextLabel;
}

namespace kw {

class ActionBase;

// A fixture of the map: an exit, a flower, a thorn, firewood or a plain piece. Its id is its
// kind, and its state between turns is the animation its sprite plays: exits are open while
// animation 2 loops, thorns hurt while animation 0 loops and sleep while animation 2 loops.
// A summoned creature (ids 50 to 98) makes its entrance and takes its turns through a
// behaviour, like an enemy, but reacts to effects as a plain piece.
class GimmickBase final : public CharaBase {
public:
    enum class Type : int32_t {
        NEXTWARP = 1,
        FIXEDWARP01 = 2,
        FIXEDWARP02 = 3,
        FIXEDWARP03 = 4,
        FIXEDWARP04 = 5,
        FIXEDWARP05 = 6,
        FIXEDWARP06 = 7,
        FIXEDWARP07 = 8,
        CLOVER = 10,
        FLOWER = 11,
        DANDELION = 12,
        BEAUTIFUL_FLOWER = 13,
        STRANGE_FLOWER = 14,
        MYSTERIOUS_FLOWER = 15,
        DUMMY = 20,
        THORN = 30,
        THORN_POIZON = 31,
        FIREWOOD = 36,
        SUMMON = 50,
        SUMMON_MAX = 99,
    };

    // Animation numbers that carry the gimmick's state.
    static constexpr int kAppearAnimation = 0;
    static constexpr int kOpenAnimation = 2;
    static constexpr int kThornActiveAnimation = 0;
    static constexpr int kThornDormantAnimation = 2;
    static constexpr int kFlowerIdleAnimation = 1;
    static constexpr int kFlowerUseAnimation = 2;

    GimmickBase();
    ~GimmickBase() override;

    void Setup(FinishCallback _firstFinish, FinishCallback _secondFinish) override;
    // OPEN on its own cell when the row lets the player walk there, else CLOSE; NOT_EXIST
    // elsewhere.
    ObjectStatus GetObjectStatus(Grid _grid) override;
    void Action(const MoveParam& _moveParam) override;
    void Receive(const ObjectActionData& _objectActionData) override;

    // Whether an attack is pending for the manager's follow-up pass; only a summoned
    // creature's behaviour ever has one.
    bool GetIsContractAttack() const;

    // The behaviour of a summoned creature; null for every other gimmick.
    ActionBase* Behaviour() const { return m_action.get(); }
    // The gimmick's row; null before set-up or when the row is missing.
    const GimmickData::Table* MasterData() const { return m_masterData; }
    // The animation the sprite plays now (-1 without one): the gimmick's state.
    int AnimId() const;

    static bool IsNextWarp(int32_t _id) { return _id == static_cast<int32_t>(Type::NEXTWARP); }
    // Exits that take the map id from their effect row (2 to 7; 8 sets up like them).
    static bool IsFixedWarp(int32_t _id) {
        return _id >= static_cast<int32_t>(Type::FIXEDWARP01) &&
               _id <= static_cast<int32_t>(Type::FIXEDWARP06);
    }
    static bool IsFlower(int32_t _id) {
        return _id >= static_cast<int32_t>(Type::CLOVER) &&
               _id <= static_cast<int32_t>(Type::MYSTERIOUS_FLOWER);
    }
    static bool IsThorn(int32_t _id) {
        return _id == static_cast<int32_t>(Type::THORN) ||
               _id == static_cast<int32_t>(Type::THORN_POIZON);
    }
    // Summoned creatures that own a behaviour (50 to 98).
    static bool IsSummon(int32_t _id) {
        return _id >= static_cast<int32_t>(Type::SUMMON) &&
               _id < static_cast<int32_t>(Type::SUMMON_MAX);
    }

protected:
    Vector3 GetOffset() override;

private:
    engine::Task<> SetupCoroutine(FinishCallback _firstFinish, FinishCallback _secondFinish);
    engine::Task<> ActionCoroutine(MoveParam _moveParam);
    engine::Task<> ReceiveCoroutine(ObjectActionData _objectActionData);
    // The gimmick becomes gimmick _id on the same cell and makes its entrance again.
    engine::Task<> SetupTransform(int32_t _id);
    // A flower stepped on: its gift, shown with its animation.
    engine::Task<> FlowerAction();
    // Plays animation _id once and waits for its end.
    engine::Task<> PlayOnce(int _id);

    void PlayLoop(int _id);
    Grid PlayerGrid() const;
    std::vector<ObjectActionData> BuildActions() const;
    void Report();

    engine::WeakRef<engine::TextLabel> m_damageAnimText;
    std::vector<ObjectActionData> m_actions;
    const GimmickData::Table* m_masterData = nullptr;
    // Shared with the behaviour's running sequences, which keep it alive to their end.
    std::shared_ptr<ActionBase> m_action;
};

}  // namespace kw
