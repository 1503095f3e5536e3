#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"

namespace engine {

// An orthographic camera: it draws the nodes whose layer is in its culling
// mask, centred on its node's world position. Cameras with a higher depth draw
// later (on top).
class Camera final : public Component {
public:
    // The part of the screen it draws into, normalised, origin bottom left.
    struct Viewport {
        float x = 0.0f;
        float y = 0.0f;
        float width = 1.0f;
        float height = 1.0f;
        bool operator==(const Viewport&) const = default;
    };

    // A scene rectangle (y up) that the view keeps inside.
    struct Bounds {
        float left = 0.0f;
        float bottom = 0.0f;
        float right = 0.0f;
        float top = 0.0f;
        bool operator==(const Bounds&) const = default;
    };

    Camera() = default;

    std::uint32_t CullingMask() const noexcept { return m_cullingMask; }
    void SetCullingMask(std::uint32_t _mask) noexcept { m_cullingMask = _mask; }
    bool DrawsLayer(int _layer) const noexcept {
        return (m_cullingMask & Layers::Mask(_layer)) != 0;
    }
    float Depth() const noexcept { return m_depth; }
    void SetDepth(float _depth) noexcept { m_depth = _depth; }
    // Half the height of the view in scene units.
    float OrthographicSize() const noexcept { return m_orthographicSize; }
    void SetOrthographicSize(float _size) noexcept { m_orthographicSize = _size; }
    const Viewport& GetViewport() const noexcept { return m_viewport; }
    void SetViewport(const Viewport& _viewport) noexcept { m_viewport = _viewport; }
    const Color& BackgroundColor() const noexcept { return m_backgroundColor; }
    void SetBackgroundColor(const Color& _color) noexcept { m_backgroundColor = _color; }
    // Whether it clears its viewport before drawing (the bottom camera does,
    // overlays do not).
    bool ClearsBackground() const noexcept { return m_clearsBackground; }
    void SetClearsBackground(bool _clears) noexcept { m_clearsBackground = _clears; }
    // The render target it draws into instead of the screen, by name (a render mask names it as
    // its mask layer); empty for the screen. The renderer keeps the target, screen-sized.
    const std::string& TargetTexture() const noexcept { return m_targetTexture; }
    void SetTargetTexture(std::string _name) { m_targetTexture = std::move(_name); }

    // A world that ends at its edges (a board) sets bounds so that the view never shows what
    // lies past them: the view's centre moves the least that keeps the view inside, or sits at
    // the middle of the bounds along an axis where the view is the larger. None by default: the
    // view is centred on the node.
    const std::optional<Bounds>& ViewBounds() const noexcept { return m_viewBounds; }
    void SetViewBounds(std::optional<Bounds> _bounds) noexcept { m_viewBounds = _bounds; }
    // The centre of the view in scene space for a screen of the given size.
    Vector2 ViewCentre(int _screenWidth, int _screenHeight) const;

    // Scene units per screen pixel for a screen of the given size.
    float UnitsPerPixel(int _screenWidth, int _screenHeight) const;
    // Screen pixels (origin top left, y down) to scene space and back.
    Vector2 ScreenToWorld(Vector2 _screen, int _screenWidth, int _screenHeight) const;
    Vector2 WorldToScreen(Vector2 _world, int _screenWidth, int _screenHeight) const;
    // The same for the scene's screen size.
    Vector2 ScreenToWorld(Vector2 _screen) const;
    Vector2 WorldToScreen(Vector2 _world) const;

protected:
    void OnSceneChanged(Scene* _previous, Scene* _current) override;

private:
    std::uint32_t m_cullingMask = Layers::kEverything;
    float m_depth = 0.0f;
    float m_orthographicSize = 960.0f;
    Viewport m_viewport;
    std::optional<Bounds> m_viewBounds;
    Color m_backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
    bool m_clearsBackground = true;
    std::string m_targetTexture;
};

}  // namespace engine
