#pragma once

#include <functional>

#include "engine/scene/Component.h"

namespace engine {

// Pointer events of its node handed to callbacks: down, drag start, drag, drag
// end, up. Game widgets that want the events themselves derive from Component
// and override the hooks instead.
class PointerHandler final : public Component {
public:
    using Callback = std::function<void(const PointerEventData&)>;

    PointerHandler() = default;

    void SetOnPointerDown(Callback _callback) { m_onDown = std::move(_callback); }
    void SetOnBeginDrag(Callback _callback) { m_onBeginDrag = std::move(_callback); }
    void SetOnDrag(Callback _callback) { m_onDrag = std::move(_callback); }
    void SetOnEndDrag(Callback _callback) { m_onEndDrag = std::move(_callback); }
    void SetOnPointerUp(Callback _callback) { m_onUp = std::move(_callback); }

    bool IsRaycastTarget() const override { return true; }
    std::uint32_t PointerEvents() const override {
        return POINTER_DOWN | POINTER_UP | POINTER_DRAG;
    }
    void OnPointerDown(const PointerEventData& _data) override;
    void OnPointerUp(const PointerEventData& _data) override;
    void OnBeginDrag(const PointerEventData& _data) override;
    void OnDrag(const PointerEventData& _data) override;
    void OnEndDrag(const PointerEventData& _data) override;

private:
    Callback m_onDown;
    Callback m_onBeginDrag;
    Callback m_onDrag;
    Callback m_onEndDrag;
    Callback m_onUp;
};

}  // namespace engine
