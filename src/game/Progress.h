#pragma once

#include <functional>
#include <optional>

#include "engine/base/Curve.h"
#include "engine/scene/Component.h"
#include "engine/tasks/Task.h"
#include "engine/tasks/TaskHandle.h"
#include "engine/tasks/WeakRef.h"

namespace engine {
class TemplateLibrary;
}

namespace kw {

// The value animator of gauges and fades: runs a value from one end to the other over a
// time, on the frame clock of its node's scene.
class Progress final : public engine::Component {
public:
    using UpdateCallback = std::function<void(float)>;
    using Callback = std::function<void()>;

    Progress() = default;

    // A step sequence. Each frame, while the clock t (from 0) was below _time at the start of
    // the frame: t grows by the frame time, p = min(t / _time, 1) goes through _curve (when
    // given) and _update gets _before - p * (_before - _after). In the first frame in which t
    // has reached _time, _callback runs and the sequence ends, with no update in that frame.
    // The first step happens at once, in the frame the sequence starts.
    engine::Task<> SetupCoroutine(float _before, float _after, float _time,
                                  std::optional<engine::Curve> _curve, UpdateCallback _update,
                                  Callback _callback);
    // The same, started on this widget's node (stopped when the node dies).
    engine::TaskHandle StartSetupCoroutine(float _before, float _after, float _time,
                                           std::optional<engine::Curve> _curve,
                                           UpdateCallback _update, Callback _callback);

    // Template widget "Progress" (no fields).
    static void RegisterWidget(engine::TemplateLibrary& _library);

private:
    static engine::Task<> Run(engine::WeakRef<Progress> _self, float _before, float _after,
                              float _time, std::optional<engine::Curve> _curve,
                              UpdateCallback _update, Callback _callback);
};

}  // namespace kw
