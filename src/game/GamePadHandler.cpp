/*
 * Turns a finger held on the move pad into a steady stream of drag reports and a line that points
 * at the finger. Pointer events store the offset from the centre and redraw the line; the frame
 * update sends the stored offset to the drag callback. Letting go zeroes the offset, which stops
 * the reports and hides the line.
 */
#include "game/GamePadHandler.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "engine/render/Image.h"
#include "engine/scene/PointerEventData.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/scene/TemplateObject.h"
#include "engine/tasks/Invoke.h"

namespace kw {

void GamePadHandler::Initialize(DragEvent _dragEvent, EndDragEvent _endDragEvent) {
    m_dragEvent = std::move(_dragEvent);
    m_endDragEvent = std::move(_endDragEvent);
    m_vector = {};
    m_vectorMagnitude = 0.0f;
    ShowHandler();
}

void GamePadHandler::SetPadHandler(engine::Node* _node) {
    m_padHandlerTransform = engine::NodeRef(_node);
    // Redrawn at once, so a node set after the offset has changed does not show an old length or
    // angle.
    ShowHandler();
}

void GamePadHandler::Follow(const engine::PointerEventData& _data) {
    // The pad's centre is its own origin, so the local point is the offset.
    m_vector = _data.localPosition;
    m_vectorMagnitude = m_vector.Length();
    ShowHandler();
}

void GamePadHandler::OnPointerUp(const engine::PointerEventData& _data) {
    (void)_data;
    Reset();
}

void GamePadHandler::OnEndDrag(const engine::PointerEventData& _data) {
    (void)_data;
    Reset();
    engine::Invoke(m_endDragEvent);
}

void GamePadHandler::Reset() {
    m_vector = {};
    m_vectorMagnitude = 0.0f;
    ShowHandler();
}

void GamePadHandler::ShowHandler() {
    engine::Node* handler = m_padHandlerTransform.Get();
    if (handler == nullptr) {
        return;
    }
    // The cap is for drawing alone: with a radius of 200 and the finger 250 away, the line is 200
    // long, but the drag callback still gets the full offset.
    const float length = std::min(m_vectorMagnitude, m_areaHalfSize);
    // Turned from straight up towards the finger; the scene's rotation runs anticlockwise.
    const float degrees =
        m_vectorMagnitude > 0.0f
            ? static_cast<float>(std::atan2(-m_vector.x, m_vector.y) * 180.0 / std::numbers::pi)
            : 0.0f;
    // A finger straight to the right, (100, 0), gives atan2(-100, 0), which is -90 degrees: a
    // quarter turn clockwise.
    handler->SetLocalRotation(degrees);
    handler->SetSize(kPadHandlerLineWidth, length);
    if (engine::Image* image = handler->GetComponent<engine::Image>()) {
        image->SetSize({kPadHandlerLineWidth, length});
    }
    handler->SetActive(length > 0.0f);
}

void GamePadHandler::Update(double _deltaTime) {
    (void)_deltaTime;
    // A held finger reports every frame, so holding the pad keeps walking turn after turn.
    if (m_dragEvent && m_vectorMagnitude >= 1.0f) {
        m_dragEvent(m_vector);
    }
}

void GamePadHandler::RegisterWidget(engine::TemplateLibrary& _library) {
    _library.RegisterComponent("GamePadHandler",
                               [](engine::Node& _node, const engine::TemplateObject& _o) {
                                   auto& pad = _node.AddComponent<GamePadHandler>();
                                   pad.SetAreaHalfSize(_o.Float("areaHalfSize", 200.0f));
                                   if (_o.Has("handler")) {
                                       pad.SetPadHandler(_o.NodeAt("handler"));
                                   }
                               });
}

}  // namespace kw
