/*
 * Animates a life bar from the values it was last given to new ones and colours it by the share of
 * life left. Setup drives the moving change through the inherited Move, while SetupSubGauge sets
 * two bars at once to preview a cost. Both derive the frame width from the maximum, and the
 * remembered values decide whether and from where Setup animates.
 */
#include "game/LifeGauge.h"

#include <utility>

#include "engine/scene/Node.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/scene/TemplateObject.h"
#include "engine/tasks/Invoke.h"
#include "game/WidgetLink.h"

namespace kw {

void LifeGauge::Setup(int _value, int _valueMax, Callback _callback) {
    // The remembered pair starts at 0 and 0, so a first call with 0 of 0 just runs the callback.
    // SetupSubGauge leaves the pair alone, so a preview does not count as a change here.
    if (_value == m_beforeLife && _valueMax == m_beforeLifeMax) {
        engine::Invoke(_callback);
        return;
    }
    // One point is one unit wide: a maximum of 100 with an offset of 8 gives a frame of 108.
    const int frame = _valueMax + m_frameWidthSizeOffset;
    if (Gauge* sub = m_subLifeGauge.Get()) {
        sub->Setup(static_cast<float>(frame), 0.0f, static_cast<float>(_valueMax));
    }
    // The old pair is copied before it is overwritten because Move needs it as the start. As the
    // new pair is stored before the animation ends, a call made midway starts from the earlier
    // target.
    const int before = m_beforeLife;
    const int beforeMax = m_beforeLifeMax;
    m_beforeLife = _value;
    m_beforeLifeMax = _valueMax;
    // The callbacks can outlive the gauge, so they hold it weakly; the caller's callback still
    // runs in the final step when the gauge is gone.
    engine::WeakRef<LifeGauge> self(this);
    // The colour follows the new values, not the animated ones.
    auto update = [self, _value, _valueMax](int, int) {
        if (LifeGauge* gauge = self.Get()) {
            gauge->SetupGaugeValueColor(_value, _valueMax);
        }
    };
    auto done = [self, _value, _valueMax, callback = std::move(_callback)] {
        if (LifeGauge* gauge = self.Get()) {
            gauge->SetupGaugeValueColor(_value, _valueMax);
        }
        engine::Invoke(callback);
    };
    Move(m_moveTime, beforeMax + m_frameWidthSizeOffset, before, beforeMax, frame, _value,
         _valueMax, std::move(update), std::move(done));
}

// For 80 life, 60 after the cost and a maximum of 100, the main bar stands at 60 and the sub bar
// at 80, so the 20 between them is the cost.
void LifeGauge::SetupSubGauge(int _value, int _subValue, int _valueMax) {
    const float frame = static_cast<float>(_valueMax + m_frameWidthSizeOffset);
    if (Gauge* sub = m_subLifeGauge.Get()) {
        sub->Setup(frame, static_cast<float>(_value), static_cast<float>(_valueMax));
    }
    Gauge::Setup(frame, static_cast<float>(_subValue), static_cast<float>(_valueMax));
}

void LifeGauge::SetupGaugeValueColor(int _value, int _valueMax) {
    const float fraction =
        _valueMax > 0 ? static_cast<float>(_value) / static_cast<float>(_valueMax) : 0.0f;
    const engine::Color color = m_gaugeColor.Evaluate(fraction);
    SetGaugeValueColor(color);
    if (engine::Image* icon = m_lifeIconImage.Get()) {
        icon->SetColor(color);
    }
}

void LifeGauge::SetLifeIconImage(engine::Image* _image) {
    m_lifeIconImage = _image != nullptr ? engine::WeakRef<engine::Image>(_image)
                                        : engine::WeakRef<engine::Image>();
}

void LifeGauge::SetSubLifeGauge(Gauge* _gauge) {
    m_subLifeGauge = _gauge != nullptr ? engine::WeakRef<Gauge>(_gauge) : engine::WeakRef<Gauge>();
}

void LifeGauge::RegisterWidget(engine::TemplateLibrary& _library) {
    _library.RegisterComponent("LifeGauge", [](engine::Node& _node,
                                               const engine::TemplateObject& _o) {
        auto& gauge = _node.AddComponent<LifeGauge>();
        ReadFields(gauge, _o);
        // The current value is the fallback, so a template without this field keeps the 0.5
        // seconds of the member.
        gauge.SetMoveTime(_o.Float("moveTime", gauge.MoveTime()));
        if (_o.Has("gaugeColor")) {
            ColorGradient gradient;
            std::string error;
            if (!ColorGradient::Parse(_o.Strings("gaugeColor"), gradient, &error)) {
                _o.Fail("gaugeColor", error);
            }
            gauge.SetGaugeColor(std::move(gradient));
        }
        gauge.SetFrameWidthSizeOffset(_o.Int("frameWidthSizeOffset", 0));
        LinkComponent<engine::Image>(_o, "lifeIcon", gauge, &LifeGauge::SetLifeIconImage, false,
                                     "Image");
        LinkComponent<Gauge>(_o, "subGauge", gauge, &LifeGauge::SetSubLifeGauge, false, "Gauge");
    });
}

}  // namespace kw
