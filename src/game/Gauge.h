#pragma once

#include "engine/base/Color.h"
#include "engine/render/Image.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/tasks/WeakRef.h"

namespace engine {
class TemplateLibrary;
class TemplateObject;
}  // namespace engine

namespace kw {

// A bar gauge in display units: a frame, an empty bar and a value bar as long as the
// maximum, and the value mask as long as the value. The scene graph does not clip to the
// mask, so a value image with a horizontal fill is also filled to value / maximum.
class Gauge : public engine::Component {
public:
    Gauge() = default;

    // Frame width _frameSize; value and empty bars _valueMax wide (at least 0), each with
    // its own height; the value bar hidden when _value is 0 or less, else the mask _value wide.
    void Setup(float _frameSize, float _value, float _valueMax);
    void SetGaugeValueColor(const engine::Color& _color);

    void SetGaugeFrame(engine::Node* _node) { m_gaugeFrame = engine::NodeRef(_node); }
    void SetGaugeValueMask(engine::Node* _node) { m_gaugeValueMask = engine::NodeRef(_node); }
    void SetGaugeValue(engine::Node* _node) { m_gaugeValue = engine::NodeRef(_node); }
    void SetGaugeEmpty(engine::Node* _node) { m_gaugeEmpty = engine::NodeRef(_node); }
    void SetHeights(float _frameHeight, float _valueHeight, float _emptyHeight);
    void SetGaugeValueImage(engine::Image* _image);

    engine::Node* GaugeFrame() const noexcept { return m_gaugeFrame.Get(); }
    engine::Node* GaugeValueMask() const noexcept { return m_gaugeValueMask.Get(); }
    engine::Node* GaugeValue() const noexcept { return m_gaugeValue.Get(); }
    engine::Node* GaugeEmpty() const noexcept { return m_gaugeEmpty.Get(); }
    engine::Image* GaugeValueImage() const noexcept { return m_gaugeValueImage.Get(); }

    // Template widget "Gauge": {"type": "Gauge", "frame": "Frame", "valueMask": "Frame/Mask",
    // "value": "Frame/Mask/Value", "empty": "Frame/Empty", "frameHeight": 48,
    // "valueHeight": 32, "emptyHeight": 32, "valueImage": "Frame/Mask/Value"} (node paths;
    // "valueImage" names a node with an Image, by default the value node when it has one).
    static void RegisterWidget(engine::TemplateLibrary& _library);

protected:
    // The fields shared by the gauge widgets' templates.
    static void ReadFields(Gauge& _gauge, const engine::TemplateObject& _o);

private:
    engine::NodeRef m_gaugeFrame;
    engine::NodeRef m_gaugeValueMask;
    engine::NodeRef m_gaugeValue;
    engine::NodeRef m_gaugeEmpty;
    float m_frameHeight = 0.0f;
    float m_valueHeight = 0.0f;
    float m_emptyHeight = 0.0f;
    engine::WeakRef<engine::Image> m_gaugeValueImage;
};

}  // namespace kw
