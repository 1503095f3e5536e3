/*
 * Maps between screen pixels and world units for an orthographic view. Both directions share
 * UnitsPerPixel for scale and ViewCentre for position, so they stay inverse to each other while
 * the scale is positive. The overloads without a size take it from the scene.
 */
#include "engine/scene/Camera.h"

#include <algorithm>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

float Camera::UnitsPerPixel(int _screenWidth, int _screenHeight) const {
    (void)_screenWidth;
    // The viewport's height in pixels spans twice the orthographic size: size 5 over 1000 pixels
    // gives 0.01 units per pixel. The same scale serves both axes, so width plays no part. No
    // height gives 0, which callers must not divide by.
    const float pixels = m_viewport.height * static_cast<float>(_screenHeight);
    return pixels > 0.0f ? 2.0f * m_orthographicSize / pixels : 0.0f;
}

namespace {

// One axis of the view's centre: inside [_low + _half, _high - _half], or the middle when the
// view is wider than the bounds.
float Kept(float _centre, float _low, float _high, float _half) {
    // Without this case the two limits would cross. For bounds 0 to 10, half 2 moves a centre of 9
    // to 8, while half 6 gives the middle, 5.
    if (_high - _low <= 2.0f * _half) {
        return 0.5f * (_low + _high);
    }
    return std::min(std::max(_centre, _low + _half), _high - _half);
}

}  // namespace

Vector2 Camera::ViewCentre(int _screenWidth, int _screenHeight) const {
    const Vector3 eye = GetNode().WorldPosition();
    if (!m_viewBounds) {
        return {eye.x, eye.y};
    }
    const float unit = UnitsPerPixel(_screenWidth, _screenHeight);
    const float halfWidth = 0.5f * unit * m_viewport.width * static_cast<float>(_screenWidth);
    const float halfHeight = 0.5f * unit * m_viewport.height * static_cast<float>(_screenHeight);
    return {Kept(eye.x, m_viewBounds->left, m_viewBounds->right, halfWidth),
            Kept(eye.y, m_viewBounds->bottom, m_viewBounds->top, halfHeight)};
}

Vector2 Camera::ScreenToWorld(Vector2 _screen, int _screenWidth, int _screenHeight) const {
    const float width = static_cast<float>(_screenWidth);
    const float height = static_cast<float>(_screenHeight);
    // Viewport centre in screen pixels (y down).
    const float centreX = (m_viewport.x + 0.5f * m_viewport.width) * width;
    // The viewport's y runs upward from the bottom and screen y runs downward, hence the flip: y 0
    // and height 0.5 on 1000 pixels put the centre at 750.
    const float centreY = (1.0f - (m_viewport.y + 0.5f * m_viewport.height)) * height;
    const float unit = UnitsPerPixel(_screenWidth, _screenHeight);
    // Uses the bounded centre, not the node's position, so points match the view when the bounds
    // hold it back.
    const Vector2 eye = ViewCentre(_screenWidth, _screenHeight);
    return {eye.x + (_screen.x - centreX) * unit, eye.y + (centreY - _screen.y) * unit};
}

Vector2 Camera::WorldToScreen(Vector2 _world, int _screenWidth, int _screenHeight) const {
    const float width = static_cast<float>(_screenWidth);
    const float height = static_cast<float>(_screenHeight);
    const float centreX = (m_viewport.x + 0.5f * m_viewport.width) * width;
    const float centreY = (1.0f - (m_viewport.y + 0.5f * m_viewport.height)) * height;
    const float unit = UnitsPerPixel(_screenWidth, _screenHeight);
    const Vector2 eye = ViewCentre(_screenWidth, _screenHeight);
    // With no scale there is nothing to divide by, so each point maps to the viewport's centre.
    if (unit <= 0.0f) {
        return {centreX, centreY};
    }
    return {centreX + (_world.x - eye.x) / unit, centreY - (_world.y - eye.y) / unit};
}

Vector2 Camera::ScreenToWorld(Vector2 _screen) const {
    const Scene* scene = GetScene();
    // Outside a scene there is no screen size, and the point comes back unchanged.
    return scene != nullptr ? ScreenToWorld(_screen, scene->ScreenWidth(), scene->ScreenHeight())
                            : _screen;
}

Vector2 Camera::WorldToScreen(Vector2 _world) const {
    const Scene* scene = GetScene();
    return scene != nullptr ? WorldToScreen(_world, scene->ScreenWidth(), scene->ScreenHeight())
                            : _world;
}

void Camera::OnSceneChanged(Scene* _previous, Scene* _current) {
    // Leaves the old scene before joining the new one; either may be null, when the camera enters
    // its first scene or leaves its last.
    if (_previous != nullptr) {
        _previous->RemoveCamera(*this);
    }
    if (_current != nullptr) {
        _current->AddCamera(*this);
    }
}

}  // namespace engine
