#pragma once

#include <functional>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Curve.h"
#include "engine/scene/Component.h"
#include "engine/tasks/Task.h"
#include "engine/tasks/TaskHandle.h"
#include "engine/tasks/WeakRef.h"

namespace engine {

// A full-screen wipe between two pictures through a rule texture. The
// transitions move the wipe position over the transition time along the curve;
// the renderer reads the material values ("_Range", "_MaskTex", "_Color") from
// here.
class TransitionEffect final : public Component {
public:
    using Callback = std::function<void()>;

    struct Material {
        float range = 0.0f;                   // "_Range"
        std::string maskTexture;              // "_MaskTex"
        Color color{1.0f, 1.0f, 1.0f, 1.0f};  // "_Color"
    };

    TransitionEffect();

    const std::string& RuleTexture() const noexcept { return m_ruleTexture; }
    float Range() const noexcept { return m_range; }
    double TransitionTime() const noexcept { return m_transitionTime; }
    void SetTransitionTime(double _seconds) noexcept { m_transitionTime = _seconds; }
    const Curve& TransitionCurve() const noexcept { return m_transitionCurve; }
    void SetTransitionCurve(Curve _curve) { m_transitionCurve = std::move(_curve); }
    const Color& GetColor() const noexcept { return m_color; }
    void SetColor(const Color& _color) noexcept { m_color = _color; }
    const Material& GetMaterial() const noexcept { return m_material; }

    // Over the transition time, each frame: t grows by the frame time and the
    // wipe position becomes the curve at 1 - min(t, T) / T (In) or min(t, T) / T
    // (Out); once t has reached T the callback runs. The first step happens at
    // once, in the frame the task starts.
    Task<> TransitionIn(Callback _callback);
    Task<> TransitionOut(Callback _callback);
    // The same, started on the effect's own node.
    TaskHandle StartTransitionIn(Callback _callback);
    TaskHandle StartTransitionOut(Callback _callback);

    // Writes the wipe position to the material ("_Range") and keeps it as the
    // range.
    void SetupMaterialRange(float _range);
    // Keeps the rule texture, writes it to "_MaskTex" and copies the colour to
    // "_Color".
    void SetupMaterialTexture(std::string _texture);

private:
    static Task<> Run(WeakRef<TransitionEffect> _self, bool _in, Callback _callback);

    std::string m_ruleTexture;
    float m_range = 0.0f;
    double m_transitionTime = 1.0;
    Curve m_transitionCurve = Curve::Linear();
    Color m_color{1.0f, 1.0f, 1.0f, 1.0f};
    Material m_material;
};

}  // namespace engine
