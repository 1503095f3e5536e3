#include "game/Progress.h"

#include <algorithm>
#include <utility>

#include "engine/FrameLoop.h"
#include "engine/Invoke.h"
#include "engine/Log.h"
#include "engine/NextFrame.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/TemplateLibrary.h"

namespace kw {

namespace {

// Frame times are sums of 1/60 or 1/30: within the slack the end is reached, so a 0.5 s run
// takes exactly 30 frames at 60 a second.
constexpr double kTimeSlack = 1e-6;

}  // namespace

engine::Task<> Progress::SetupCoroutine(float _before, float _after, float _time,
                                        std::optional<engine::Curve> _curve, UpdateCallback _update,
                                        Callback _callback) {
    return Run(engine::WeakRef<Progress>(this), _before, _after, _time, std::move(_curve),
               std::move(_update), std::move(_callback));
}

engine::TaskHandle Progress::StartSetupCoroutine(float _before, float _after, float _time,
                                                 std::optional<engine::Curve> _curve,
                                                 UpdateCallback _update, Callback _callback) {
    return GetNode().StartTask(SetupCoroutine(_before, _after, _time, std::move(_curve),
                                              std::move(_update), std::move(_callback)));
}

engine::Task<> Progress::Run(engine::WeakRef<Progress> _self, float _before, float _after,
                             float _time, std::optional<engine::Curve> _curve,
                             UpdateCallback _update, Callback _callback) {
    double t = 0.0;
    while (t + kTimeSlack < _time) {
        Progress* self = _self.Get();
        const engine::Scene* scene = self != nullptr ? self->GetScene() : nullptr;
        if (scene == nullptr) {
            engine::Log::Error("Progress: the widget is gone or outside a scene");
            co_return;
        }
        t += scene->Loop().DeltaTime();
        if (t + kTimeSlack >= _time) {
            t = std::max(t, static_cast<double>(_time));
        }
        float p = std::min(static_cast<float>(t / _time), 1.0f);
        if (_curve) {
            p = _curve->Evaluate(p);
        }
        engine::Invoke(_update, _before - p * (_before - _after));
        co_await engine::NextFrame{};
    }
    engine::Invoke(_callback);
}

void Progress::RegisterWidget(engine::TemplateLibrary& _library) {
    _library.RegisterComponent("Progress", [](engine::Node& _node, const engine::TemplateObject&) {
        _node.AddComponent<Progress>();
    });
}

}  // namespace kw
