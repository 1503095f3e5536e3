/*
 * Runs a number from one value to another over time and reports it through a callback, then
 * signals the end. The public entry points both lead to one static coroutine, which leaves the
 * stepping to the engine's tween and supplies the function that turns a rate into a value. The
 * widget must stay alive and in a scene for the run to go on.
 */
#include "game/Progress.h"

#include <algorithm>
#include <utility>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/tasks/FrameLoop.h"
#include "engine/tasks/Invoke.h"
#include "engine/tasks/Tween.h"

namespace kw {

namespace {

// Frame times are sums of 1/60 or 1/30: within the slack the end is reached, so a 0.5 s run
// takes exactly 30 frames at 60 a second.
constexpr double kTimeSlack = 1e-6;

}  // namespace

engine::Task<> Progress::SetupCoroutine(float _before, float _after, float _time,
                                        std::optional<engine::Curve> _curve, UpdateCallback _update,
                                        Callback _callback) {
    // Run is static and gets a weak reference, so the suspended coroutine holds no raw pointer to
    // a widget that may be destroyed meanwhile.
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
    const auto inScene = [&_self] {
        const Progress* self = _self.Get();
        if (self == nullptr || self->GetScene() == nullptr) {
            engine::Log::Error("Progress: the widget is gone or outside a scene");
            return false;
        }
        return true;
    };
    // A run of no length needs no frame clock, so the scene is not looked up here and the loop
    // stays null. A longer run must pass this check before the next line follows the widget to its
    // scene.
    if (_time > kTimeSlack && !inScene()) {
        co_return;
    }
    const engine::FrameLoop* loop = _time > kTimeSlack ? &_self.Get()->GetScene()->Loop() : nullptr;
    // Checks the widget again at each step, since it can vanish or leave its scene between frames;
    // false tells the tween so.
    const auto apply = [&inScene, &_update, _before, _after](double _rate) {
        if (!inScene()) {
            return false;
        }
        const auto p = static_cast<float>(_rate);
        // From 10 to 4 at rate 0.25 this gives 10 - 0.25 * 6 = 8.5. A curve that leaves the range
        // 0 to 1 carries the value past the ends, as nothing clamps it here.
        engine::Invoke(_update, _before - p * (_before - _after));
        return true;
    };
    // Points into the coroutine's own parameter, which lives until the coroutine ends and so
    // outlasts the awaited tween.
    const engine::Curve* curve = _curve ? &*_curve : nullptr;
    // A tween that reports failure ends the run without the final callback, so callers cannot
    // count on that callback for cleanup.
    if (!co_await engine::Tween(loop, _time, apply, curve)) {
        co_return;
    }
    engine::Invoke(_callback);
}

void Progress::RegisterWidget(engine::TemplateLibrary& _library) {
    _library.RegisterComponent("Progress", [](engine::Node& _node, const engine::TemplateObject&) {
        _node.AddComponent<Progress>();
    });
}

}  // namespace kw
