#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "behaviour/ActionBase.h"

namespace kw {

// The final boss: a wall across the top of the board that moves only sideways and strikes to
// its right or left. Hits first wear down its endurance without touching its life; the hit that
// breaks the endurance knocks it down for four of its actions, in which hits cost life, and it
// rises with a blow. Its fall leaves it on the board with 1 life and asks the board for the
// finishing effect and the closing scenario.
class ActionEnemyBoss07 final : public ActionBase {
public:
    // Phases in m_value.
    enum class ValueType : int32_t {
        WAIT = 0,
        MOVE = 1,
        DAMAGE_1 = 2,
        DAMAGE_2 = 3,
        DAMAGE_3 = 4,
        DAMAGE_4 = 5,
    };
    // Sprite animation numbers of this boss.
    enum class AnimType : int32_t {
        WAIT = 0,
        MOVE = 1,
        ATTACK_RIGHT = 2,
        ATTACK_LEFT = 3,
        DAMAGE = 4,
        DAMAGE_WAIT = 5,
        DAMAGE_END = 6,
        READY = 7,
        GO = 8,
        DED = 9,
    };

    // Only this enemy's fall ends the fight; under another id the boss falls like any enemy.
    static constexpr int32_t kBossEnemyId = 56;
    static constexpr int32_t kDefeatEffectId = 150;
    static constexpr int32_t kDefeatScenarioId = 90902;
    // The move waits this long after its animation starts, so the steps match the drawing.
    static constexpr float kMoveDelaySeconds = 0.2f;
    // Columns from which the sideways move may go either way; left of them it only goes right,
    // right of them only left.
    static constexpr int32_t kMiddleFirstColumn = 14;
    static constexpr int32_t kMiddleLastColumn = 16;
    static constexpr int32_t kMoveReach = 2;

    ActionEnemyBoss07() = default;

    engine::Task<> SetupCoroutine(FinishCallback _firstFinish,
                                  FinishCallback _secondFinish) override;
    engine::Task<> ActionCoroutine(std::optional<MoveParam> _moveParam,
                                   ActionFinishFunc _actionFinishEvent) override;
    engine::Task<> ReceiveCoroutine(ObjectActionData _objectActionData, UIAnimation _uiAnimation,
                                    ActionFinishFunc _actionFinishEvent) override;

    ValueType Phase() const { return static_cast<ValueType>(m_value); }
    int32_t Endurance() const { return m_endurance; }
    int32_t EnduranceMax() const { return m_enduranceMax; }
    // Set once at the fall; a fallen boss neither acts nor takes effects.
    bool IsDed() const { return m_isDed; }

private:
    void SetPhase(ValueType _phase) { m_value = static_cast<int32_t>(_phase); }
    bool IsDown() const;
    void Loop(AnimType _anim);
    // The armed strike to the side it faces, when it still reaches the target.
    engine::Task<> Strike();
    // The sideways step of up to two columns, away from the nearer edge of the middle.
    engine::Task<> MoveSideways(std::optional<MoveParam> _moveParam);
    // Shows _text with _animName through the owner's display and waits for its end.
    static engine::Task<> Display(UIAnimation _uiAnimation, std::string _text,
                                  std::string _animName);
    engine::Task<> KnockDown(UIAnimation _uiAnimation);

    int32_t m_endurance = 0;
    int32_t m_enduranceMax = 0;
    bool m_isDed = false;
};

}  // namespace kw
