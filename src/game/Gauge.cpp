/*
 * Sizes the nodes of a bar from plain numbers and links those nodes from a template. ReadFields
 * stores the node links and heights first, and each later Setup combines them with the widths it
 * is given. Links are looked up again on each use, so a gauge lacking a part still draws the
 * others.
 */
#include "game/Gauge.h"

#include <algorithm>

#include "engine/scene/TemplateLibrary.h"
#include "engine/scene/TemplateObject.h"
#include "game/WidgetLink.h"

namespace kw {

void Gauge::Setup(float _frameSize, float _value, float _valueMax) {
    const float max = std::max(_valueMax, 0.0f);
    if (engine::Node* frame = m_gaugeFrame.Get()) {
        frame->SetSize(_frameSize, m_frameHeight);
    }
    if (engine::Node* value = m_gaugeValue.Get()) {
        value->SetSize(max, m_valueHeight);
        value->SetActive(_value > 0.0f);
    }
    if (engine::Node* empty = m_gaugeEmpty.Get()) {
        empty->SetSize(max, m_emptyHeight);
    }
    // At 0 or less the mask and fill keep their last size, which doesn't show because the value
    // bar is hidden.
    if (_value > 0.0f) {
        if (engine::Node* mask = m_gaugeValueMask.Get()) {
            mask->SetSize(_value, m_valueHeight);
        }
        engine::Image* image = m_gaugeValueImage.Get();
        if (image != nullptr && image->GetFillMethod() == engine::Image::FillMethod::HORIZONTAL) {
            // A value of 30 with maximum 120 fills 0.25; the test keeps a maximum of 0 from
            // dividing.
            image->SetFillAmount(max > 0.0f ? _value / max : 0.0f);
        }
    }
}

void Gauge::SetGaugeValueColor(const engine::Color& _color) {
    if (engine::Image* image = m_gaugeValueImage.Get()) {
        image->SetColor(_color);
    }
}

void Gauge::SetHeights(float _frameHeight, float _valueHeight, float _emptyHeight) {
    m_frameHeight = _frameHeight;
    m_valueHeight = _valueHeight;
    m_emptyHeight = _emptyHeight;
}

void Gauge::SetGaugeValueImage(engine::Image* _image) {
    m_gaugeValueImage = _image != nullptr ? engine::WeakRef<engine::Image>(_image)
                                          : engine::WeakRef<engine::Image>();
}

void Gauge::ReadFields(Gauge& _gauge, const engine::TemplateObject& _o) {
    _gauge.SetGaugeFrame(_o.NodeAt("frame"));
    _gauge.SetGaugeValueMask(_o.NodeAt("valueMask"));
    engine::Node* value = _o.NodeAt("value");
    _gauge.SetGaugeValue(value);
    _gauge.SetGaugeEmpty(_o.NodeAt("empty"));
    _gauge.SetHeights(_o.Float("frameHeight", 0.0f), _o.Float("valueHeight", 0.0f),
                      _o.Float("emptyHeight", 0.0f));
    if (_o.Has("valueImage")) {
        LinkComponent<engine::Image>(_o, "valueImage", _gauge, &Gauge::SetGaugeValueImage, false,
                                     "Image");
    } else if (value != nullptr) {
        // The lookup is handed to Later instead of being done during field reading. The gauge is
        // held weakly because it may be gone by then, and an image set in the meantime is kept.
        engine::WeakRef<Gauge> target(&_gauge);
        _o.Later([target, value] {
            Gauge* gauge = target.Get();
            if (gauge != nullptr && gauge->GaugeValueImage() == nullptr) {
                gauge->SetGaugeValueImage(value->GetComponent<engine::Image>());
            }
        });
    }
}

void Gauge::RegisterWidget(engine::TemplateLibrary& _library) {
    _library.RegisterComponent("Gauge", [](engine::Node& _node, const engine::TemplateObject& _o) {
        ReadFields(_node.AddComponent<Gauge>(), _o);
    });
}

}  // namespace kw
