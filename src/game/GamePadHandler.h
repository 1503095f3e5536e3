#pragma once

#include <functional>

#include "engine/base/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace engine {
class TemplateLibrary;
}  // namespace engine

namespace kw {

// The drag pad of the move controls: the finger's offset from the pad's centre, reported every
// frame while it is held at least one unit away, and a handle drawn from the centre towards the
// finger (as long as the offset, at most the pad's radius).
class GamePadHandler final : public engine::Component {
public:
    using DragEvent = std::function<void(engine::Vector2 _vector)>;
    using EndDragEvent = std::function<void()>;

    static constexpr float kPadHandlerLineWidth = 32.0f;

    GamePadHandler() { SetWantsUpdate(true); }

    void Initialize(DragEvent _dragEvent, EndDragEvent _endDragEvent);

    float AreaHalfSize() const noexcept { return m_areaHalfSize; }
    void SetAreaHalfSize(float _size) noexcept { m_areaHalfSize = _size; }
    void SetPadHandler(engine::Node* _node);
    engine::Vector2 Vector() const noexcept { return m_vector; }
    float VectorMagnitude() const noexcept { return m_vectorMagnitude; }

    bool IsRaycastTarget() const override { return true; }
    std::uint32_t PointerEvents() const override {
        return POINTER_DOWN | POINTER_UP | POINTER_DRAG;
    }
    void OnBeginDrag(const engine::PointerEventData& _data) override { Follow(_data); }
    void OnDrag(const engine::PointerEventData& _data) override { Follow(_data); }
    void OnEndDrag(const engine::PointerEventData& _data) override;
    void OnPointerDown(const engine::PointerEventData& _data) override { Follow(_data); }
    void OnPointerUp(const engine::PointerEventData& _data) override;
    Activity CurrentActivity() const override {
        return m_vectorMagnitude > 0.0f ? Activity::BUSY : Activity::REST;
    }

    // Template widget "GamePadHandler": {"type": "GamePadHandler", "areaHalfSize": 200,
    // "handler": "Handler"} (the node drawn from the centre, pivot at its bottom edge).
    static void RegisterWidget(engine::TemplateLibrary& _library);

protected:
    void Update(double _deltaTime) override;

private:
    void Follow(const engine::PointerEventData& _data);
    void Reset();
    void ShowHandler();

    engine::NodeRef m_padHandlerTransform;
    float m_areaHalfSize = 200.0f;
    DragEvent m_dragEvent;
    EndDragEvent m_endDragEvent;
    engine::Vector2 m_vector;
    float m_vectorMagnitude = 0.0f;
};

}  // namespace kw
