#pragma once

#include <functional>

#include "engine/render/Image.h"
#include "engine/tasks/WeakRef.h"
#include "game/ColorGradient.h"
#include "game/GaugeController.h"

namespace kw {

// The player's life gauge: one life point is one unit of width, the frame is the maximum
// plus an offset, the bar (and the life icon) take the colour of the gradient at life over
// maximum, and a sub gauge behind the main one previews a cost. It remembers the life it
// showed last, so a change animates from there.
class LifeGauge final : public GaugeController {
public:
    using Callback = std::function<void()>;

    LifeGauge() = default;

    // When life or maximum differ from the last shown: empties the sub gauge, moves the main
    // gauge from the last shown values to these over the move time (coloured by the gradient
    // at _value / _valueMax each frame and at the end), remembers them at once and calls
    // _callback at the end. When nothing changed, calls _callback at once.
    void Setup(int _value, int _valueMax, Callback _callback);
    // The sub gauge shows _value and the main gauge _subValue.
    void SetupSubGauge(int _value, int _subValue, int _valueMax);
    void SetupGaugeValueColor(int _value, int _valueMax);

    float MoveTime() const noexcept { return m_moveTime; }
    void SetMoveTime(float _seconds) noexcept { m_moveTime = _seconds; }
    const ColorGradient& GaugeColor() const noexcept { return m_gaugeColor; }
    void SetGaugeColor(ColorGradient _gradient) { m_gaugeColor = std::move(_gradient); }
    void SetLifeIconImage(engine::Image* _image);
    Gauge* SubLifeGauge() const noexcept { return m_subLifeGauge.Get(); }
    void SetSubLifeGauge(Gauge* _gauge);
    int FrameWidthSizeOffset() const noexcept { return m_frameWidthSizeOffset; }
    void SetFrameWidthSizeOffset(int _offset) noexcept { m_frameWidthSizeOffset = _offset; }
    int BeforeLife() const noexcept { return m_beforeLife; }
    int BeforeLifeMax() const noexcept { return m_beforeLifeMax; }

    // Template widget "LifeGauge": the fields of "Gauge" and "moveTime" (seconds),
    // "gaugeColor" (colour entries, see ColorGradient::Parse), "lifeIcon" (node with an
    // Image), "subGauge" (node with a Gauge), "frameWidthSizeOffset".
    static void RegisterWidget(engine::TemplateLibrary& _library);

private:
    float m_moveTime = 0.5f;
    ColorGradient m_gaugeColor;
    engine::WeakRef<engine::Image> m_lifeIconImage;
    engine::WeakRef<Gauge> m_subLifeGauge;
    int m_frameWidthSizeOffset = 0;
    int m_beforeLife = 0;
    int m_beforeLifeMax = 0;
};

}  // namespace kw
