#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/CharaBase.h"
#include "data/EnemyData.h"
#include "engine/tasks/Task.h"
#include "engine/tasks/WeakRef.h"

namespace engine {
class TextLabel;
}

namespace kw {

class ActionBase;

// An enemy on the board: a row of the enemy table and the behaviour made from it, to which it
// forwards its entrance, its turns and every effect that reaches it. It marks itself for
// removal when its life runs out.
class EnemyBase final : public CharaBase {
public:
    // Sprite animations: the first of the eight by facing.
    enum class AnimType : int32_t { MOVE_8 = 0, ATTACK_8 = 8 };
    static constexpr int kEvolutionAnimation = 19;
    static constexpr int kDefeatedAnimation = 9;
    // The wall enemy: while it stands it closes every cell of the rows up to this one.
    static constexpr int32_t kWallEnemyId = 56;
    static constexpr int32_t kWallEnemyLastRow = 11;
    // The enemy that always faces right.
    static constexpr int32_t kRightFacingEnemyId = 80;
    // Seconds a damage number shows before the reaction goes on.
    static constexpr float kDamageDisplaySeconds = 0.5f;

    EnemyBase() = default;

    void Setup(FinishCallback _firstFinish, FinishCallback _secondFinish) override;
    ObjectStatus GetObjectStatus(Grid _grid) override;
    void Action(const MoveParam& _moveParam) override;
    void Receive(const ObjectActionData& _objectActionData) override;

    // An attack is pending: the enemy strikes in the follow-up pass.
    bool GetIsContractAttack() const;
    // The enemy's row; null before its set-up or when the table lacks its id.
    const EnemyData::Table* MasterData() const { return m_masterData; }
    // The behaviour; null before the set-up or when the row names none.
    ActionBase* Behaviour() const { return m_action.get(); }

    // The enemy turns into enemy _id on its cell: the evolution animation, then the whole set-up
    // again (new row, sprite and behaviour with full life) without finish callbacks.
    engine::Task<> SetupTransform(int32_t _id);

protected:
    Vector3 GetOffset() override;

private:
    engine::Task<> SetupCoroutine(FinishCallback _firstFinish, FinishCallback _secondFinish);
    engine::Task<> ActionTask(MoveParam _moveParam);
    engine::Task<> ReceiveCoroutine(ObjectActionData _objectActionData);
    engine::Task<> DamageDisplay(FinishCallback _callback);
    // Shows _text with overlay animation _animName; _callback comes 0.5 s later.
    void ShowDamage(const std::string& _text, const std::string& _animName,
                    FinishCallback _callback);
    void OnInfoButtonPressed();
    bool IsDefeatedWall() const;
    void RecordMemory() const;

    engine::WeakRef<engine::TextLabel> m_damageAnimText;
    const EnemyData::Table* m_masterData = nullptr;
    // Shared with the sequences that run it, so a behaviour replaced by a transformation lives
    // until they end.
    std::shared_ptr<ActionBase> m_action;
};

}  // namespace kw
