#pragma once

#include <cstdint>
#include <optional>

#include "behaviour/ActionBase.h"

namespace kw {

// The caller: once it has noticed its target it jumps behind it every turn and fills the call
// gauge of the saved game a step at a time; a full gauge arms the call, which brings the
// current map's enemies down on the target's cell, plays the call scenario and empties the
// gauge. The gauge belongs to the save, so a new caller goes on from where the last one left.
class ActionEnemySpecial01 final : public ActionBase {
public:
    static constexpr int32_t kCallProgressMax = 10000;
    // Gauge parts "Gauge00".."Gauge09"; one part per thousandth of the full gauge.
    static constexpr int32_t kGaugeParts = 10;
    static constexpr int32_t kCallScenarioId = 10000;
    static constexpr int32_t kCallEffectId = 151;
    // Seconds between the two appearance animations.
    static constexpr float kAppearWaitSeconds = 2.0f;

    ActionEnemySpecial01() = default;

    engine::Task<> SetupCoroutine(FinishCallback _firstFinish,
                                  FinishCallback _secondFinish) override;
    engine::Task<> ActionCoroutine(std::optional<MoveParam> _moveParam,
                                   ActionFinishFunc _actionFinishEvent) override;
    engine::Task<> ReceiveCoroutine(ObjectActionData _objectActionData, UIAnimation _uiAnimation,
                                    ActionFinishFunc _actionFinishEvent) override;

    // Shows the saved gauge.
    void SetupGauge();
    // Shows gauge step _index: 10 (full) lights the first and the last part, any other step
    // only its own part.
    void SetupGauge(int32_t _index);

    int32_t AddCallProgressParam() const { return m_addCallProgressParam; }

private:
    // The call: the enemies on the target's cell, the scenario, the call animation, the effect.
    engine::Task<> Call(Grid _targetGrid);

    int32_t m_addCallProgressParam = 0;
};

}  // namespace kw
