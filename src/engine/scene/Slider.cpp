/*
 * Turns a pointer position or a caller's number into a value within a range and tells listeners
 * when it changes. Pointer events become a 0..1 fraction of the rect's width and then a value.
 * These and the setters all end in Set, which clamps, stops if nothing changed, and stores before
 * it notifies. A new range or rounding rule sends the current value through Set again.
 */
#include "engine/scene/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/CanvasGroup.h"
#include "engine/scene/Node.h"

namespace engine {

void Slider::SetRange(float _min, float _max) {
    m_min = std::min(_min, _max);
    m_max = std::max(_min, _max);
    Set(m_value, true);
}

void Slider::SetWholeNumbers(bool _whole) {
    m_wholeNumbers = _whole;
    Set(m_value, true);
}

float Slider::Clamp(float _value) const {
    float value = std::clamp(_value, m_min, m_max);
    if (m_wholeNumbers) {
        value = std::round(value);
    }
    return value;
}

void Slider::SetValue(float _value) {
    Set(_value, true);
}

void Slider::SetValueWithoutNotify(float _value) {
    Set(_value, false);
}

void Slider::Set(float _value, bool _notify) {
    const float value = Clamp(_value);
    if (value == m_value) {
        return;
    }
    m_value = value;
    if (!_notify) {
        return;
    }
    const std::size_t count = m_onValueChanged.size();
    // A listener may add or clear listeners while it runs. The copy keeps the running one alive,
    // the second bound ends the loop after a clear, and those appended past the starting count
    // wait for the next change.
    for (std::size_t i = 0; i < count && i < m_onValueChanged.size(); ++i) {
        const Callback callback = m_onValueChanged[i];
        callback(m_value);
    }
}

float Slider::NormalizedValue() const {
    return m_max > m_min ? (m_value - m_min) / (m_max - m_min) : 0.0f;
}

void Slider::SetNormalizedValue(float _normalized) {
    SetValue(m_min + std::clamp(_normalized, 0.0f, 1.0f) * (m_max - m_min));
}

bool Slider::IsInteractable() const {
    return m_interactable && IsLive() && CanvasGroup::AllowsInteraction(GetNode());
}

void Slider::AddOnValueChanged(Callback _callback) {
    if (_callback) {
        m_onValueChanged.push_back(std::move(_callback));
    }
}

void Slider::SetFromPointer(const PointerEventData& _data) {
    if (!IsInteractable()) {
        return;
    }
    const UiRect& rect = GetNode().Rect();
    const float width = rect.size.x;
    if (width <= 0.0f) {
        return;
    }
    // With a rect 200 wide whose left is -100, a pointer at 50 gives 0.75.
    SetNormalizedValue((_data.localPosition.x - rect.Left()) / width);
}

void Slider::OnPointerDown(const PointerEventData& _data) {
    SetFromPointer(_data);
}

void Slider::OnDrag(const PointerEventData& _data) {
    SetFromPointer(_data);
}

}  // namespace engine
