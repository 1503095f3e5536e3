#pragma once

#include <functional>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

// A horizontal value control over its node's rect: a touch or drag sets the
// value from the pointer's position between the rect's left (minimum) and right
// (maximum) edges.
class Slider final : public Component {
public:
    using Callback = std::function<void(float)>;

    Slider() = default;

    float MinValue() const noexcept { return m_min; }
    float MaxValue() const noexcept { return m_max; }
    // Sets the range and re-clamps the value (listeners hear of a change).
    void SetRange(float _min, float _max);
    bool WholeNumbers() const noexcept { return m_wholeNumbers; }
    void SetWholeNumbers(bool _whole);

    float Value() const noexcept { return m_value; }
    // Clamped (and rounded for whole numbers); listeners are told when it
    // changed.
    void SetValue(float _value);
    void SetValueWithoutNotify(float _value);
    // 0..1 across the range.
    float NormalizedValue() const;
    void SetNormalizedValue(float _normalized);

    bool Interactable() const noexcept { return m_interactable; }
    void SetInteractable(bool _interactable) noexcept { m_interactable = _interactable; }
    bool IsInteractable() const;

    void AddOnValueChanged(Callback _callback);
    void ClearOnValueChanged() { m_onValueChanged.clear(); }

    bool IsRaycastTarget() const override { return true; }
    std::uint32_t PointerEvents() const override { return POINTER_DOWN | POINTER_DRAG; }
    void OnPointerDown(const PointerEventData& _data) override;
    void OnDrag(const PointerEventData& _data) override;

private:
    float Clamp(float _value) const;
    void SetFromPointer(const PointerEventData& _data);
    void Set(float _value, bool _notify);

    std::vector<Callback> m_onValueChanged;
    float m_min = 0.0f;
    float m_max = 1.0f;
    float m_value = 0.0f;
    bool m_wholeNumbers = false;
    bool m_interactable = true;
};

}  // namespace engine
