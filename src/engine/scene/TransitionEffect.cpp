/*
 * Drives a wipe by writing a position into the material once per frame over a set time, then
 * calling back. Both directions share one coroutine, which holds the component through a weak
 * reference and ends quietly when it is gone. Leaving early, for that or for want of a scene,
 * skips the callback.
 */
#include "engine/scene/TransitionEffect.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/FrameLoop.h"
#include "engine/tasks/Invoke.h"
#include "engine/tasks/NextFrame.h"

namespace engine {

namespace {

constexpr double kTimeSlack = 1e-6;

}  // namespace

TransitionEffect::TransitionEffect() = default;

Task<> TransitionEffect::TransitionIn(Callback _callback) {
    return Run(WeakRef<TransitionEffect>(this), true, std::move(_callback));
}

Task<> TransitionEffect::TransitionOut(Callback _callback) {
    return Run(WeakRef<TransitionEffect>(this), false, std::move(_callback));
}

TaskHandle TransitionEffect::StartTransitionIn(Callback _callback) {
    return GetNode().StartTask(TransitionIn(std::move(_callback)));
}

TaskHandle TransitionEffect::StartTransitionOut(Callback _callback) {
    return GetNode().StartTask(TransitionOut(std::move(_callback)));
}

Task<> TransitionEffect::Run(WeakRef<TransitionEffect> _self, bool _in, Callback _callback) {
    double elapsed = 0.0;
    while (true) {
        // Resolved anew after each wait, since the component may be destroyed meanwhile. Time and
        // curve are read again too, so changing them affects a running transition.
        TransitionEffect* self = _self.Get();
        if (self == nullptr) {
            co_return;
        }
        const Scene* scene = self->GetScene();
        if (scene == nullptr) {
            Log::Error("TransitionEffect: \"" + self->GetNode().Name() + "\" is not in a scene");
            co_return;
        }
        elapsed += scene->Loop().DeltaTime();
        const double total = self->m_transitionTime;
        // Frame times are sums of 1/60 or 1/30: within the slack the end is reached.
        if (elapsed + kTimeSlack >= total) {
            elapsed = std::max(elapsed, total);
        }
        // A total of 0 skips the division and ends in the first step. With total 2.0 and elapsed
        // 0.5, Out samples the curve at 0.25 and In at 0.75.
        const double fraction = total > 0.0 ? std::min(elapsed, total) / total : 1.0;
        const double at = _in ? 1.0 - fraction : fraction;
        self->SetupMaterialRange(self->m_transitionCurve.Evaluate(static_cast<float>(at)));
        if (elapsed >= total) {
            break;
        }
        co_await NextFrame{};
    }
    Invoke(_callback);
}

void TransitionEffect::SetupMaterialRange(float _range) {
    m_range = _range;
    m_material.range = _range;
}

void TransitionEffect::SetupMaterialTexture(std::string _texture) {
    m_ruleTexture = _texture;
    m_material.maskTexture = std::move(_texture);
    // A colour set later reaches the material at the next call of this method.
    m_material.color = m_color;
}

}  // namespace engine
