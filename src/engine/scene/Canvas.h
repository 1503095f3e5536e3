#pragma once

#include <optional>

#include "engine/base/Vector2.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Component.h"
#include "engine/tasks/WeakRef.h"

namespace engine {

// The root of a user-interface tree. A screen-space canvas lays its subtree out
// in canvas units centred on the screen (y up), scaled by the CanvasScaler on
// its node (1 without one); its node's rect is kept at the canvas size. A
// world-space canvas lives in scene units and is drawn and hit through its
// camera.
//
// Pointer raycasts visit canvases from the top: higher camera depth first (a
// screen-space canvas without a camera is above all cameras), then higher
// sorting order, then the canvas that joined the scene later.
class Canvas final : public Component {
public:
    static constexpr Kind kKind = Kind::CANVAS;

    enum class RenderMode { SCREEN_SPACE, WORLD_SPACE };

    Canvas() = default;

    RenderMode Mode() const noexcept { return m_mode; }
    void SetRenderMode(RenderMode _mode);
    int SortingOrder() const noexcept { return m_sortingOrder; }
    void SetSortingOrder(int _order) noexcept { m_sortingOrder = _order; }

    // The camera set for the canvas, or null.
    Camera* WorldCamera() const noexcept { return m_camera.Get(); }
    void SetWorldCamera(Camera* _camera);
    // The camera that draws it: the one set, or for a world-space canvas the
    // scene's camera for the node's layer.
    Camera* RenderCamera() const;
    // The depth raycasts order canvases by (+infinity for a screen-space canvas
    // without camera).
    float SortDepth() const;

    // Screen pixels per canvas unit (screen space; 1 in world space).
    float ScaleFactor() const;
    // The canvas size in canvas units (screen space).
    Vector2 CanvasSize() const;
    // A screen point in scene space, ready for Node::WorldToLocal of any node of
    // the canvas; nothing for a world-space canvas without a camera.
    std::optional<Vector2> ScreenToWorld(Vector2 _screen) const;
    Vector2 WorldToScreen(Vector2 _world) const;

    // Re-reads the screen size and the scaler (the scene calls it when the screen
    // changes).
    void RefreshSize();

protected:
    void OnSceneChanged(Scene* _previous, Scene* _current) override;
    void OnEnable() override { RefreshSize(); }

private:
    RenderMode m_mode = RenderMode::SCREEN_SPACE;
    int m_sortingOrder = 0;
    WeakRef<Camera> m_camera;
};

}  // namespace engine
