/*
 * Sizes a canvas to the screen and maps points between screen pixels and scene space. Both
 * conversions branch on the mode: world space hands the point to the render camera, while screen
 * space goes through ScaleFactor and the node's own matrix. CanvasSize uses the same factor, so
 * layout and pointer positions agree. Joining a scene registers the canvas first and sizes it
 * second, because the screen size comes from the scene.
 */
#include "engine/scene/Canvas.h"

#include <limits>

#include "engine/scene/Camera.h"
#include "engine/scene/CanvasScaler.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

void Canvas::SetRenderMode(RenderMode _mode) {
    m_mode = _mode;
    // Switching to world space keeps the last size, as RefreshSize returns early in that mode.
    RefreshSize();
}

void Canvas::SetWorldCamera(Camera* _camera) {
    m_camera = _camera != nullptr ? WeakRef<Camera>(_camera) : WeakRef<Camera>();
}

Camera* Canvas::RenderCamera() const {
    // A camera that was set wins in both modes. The search by layer is repeated on each call, so
    // it follows a later change of the node's layer.
    if (Camera* camera = m_camera.Get()) {
        return camera;
    }
    if (m_mode == RenderMode::WORLD_SPACE) {
        if (const Scene* scene = GetScene()) {
            return scene->FindCameraForLayer(GetNode().Layer());
        }
    }
    return nullptr;
}

float Canvas::SortDepth() const {
    const Camera* camera = RenderCamera();
    if (camera == nullptr) {
        // With no camera, a screen-space canvas sorts above every finite depth and a world-space
        // one below.
        return m_mode == RenderMode::SCREEN_SPACE ? std::numeric_limits<float>::infinity()
                                                  : -std::numeric_limits<float>::infinity();
    }
    return camera->Depth();
}

float Canvas::ScaleFactor() const {
    if (m_mode != RenderMode::SCREEN_SPACE) {
        return 1.0f;
    }
    const Scene* scene = GetScene();
    const CanvasScaler* scaler = GetNode().GetComponent<CanvasScaler>();
    if (scene == nullptr || scaler == nullptr) {
        return 1.0f;
    }
    return scaler->ScaleFactor(scene->ScreenWidth(), scene->ScreenHeight());
}

Vector2 Canvas::CanvasSize() const {
    const Scene* scene = GetScene();
    if (scene == nullptr) {
        return {};
    }
    const float scale = ScaleFactor();
    return {static_cast<float>(scene->ScreenWidth()) / scale,
            static_cast<float>(scene->ScreenHeight()) / scale};
}

std::optional<Vector2> Canvas::ScreenToWorld(Vector2 _screen) const {
    const Scene* scene = GetScene();
    if (scene == nullptr) {
        return std::nullopt;
    }
    if (m_mode == RenderMode::WORLD_SPACE) {
        const Camera* camera = RenderCamera();
        if (camera == nullptr) {
            return std::nullopt;
        }
        return camera->ScreenToWorld(_screen);
    }
    const float scale = ScaleFactor();
    // Moves the origin from the top left to the centre and flips y. On a 2160 by 3840 screen at
    // scale 2, pixel (0, 0) becomes (-540, 960), the top left corner in canvas units.
    const Vector2 local{(_screen.x - 0.5f * static_cast<float>(scene->ScreenWidth())) / scale,
                        (0.5f * static_cast<float>(scene->ScreenHeight()) - _screen.y) / scale};
    return GetNode().LocalToWorld(local);
}

Vector2 Canvas::WorldToScreen(Vector2 _world) const {
    const Scene* scene = GetScene();
    if (scene == nullptr) {
        // Unlike ScreenToWorld, this cannot report failure: without a scene, or a camera in world
        // space, the point comes back unchanged.
        return _world;
    }
    if (m_mode == RenderMode::WORLD_SPACE) {
        const Camera* camera = RenderCamera();
        return camera != nullptr ? camera->WorldToScreen(_world) : _world;
    }
    const float scale = ScaleFactor();
    const Vector2 local = GetNode().WorldToLocal(_world);
    return {0.5f * static_cast<float>(scene->ScreenWidth()) + local.x * scale,
            0.5f * static_cast<float>(scene->ScreenHeight()) - local.y * scale};
}

void Canvas::RefreshSize() {
    if (m_mode != RenderMode::SCREEN_SPACE || GetScene() == nullptr) {
        return;
    }
    const Vector2 size = CanvasSize();
    GetNode().SetSize(size.x, size.y);
}

void Canvas::OnSceneChanged(Scene* _previous, Scene* _current) {
    if (_previous != nullptr) {
        // The node already points at the new scene here, so the old one is reachable only through
        // _previous.
        _previous->RemoveCanvas(*this);
    }
    if (_current != nullptr) {
        _current->AddCanvas(*this);
        RefreshSize();
    }
}

}  // namespace engine
