#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/Affine2D.h"
#include "engine/base/Color.h"
#include "engine/render/LightMask.h"
#include "engine/render/RenderMaskPass.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layers.h"
#include "engine/spriteanim/SpriteAtlas.h"
#include "engine/text/TextLayout.h"
#include "engine/text/TextRenderer.h"

namespace engine {

class Camera;
class Canvas;
class FontChain;
class Image;
class Node;
class RenderMask;
class Scene;
class SpriteAnimPlayer;
class TextLabel;

// Draws a scene through a renderer, once per frame.
//
// Passes run in camera depth order; a screen-space canvas draws right after its camera, or
// above every camera when it has none (then by sorting order). A camera draws the active nodes
// whose layer is in its culling mask, farthest first (larger z is farther), nodes of equal z in
// tree order; a canvas draws its subtree in tree order. Canvas-group alphas multiply down the
// tree. Nodes whose picture lies wholly outside the camera's viewport are culled.
//
// What a node shows: its Image (an atlas cell, a whole texture, or a plain colour), its
// SpriteAnimPlayer's parts (each drawn part's cell with its placement, alpha and tint; parts named
// "Light" are lights, never pictures), its TextLabel and its RenderMask, in that order.
//
// A camera with a target texture draws into a screen-sized render target of that name, kept
// across frames, instead of the screen; render masks read it as their mask layer. A target no
// camera drew in a frame is let go.
class SceneRenderer {
public:
    // Darkness over one camera's picture, with the "Light" parts of its sprite animations cut
    // out of it.
    struct LightSettings {
        int layer = Layers::MAIN_CENTER;  // the camera that draws this layer gets the darkness
        Color ambient{0.16f, 0.16f, 0.24f, 1.0f};
        // Radius of a light whose part has no cell, in scene units (one and a half cells).
        float defaultRadius = 144.0f;
    };

    struct Stats {
        int passes = 0;
        int nodesDrawn = 0;
        int culled = 0;
        int lights = 0;
    };

    static constexpr const char* kLightPart = "Light";

    SceneRenderer(Renderer& _renderer, FontChain& _fonts);

    // Atlases that images name; the atlas's texture comes from the renderer's cache.
    void SetAtlas(const std::string& _name, SpriteAtlas _atlas);
    void RemoveAtlas(const std::string& _name);

    // Draw clears the screen first in this colour (none: Draw clears nothing, the caller
    // does). A first camera that clears the whole screen clears it in its own colour instead,
    // so a frame is cleared once.
    void SetScreenClear(std::optional<Color> _color) { m_screenClear = _color; }

    void SetLightMask(std::optional<LightSettings> _settings) { m_light = _settings; }
    const std::optional<LightSettings>& GetLightMask() const { return m_light; }

    // Draws a frame (Present is the caller's). The scene's screen size follows the renderer's
    // output, so canvases and cameras map to the pixels drawn.
    void Draw(Scene& _scene);

    const Stats& LastStats() const { return m_stats; }
    // The render target of a camera's target texture, or null when no camera drew into it in
    // the last frame.
    std::shared_ptr<Texture> CameraTarget(const std::string& _name) const;
    TextRenderer& Text() { return m_text; }
    std::size_t CachedLayoutCount() const { return m_layouts.size(); }

private:
    struct Item {
        const Node* node = nullptr;
        float z = 0.0f;
        float alpha = 1.0f;
        int layer = 0;
    };
    struct Target {
        std::shared_ptr<Texture> texture;
        std::uint64_t frame = 0;  // the last frame a camera drew into it
    };
    struct CachedLayout {
        unsigned revision = 0;
        std::string text;
        float pixelSize = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
        TextLayout::Result result;
        std::uint64_t frame = 0;
    };

    void DrawCamera(Scene& _scene, const Camera& _camera);
    void DrawCanvas(const Canvas& _canvas);
    // Every node of the scene that draws something, in tree order, with its alpha down the
    // tree; once a frame, and each camera takes those of its layers.
    void Collect(const Node& _node, float _alpha, std::vector<Item>& _items) const;
    void PreloadNewPictures();
    void DrawCanvasTree(const Node& _node, const Affine2D& _screen, float _alpha);
    void DrawNode(const Node& _node, const Affine2D& _toScreen, float _alpha);
    void DrawImage(const Image& _image, const Node& _node, const Affine2D& _toScreen, float _alpha);
    // The texture and source rectangle of an image's picture, kept in the image; null (warned
    // once) when its atlas, cell or texture is missing.
    const Texture* Picture(const Image& _image, const Node& _node, Renderer::PixelRect& _source);
    // Finds the image's picture by its names and keeps it in the image; false when missing.
    bool LookUpPicture(const Image& _image, const Node& _node);
    void DrawSpriteAnim(const SpriteAnimPlayer& _player, const Affine2D& _toScreen, float _alpha);
    void DrawText(const TextLabel& _label, const Node& _node, const Affine2D& _toScreen,
                  float _alpha);
    void DrawRenderMask(const RenderMask& _mask, float _alpha);
    // The target of a camera's target texture, screen-sized; null (logged) when none can be made.
    std::shared_ptr<Texture> TargetFor(const std::string& _name, int _width, int _height);
    void ApplyClip();
    // One textured rectangle of a node's local space (y up) through its map to the screen.
    // False when culled (or empty).
    bool DrawRegion(const Texture& _texture, const Renderer::PixelRect& _source,
                    const Affine2D& _toScreen, float _left, float _bottom, float _right, float _top,
                    const Color& _tint, bool _reuseScaled);
    bool Visible(float _minX, float _minY, float _maxX, float _maxY) const;
    void WarnOnce(const std::string& _what);

    Renderer& m_renderer;
    FontChain& m_fonts;
    TextRenderer m_text;
    LightMask m_lightMask;
    RenderMaskPass m_maskPass;
    std::unordered_map<std::string, Target> m_targets;
    std::optional<LightSettings> m_light;
    std::optional<Color> m_screenClear;
    const Camera* m_skipCameraFill = nullptr;
    std::shared_ptr<Texture> m_white;
    std::unordered_map<std::string, SpriteAtlas> m_atlases;
    std::unordered_map<const TextLabel*, CachedLayout> m_layouts;
    // Changes with every atlas set or removed; values are never reused, not even by another
    // scene renderer, so an image's kept picture cannot match one it was not found with.
    std::uint64_t m_atlasGeneration;
    std::unordered_set<std::string> m_warned;
    std::vector<Item> m_items;
    std::vector<Item> m_drawables;  // Collect's, for m_drawablesFrame
    std::uint64_t m_drawablesFrame = 0;
    // The textures' generation when the drawables were last searched for new pictures.
    std::uint64_t m_preloadedGeneration = 0;
    Renderer::Rect m_clip;
    bool m_collectLights = false;
    std::uint64_t m_frame = 0;
    Stats m_stats;
};

}  // namespace engine
