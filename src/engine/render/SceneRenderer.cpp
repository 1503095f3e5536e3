/*
 * Draws one frame of a scene from back to front. Draw collects live cameras and outermost
 * screen-space canvases into passes, sorts them and runs them in turn. A camera pass filters and
 * depth-sorts an item list gathered once per frame, while a canvas pass walks its subtree in tree
 * order; both end in DrawNode, and images and animation parts go on to DrawRegion. Culling reads
 * m_clip, so a pass sets it before it draws anything. Camera targets, label layouts and the item
 * list carry the number of the frame that last used them, and Draw drops targets and layouts whose
 * number is old.
 */
#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/RenderMask.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/CanvasGroup.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/spriteanim/SpriteAnimPlayer.h"
#include "engine/text/TextLabel.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// The affine map a projection applies, read off three points (it is affine by construction).
template <class Project>
Affine2D MapOf(Project _project) {
    // The images of the unit vectors, less the image of the origin, are the matrix columns. With
    // 100 pixels a unit, y turned over and the origin at (640, 360), the points are (640, 360),
    // (740, 360) and (640, 260), which gives {100, 0, 0, -100, 640, 360}.
    const Vector2 o = _project(Vector2{0.0f, 0.0f});
    const Vector2 x = _project(Vector2{1.0f, 0.0f});
    const Vector2 y = _project(Vector2{0.0f, 1.0f});
    return Affine2D{x.x - o.x, x.y - o.y, y.x - o.x, y.y - o.y, o.x, o.y};
}

Affine2D FromPart(const SpriteAnimMatrix& _m) {
    return Affine2D{_m.a, _m.b, _m.c, _m.d, _m.tx, _m.ty};
}

// Group alpha of one node: enabled groups count, as for hit tests.
float GroupAlpha(const Node& _node) {
    // A missing or disabled group gives 1, which leaves the product of alphas down the tree
    // unchanged.
    const CanvasGroup* group = _node.GetComponent<CanvasGroup>();
    return group != nullptr && group->Enabled() ? group->Alpha() : 1.0f;
}

// False for a disabled canvas or one in another mode, so the cameras then draw that node's subtree
// as ordinary scene content.
bool IsScreenCanvas(const Node& _node) {
    const Canvas* canvas = _node.GetComponent<Canvas>();
    return canvas != nullptr && canvas->Enabled() &&
           canvas->Mode() == Canvas::RenderMode::SCREEN_SPACE;
}

// Null stands for both "not there" and "switched off", so callers need one test before they draw.
template <class T>
const T* Enabled(const Node& _node) {
    const T* component = _node.GetComponent<T>();
    return component != nullptr && component->Enabled() ? component : nullptr;
}

// The viewport is in fractions of the screen. One with x 0 and width 0.5 fails, because clearing
// the whole screen in its colour would also paint the half it doesn't own.
bool CoversScreen(const Camera::Viewport& _viewport) {
    return _viewport.x <= 0.0f && _viewport.y <= 0.0f && _viewport.x + _viewport.width >= 1.0f &&
           _viewport.y + _viewport.height >= 1.0f;
}

// The length of the mapped unit x vector, so rotation doesn't change it: a = 0, b = 2 still gives
// 2. The sign of a mirrored map is lost.
float ScaleX(const Affine2D& _m) {
    return std::hypot(_m.a, _m.b);
}

// Where a label's alignment puts the text: 0, 0.5 or 1 across and down.
std::pair<float, float> AlignFactors(TextLabel::Alignment _alignment) {
    // Relies on the enum running row by row with three values a row, left to right and top to
    // bottom. Index 5 gives 5 % 3 = 2, so 1 across, and 5 / 3 = 1, so 0.5 down.
    const int index = static_cast<int>(_alignment);
    return {static_cast<float>(index % 3) * 0.5f, static_cast<float>(index / 3) * 0.5f};
}

}  // namespace

SceneRenderer::SceneRenderer(Renderer& _renderer, FontChain& _fonts)
    : m_renderer(_renderer),
      m_fonts(_fonts),
      m_text(_renderer, _fonts),
      m_lightMask(_renderer),
      m_maskPass(_renderer),
      m_atlasGeneration(Renderer::NextGeneration()) {
    // One opaque white pixel: tinting it gives any plain colour. DrawRegion recognises this
    // texture by its address and fills a rectangle instead.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    m_white = m_renderer.CreateTextureFromPixels(white, 1, 1, "white");
}

void SceneRenderer::SetAtlas(const std::string& _name, SpriteAtlas _atlas) {
    m_atlases[_name] = std::move(_atlas);
    // Images cache source rectangles copied out of atlas cells. A new generation makes those
    // copies fail the check in Picture, so they are looked up again.
    m_atlasGeneration = Renderer::NextGeneration();
}

void SceneRenderer::RemoveAtlas(const std::string& _name) {
    m_atlases.erase(_name);
    m_atlasGeneration = Renderer::NextGeneration();
}

std::shared_ptr<Texture> SceneRenderer::CameraTarget(const std::string& _name) const {
    auto it = m_targets.find(_name);
    // A texture left from the previous frame counts as absent. TargetFor sets the frame number
    // before the camera draws, so a camera still drawing already finds its own target here.
    return it != m_targets.end() && it->second.frame == m_frame ? it->second.texture : nullptr;
}

std::shared_ptr<Texture> SceneRenderer::TargetFor(const std::string& _name, int _width,
                                                  int _height) {
    // Makes an empty entry on first use. If creating the texture fails, the entry doesn't get this
    // frame's number, so the name isn't reported as drawn.
    Target& target = m_targets[_name];
    if (!target.texture || !target.texture->IsValid() || target.texture->Width() != _width ||
        target.texture->Height() != _height) {
        target.texture.reset();  // the old one goes before the new one is made
        target.texture = m_renderer.CreateRenderTarget(_width, _height, _name);
        if (!target.texture) {
            WarnOnce("no render target for the camera texture \"" + _name + "\"");
            return nullptr;
        }
    }
    target.frame = m_frame;
    return target.texture;
}

// Hands the renderer whole pixels, with halves rounded away from zero (10.5 becomes 11). m_clip
// itself stays fractional for the culling tests.
void SceneRenderer::ApplyClip() {
    m_renderer.SetClipRect(Renderer::PixelRect{
        static_cast<int>(std::lround(m_clip.x)), static_cast<int>(std::lround(m_clip.y)),
        static_cast<int>(std::lround(m_clip.w)), static_cast<int>(std::lround(m_clip.h))});
}

void SceneRenderer::WarnOnce(const std::string& _what) {
    // The whole message is the key, so a missing texture is logged once for each different owner
    // named in the text, not once a frame.
    if (m_warned.insert(_what).second) {
        Log::Warn("SceneRenderer: " + _what);
    }
}

void SceneRenderer::Draw(Scene& _scene) {
    // Counted up before anything is drawn: from here on, whatever carries last frame's number is
    // out of date.
    ++m_frame;
    m_stats = Stats{};
    const int width = m_renderer.Width();
    const int height = m_renderer.Height();
    // Has to come before the passes, because a canvas projects points without being given a screen
    // size.
    if (_scene.ScreenWidth() != width || _scene.ScreenHeight() != height) {
        _scene.SetScreenSize(width, height);
    }

    // Cameras by depth, each followed by its screen-space canvases; canvases without a camera
    // after every camera. Ties keep the order things joined the scene.
    struct Pass {
        float depth;
        int kind;  // 0 camera, 1 canvas
        int sortingOrder;
        // One running number over cameras and then canvases. It also advances for entries that are
        // skipped, since only the order of the numbers matters.
        int joined;
        const Camera* camera;
        const Canvas* canvas;
    };
    std::vector<Pass> passes;
    int joined = 0;
    for (const Camera* camera : _scene.Cameras()) {
        if (camera->IsLive()) {
            passes.push_back(Pass{camera->Depth(), 0, 0, joined, camera, nullptr});
        }
        ++joined;
    }
    for (const Canvas* canvas : _scene.Canvases()) {
        ++joined;
        if (!canvas->IsLive() || canvas->Mode() != Canvas::RenderMode::SCREEN_SPACE) {
            continue;
        }
        // A canvas inside another screen canvas is drawn as part of that one.
        const Node* parent = canvas->GetNode().Parent();
        bool nested = false;
        // Starts at the parent, because the canvas's own node would match itself. A disabled outer
        // canvas doesn't match, so a canvas inside it still gets its own pass.
        for (const Node* up = parent; up != nullptr; up = up->Parent()) {
            if (IsScreenCanvas(*up)) {
                nested = true;
                break;
            }
        }
        if (nested) {
            continue;
        }
        const Camera* camera = canvas->WorldCamera();
        // Infinity sorts after any finite camera depth. A canvas whose camera isn't live is
        // treated like one with no camera.
        const float depth = camera != nullptr && camera->IsLive()
                                ? camera->Depth()
                                : std::numeric_limits<float>::infinity();
        passes.push_back(Pass{depth, 1, canvas->SortingOrder(), joined, nullptr, canvas});
    }
    // With cameras at depths 0 and 1, a canvas on the first and a canvas with no camera, the order
    // is camera 0, its canvas, camera 1, the free canvas. Kind is compared before sorting order,
    // so two cameras of equal depth both run before the canvases of either.
    std::stable_sort(passes.begin(), passes.end(), [](const Pass& _a, const Pass& _b) {
        return std::tie(_a.depth, _a.kind, _a.sortingOrder, _a.joined) <
               std::tie(_b.depth, _b.kind, _b.sortingOrder, _b.joined);
    });
    // Reset each frame, or a camera chosen earlier would go on losing its fill after it stopped
    // being the first pass.
    m_skipCameraFill = nullptr;
    if (m_screenClear) {
        // One clear a frame: a first camera that fills the whole screen clears it in its own
        // colour, instead of a fill over the screen's clear.
        const Camera* first = passes.empty() ? nullptr : passes.front().camera;
        if (first != nullptr && first->ClearsBackground() && first->TargetTexture().empty() &&
            CoversScreen(first->GetViewport())) {
            m_renderer.Clear(first->BackgroundColor());
            m_skipCameraFill = first;
        } else {
            m_renderer.Clear(*m_screenClear);
        }
    }
    for (const Pass& pass : passes) {
        ++m_stats.passes;
        if (pass.camera != nullptr) {
            DrawCamera(_scene, *pass.camera);
        } else {
            DrawCanvas(*pass.canvas);
        }
    }

    // Targets no camera drew into this frame go (each is a screen of pixels), and so do the
    // derived masks of mask textures that were let go.
    for (auto it = m_targets.begin(); it != m_targets.end();) {
        // erase returns the following iterator, so the loop never steps from a removed entry.
        it = it->second.frame == m_frame ? std::next(it) : m_targets.erase(it);
    }
    m_maskPass.Prune();

    // Layouts of labels not drawn this frame go: their labels may be gone.
    for (auto it = m_layouts.begin(); it != m_layouts.end();) {
        it = it->second.frame == m_frame ? std::next(it) : m_layouts.erase(it);
    }
}

// The order inside matters: the target is switched first, then the clip is set, then the
// background filled, then the items drawn, then the light mask applied over them, and last the
// clip and target are put back for the next pass.
void SceneRenderer::DrawCamera(Scene& _scene, const Camera& _camera) {
    // Sizes are the screen's even while a camera draws into its target (the same size).
    const int screenW = m_renderer.Width();
    const int screenH = m_renderer.Height();
    std::shared_ptr<Texture> screen;
    const bool toTarget = !_camera.TargetTexture().empty();
    if (toTarget) {
        const std::shared_ptr<Texture> target =
            TargetFor(_camera.TargetTexture(), screenW, screenH);
        // Read before the switch, so that the end of the pass can return to whatever was being
        // drawn into.
        screen = m_renderer.RenderTarget();
        if (!target || !m_renderer.SetRenderTarget(target)) {
            return;
        }
    }
    const float width = static_cast<float>(screenW);
    const float height = static_cast<float>(screenH);
    const Camera::Viewport& viewport = _camera.GetViewport();
    // Viewports measure y up from the bottom, pixels down from the top. On a screen 720 high, y =
    // 0 and height = 0.25 give a top of (1 - 0 - 0.25) * 720 = 540 and a height of 180.
    m_clip = Renderer::Rect{viewport.x * width, (1.0f - viewport.y - viewport.height) * height,
                            viewport.width * width, viewport.height * height};
    ApplyClip();
    // Blending is off, so the background colour replaces what is there, alpha included. The fill
    // stays within this camera's clip and leaves other viewports as they are.
    if (_camera.ClearsBackground() && &_camera != m_skipCameraFill) {
        m_renderer.FillRect(m_clip, _camera.BackgroundColor(), Renderer::BlendMode::NONE);
    }

    // Items hold nothing that depends on a camera, so the first camera of the frame gathers them
    // and later ones reuse the list. The walk starts at the root's children: the root's own
    // components and group alpha don't take part.
    if (m_drawablesFrame != m_frame) {
        m_drawables.clear();
        for (std::size_t i = 0; i < _scene.Root().ChildCount(); ++i) {
            Collect(*_scene.Root().Child(i), 1.0f, m_drawables);
        }
        m_drawablesFrame = m_frame;
        PreloadNewPictures();
    }
    m_items.clear();
    for (const Item& item : m_drawables) {
        // Filtering copies into a second list, because sorting or trimming m_drawables itself
        // would spoil it for the next camera.
        if (_camera.DrawsLayer(item.layer)) {
            m_items.push_back(item);
        }
    }
    // Farther first; equal depths keep tree order (the sort is stable).
    std::stable_sort(m_items.begin(), m_items.end(),
                     [](const Item& _a, const Item& _b) { return _a.z > _b.z; });

    // Sampled once per camera; a node then costs one matrix product instead of three projections.
    const Affine2D toScreen =
        MapOf([&](Vector2 _p) { return _camera.WorldToScreen(_p, screenW, screenH); });
    // While this flag is set, DrawSpriteAnim hands light parts to the mask. It is set only if
    // m_light has a value, which is what lets that code read m_light without a test of its own.
    m_collectLights = m_light.has_value() && _camera.DrawsLayer(m_light->layer);
    if (m_collectLights) {
        m_lightMask.Begin(m_clip, m_light->ambient);
    }
    for (const Item& item : m_items) {
        DrawNode(*item.node, toScreen * item.node->WorldMatrix(), item.alpha);
    }
    // Lights are found while the items are drawn, so the mask can be applied only after the last
    // item. Clearing the flag keeps animations on later canvases from adding lights to a finished
    // mask.
    if (m_collectLights) {
        m_stats.lights += m_lightMask.LightCount();
        m_lightMask.Apply();
        m_collectLights = false;
    }
    // A canvas pass sets m_clip but not the renderer's clip, so a viewport clip left on here would
    // cut the canvases that follow.
    m_renderer.SetClipRect(std::nullopt);
    if (toTarget) {
        m_renderer.SetRenderTarget(screen);
    }
}

// Walks depth first, multiplying group alphas: a 0.5 group inside a 0.5 group gives 0.25. An
// inactive node, a screen canvas or an alpha of zero ends the walk for the whole subtree.
void SceneRenderer::Collect(const Node& _node, float _alpha, std::vector<Item>& _items) const {
    if (!_node.ActiveInHierarchy() || IsScreenCanvas(_node)) {
        return;
    }
    const float alpha = _alpha * GroupAlpha(_node);
    if (alpha <= 0.0f) {
        return;
    }
    if (Enabled<Image>(_node) != nullptr || Enabled<SpriteAnimPlayer>(_node) != nullptr ||
        Enabled<TextLabel>(_node) != nullptr || Enabled<RenderMask>(_node) != nullptr) {
        // Added before its children, so after the stable sort a parent lies behind children of the
        // same depth. Nodes with nothing to draw take no slot, yet their children are still
        // visited.
        _items.push_back(Item{&_node, _node.WorldZ(), alpha, _node.Layer()});
    }
    for (std::size_t i = 0; i < _node.ChildCount(); ++i) {
        Collect(*_node.Child(i), alpha, _items);
    }
}

void SceneRenderer::DrawCanvas(const Canvas& _canvas) {
    m_clip = Renderer::Rect{0.0f, 0.0f, static_cast<float>(m_renderer.Width()),
                            static_cast<float>(m_renderer.Height())};
    const Affine2D toScreen = MapOf([&](Vector2 _p) { return _canvas.WorldToScreen(_p); });
    // Starts from alpha 1, so groups above the canvas's node have no effect on it.
    DrawCanvasTree(_canvas.GetNode(), toScreen, 1.0f);
}

// Tree order alone decides what covers what here: neither depth nor layer is looked at. Canvases
// further down are drawn with the outer canvas's projection.
void SceneRenderer::DrawCanvasTree(const Node& _node, const Affine2D& _screen, float _alpha) {
    if (!_node.ActiveInHierarchy()) {
        return;
    }
    const float alpha = _alpha * GroupAlpha(_node);
    if (alpha <= 0.0f) {
        return;  // a faded-out dialog costs nothing
    }
    DrawNode(_node, _screen * _node.WorldMatrix(), alpha);
    for (std::size_t i = 0; i < _node.ChildCount(); ++i) {
        DrawCanvasTree(*_node.Child(i), _screen, alpha);
    }
}

void SceneRenderer::PreloadNewPictures() {
    // Only after the textures changed: a new picture can wait for its first draw only if a
    // package registered it, and then the generation moved. Frames that change nothing pay
    // nothing.
    if (m_preloadedGeneration == m_renderer.TextureGeneration() ||
        m_renderer.PendingTextureCount() == 0) {
        m_preloadedGeneration = m_renderer.TextureGeneration();
        return;
    }
    std::vector<std::string> names;
    auto add = [&](const std::string& _name) {
        if (m_renderer.IsTexturePending(_name) &&
            std::find(names.begin(), names.end(), _name) == names.end()) {
            names.push_back(_name);
        }
    };
    for (const Item& item : m_drawables) {
        if (const Image* image = Enabled<Image>(*item.node)) {
            // An image with a cell draws from its atlas's texture, so that is the name to load,
            // not the image's own.
            if (image->Cell().empty()) {
                add(image->Texture());
            } else if (auto atlas = m_atlases.find(image->Atlas()); atlas != m_atlases.end()) {
                add(atlas->second.TextureName());
            }
        }
        if (const SpriteAnimPlayer* player = Enabled<SpriteAnimPlayer>(*item.node)) {
            for (const std::string& texture : player->Instance().Materials().Textures()) {
                add(texture);
            }
        }
    }
    // A single pending picture gains nothing from a batch and is loaded by its first draw.
    if (names.size() > 1) {
        m_renderer.PreloadTextures(names);
    }
    // Read again after the preload, so that changes the preload itself made don't set off another
    // scan next frame.
    m_preloadedGeneration = m_renderer.TextureGeneration();
}

// One node may carry several of these. The order is fixed: image at the bottom, then animation,
// then text, with the render mask last so that it acts on top of the node's own content.
void SceneRenderer::DrawNode(const Node& _node, const Affine2D& _toScreen, float _alpha) {
    if (const Image* image = Enabled<Image>(_node)) {
        DrawImage(*image, _node, _toScreen, _alpha);
    }
    if (const SpriteAnimPlayer* player = Enabled<SpriteAnimPlayer>(_node)) {
        DrawSpriteAnim(*player, _toScreen, _alpha);
    }
    if (const TextLabel* label = Enabled<TextLabel>(_node)) {
        DrawText(*label, _node, _toScreen, _alpha);
    }
    if (const RenderMask* mask = Enabled<RenderMask>(_node)) {
        DrawRenderMask(*mask, _alpha);
    }
}

// Works on the whole current clip area; the node's position and size play no part. A missing
// texture or layer skips the mask with a warning.
void SceneRenderer::DrawRenderMask(const RenderMask& _mask, float _alpha) {
    const RenderMask::Material& material = _mask.GetMaterial();
    const std::string& owner = _mask.GetNode().Name();
    if (material.maskTexture.empty()) {
        WarnOnce("no mask texture for the render mask (" + owner + ")");
        return;
    }
    const std::shared_ptr<Texture> mask = m_renderer.FindTexture(material.maskTexture);
    if (!mask) {
        WarnOnce("no texture \"" + material.maskTexture + "\" (" + owner + ")");
        return;
    }
    std::shared_ptr<Texture> layer;
    if (!material.maskLayerTexture.empty()) {
        // Drawn this frame, before the mask: a stale layer would already be cut by last
        // frame's mask.
        layer = CameraTarget(material.maskLayerTexture);
        // The second test catches a mask drawn by the very camera that fills the layer: the
        // texture would be read while it is being drawn into.
        if (!layer || layer == m_renderer.RenderTarget()) {
            WarnOnce("no camera drew the mask layer \"" + material.maskLayerTexture +
                     "\" before the render mask (" + owner + ")");
            return;
        }
    }
    Color color = material.color;
    color.a *= _alpha;
    if (m_maskPass.Draw(m_clip, layer, mask, color)) {
        ++m_stats.nodesDrawn;
    }
    ApplyClip();  // the pass changes targets, which lifts the clip
}

// The comparisons are strict, so a box that only touches the clip's edge is out: with a clip from
// 0 to 640, a left side at 640 is culled.
bool SceneRenderer::Visible(float _minX, float _minY, float _maxX, float _maxY) const {
    return _maxX > m_clip.x && _minX < m_clip.x + m_clip.w && _maxY > m_clip.y &&
           _minY < m_clip.y + m_clip.h;
}

// Returns true only when something was handed to the renderer, which is how callers decide whether
// a node counts as drawn. Zero alpha and empty sources are turned away first, so callers may pass
// empty slices.
bool SceneRenderer::DrawRegion(const Texture& _texture, const Renderer::PixelRect& _source,
                               const Affine2D& _toScreen, float _left, float _bottom, float _right,
                               float _top, const Color& _tint, bool _reuseScaled) {
    if (_tint.a <= 0.0f || _source.w <= 0 || _source.h <= 0) {
        return false;
    }
    const Vector2 topLeft = _toScreen.Apply(Vector2{_left, _top});
    // Screen directions of the region's right and down edges.
    const Vector2 across{_toScreen.a * (_right - _left), _toScreen.b * (_right - _left)};
    const Vector2 down{-_toScreen.c * (_top - _bottom), -_toScreen.d * (_top - _bottom)};
    const float width = across.Length();
    const float height = down.Length();
    // A side this short can't be seen, and its direction would give no useful angle.
    if (width < 0.01f || height < 0.01f) {
        return false;
    }
    float minX = topLeft.x;
    float maxX = topLeft.x;
    float minY = topLeft.y;
    float maxY = topLeft.y;
    // The box around all four corners, so that the culling test also holds for a rotated region.
    for (const Vector2 corner : {topLeft + across, topLeft + down, topLeft + across + down}) {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    if (!Visible(minX, minY, maxX, maxY)) {
        ++m_stats.culled;
        return false;
    }
    // Screen y grows downwards, so positive angles turn clockwise: across = (0, 100) gives 90.
    const float rotation = std::atan2(across.y, across.x) * 180.0f / kPi;
    if (&_texture == m_white.get() && rotation == 0.0f) {
        // A plain colour: a filled rectangle, far cheaper in software than stretching a texel.
        m_renderer.FillRect(Renderer::Rect{minX, minY, maxX - minX, maxY - minY}, _tint);
        return true;
    }
    Renderer::Quad quad;
    quad.source = _source;
    quad.x = topLeft.x;
    quad.y = topLeft.y;
    quad.width = width;
    quad.height = height;
    quad.rotation = rotation;
    // A mirrored map turns "down" against the clockwise normal of "across".
    quad.flipY = (-across.y * down.x + across.x * down.y) < 0.0f;
    quad.tint = _tint;
    quad.reuseScaled = _reuseScaled;
    m_renderer.DrawTexture(_texture, quad);
    return true;
}

const Texture* SceneRenderer::Picture(const Image& _image, const Node& _node,
                                      Renderer::PixelRect& _source) {
    Image::PictureCache& cached = _image.Cache();
    // The cached picture holds only while the image, the atlases and the renderer's textures are
    // all as they were at the look-up; a change in any of them repeats it.
    if (!cached.texture || cached.revision != _image.Revision() ||
        cached.atlases != m_atlasGeneration || cached.textures != m_renderer.TextureGeneration()) {
        if (!LookUpPicture(_image, _node)) {
            return nullptr;
        }
    }
    _source =
        Renderer::PixelRect{cached.source[0], cached.source[1], cached.source[2], cached.source[3]};
    return cached.texture;
}

bool SceneRenderer::LookUpPicture(const Image& _image, const Node& _node) {
    Image::PictureCache& cached = _image.Cache();
    // Cleared first, so a failed look-up leaves no old picture behind. Picture then tries again on
    // the next draw and finds a texture that arrives later.
    cached.texture = nullptr;
    std::shared_ptr<Texture> held;
    Renderer::PixelRect source;
    if (!_image.Cell().empty()) {
        auto atlas = m_atlases.find(_image.Atlas());
        if (atlas == m_atlases.end()) {
            WarnOnce("no atlas \"" + _image.Atlas() + "\" (" + _node.Path() + ")");
            return false;
        }
        auto cell = atlas->second.FindCell(_image.Cell());
        held = m_renderer.FindTexture(atlas->second.TextureName());
        if (!cell || !held) {
            WarnOnce("no cell \"" + _image.Cell() + "\" in atlas \"" + _image.Atlas() + "\" (" +
                     _node.Path() + ")");
            return false;
        }
        source = *cell;
    } else {
        held = m_renderer.FindTexture(_image.Texture());
        if (!held) {
            WarnOnce("no texture \"" + _image.Texture() + "\" (" + _node.Path() + ")");
            return false;
        }
        source = Renderer::PixelRect{0, 0, held->Width(), held->Height()};
    }
    // Read after the look-up: decoding a picture on its first draw changes the textures.
    cached.revision = _image.Revision();
    cached.atlases = m_atlasGeneration;
    cached.textures = m_renderer.TextureGeneration();
    cached.texture = held.get();  // the renderer's cache keeps it
    cached.source[0] = source.x;
    cached.source[1] = source.y;
    cached.source[2] = source.w;
    cached.source[3] = source.h;
    return true;
}

void SceneRenderer::DrawImage(const Image& _image, const Node& _node, const Affine2D& _toScreen,
                              float _alpha) {
    const Vector2 size = _image.Size();
    if (size.x <= 0.0f || size.y <= 0.0f) {
        return;
    }
    // White is for images that name no picture. One that names a picture which can't be found
    // draws nothing, rather than a plain block.
    const Texture* texture = m_white.get();
    Renderer::PixelRect source{0, 0, 1, 1};
    if (!_image.Cell().empty() || !_image.Texture().empty()) {
        texture = Picture(_image, _node, source);
        if (texture == nullptr) {
            return;
        }
    }
    // The pivot is the node's origin within the image, as a fraction from the bottom left. Size
    // 100 by 40 with pivot (0.5, 0) runs from -50 to 50 across and from 0 to 40 up.
    const Vector2 pivot = _node.HasRect() ? _node.Rect().pivot : Vector2{0.5f, 0.5f};
    float left = -pivot.x * size.x;
    float bottom = -pivot.y * size.y;
    float right = left + size.x;
    float top = bottom + size.y;
    Color tint = _image.GetColor();
    tint.a *= _alpha;

    const float amount = _image.FillAmount();
    // A plain colour has a one-pixel source that cannot be cut (a fill under one half would
    // round it away): only a picture is cut, a colour is drawn over the filled part whole.
    const bool cut = texture != m_white.get();
    if (_image.GetFillMethod() == Image::FillMethod::HORIZONTAL) {
        // Grows from the left: the picture is cut, not squeezed.
        right = left + size.x * amount;
        if (cut) {
            source.w = static_cast<int>(std::lround(static_cast<float>(source.w) * amount));
        }
    } else if (_image.GetFillMethod() == Image::FillMethod::VERTICAL) {
        top = bottom + size.y * amount;
        if (cut) {
            // Grows from the bottom, while source rows count from the top, so the upper rows are
            // dropped: of 64 rows from y = 0, amount 0.25 keeps 16, starting at 48.
            const int kept = static_cast<int>(std::lround(static_cast<float>(source.h) * amount));
            source.y += source.h - kept;
            source.h = kept;
        }
    }
    const Image::Border& border = _image.GetBorder();
    // A fill method wins over a border: a filled image is drawn in one piece, without slices.
    if (border.IsZero() || _image.GetFillMethod() != Image::FillMethod::NONE) {
        // Images hold still from frame to frame (tiles, frames, icons): their scaled pictures
        // are worth keeping.
        if (DrawRegion(*texture, source, _toScreen, left, bottom, right, top, tint, true)) {
            ++m_stats.nodesDrawn;
        }
        return;
    }
    // Nine slices: corners keep their size (a source pixel is a local unit), edges stretch one
    // way, the middle both; borders wider than the image shrink to fit.
    const float shrinkX = std::min(1.0f, size.x / std::max(1.0f, border.left + border.right));
    const float shrinkY = std::min(1.0f, size.y / std::max(1.0f, border.bottom + border.top));
    const float localX[4] = {left, left + border.left * shrinkX, right - border.right * shrinkX,
                             right};
    // Runs from top to bottom to match the source rows, so a slice's bottom edge is entry row + 1.
    const float localY[4] = {top, top - border.top * shrinkY, bottom + border.bottom * shrinkY,
                             bottom};
    const int sourceX[4] = {source.x, source.x + static_cast<int>(border.left),
                            source.x + source.w - static_cast<int>(border.right),
                            source.x + source.w};
    const int sourceY[4] = {source.y, source.y + static_cast<int>(border.top),
                            source.y + source.h - static_cast<int>(border.bottom),
                            source.y + source.h};
    bool drawn = false;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const Renderer::PixelRect part{sourceX[column], sourceY[row],
                                           sourceX[column + 1] - sourceX[column],
                                           sourceY[row + 1] - sourceY[row]};
            // The |= evaluates its right side every time; a short-circuiting || would stop after
            // the first slice drawn. Slices without width or height, as where a border is zero,
            // are turned away by DrawRegion.
            drawn |= DrawRegion(*texture, part, _toScreen, localX[column], localY[row + 1],
                                localX[column + 1], localY[row], tint, true);
        }
    }
    // All the slices together count as one node.
    if (drawn) {
        ++m_stats.nodesDrawn;
    }
}

void SceneRenderer::DrawSpriteAnim(const SpriteAnimPlayer& _player, const Affine2D& _toScreen,
                                   float _alpha) {
    const SpriteAnimInstance& instance = _player.Instance();
    const SpriteAnimDocument& document = instance.Document();
    const auto& states = instance.PartStates();
    const auto& parts = document.Parts();
    const auto& cells = document.Cells();
    bool drawn = false;
    // Parts are drawn in the order the instance gives, later ones over earlier ones. States and
    // parts share this index, so the two lists must run in parallel.
    for (const int index : instance.DrawOrder()) {
        if (index < 0 || static_cast<std::size_t>(index) >= states.size()) {
            continue;
        }
        const SpriteAnimPartState& state = states[static_cast<std::size_t>(index)];
        if (!state.drawn) {
            continue;
        }
        const SpriteAnimPart& part = parts[static_cast<std::size_t>(index)];
        // Read from the right: from the part's space to the node's, then to the screen.
        const Affine2D placed = _toScreen * FromPart(state.world);
        // A null cell is allowed this far because a light part can do without one; a picture part
        // without a cell is skipped below.
        const SpriteAnimCell* cell =
            state.local.cell >= 0 && static_cast<std::size_t>(state.local.cell) < cells.size()
                ? &cells[static_cast<std::size_t>(state.local.cell)]
                : nullptr;
        // A light part is never drawn as a picture, even when no lights are being gathered.
        if (part.name == kLightPart) {
            if (m_collectLights) {
                const Vector2 centre = placed.Apply(Vector2{0.0f, 0.0f});
                // Half the cell's longer side: a 64 by 32 cell gives 32 units, and a placed scale
                // of 2 makes that 64 pixels.
                const float radius = cell != nullptr
                                         ? 0.5f * static_cast<float>(std::max(cell->w, cell->h))
                                         : m_light->defaultRadius;
                LightMask::Light light;
                light.x = centre.x;
                light.y = centre.y;
                light.radius = radius * ScaleX(placed);
                light.intensity = state.alpha * _alpha;
                light.color = state.local.tint;
                m_lightMask.AddLight(light);
            }
            continue;
        }
        if (cell == nullptr || state.alpha * _alpha <= 0.0f) {
            continue;
        }
        const std::string& textureName = instance.Materials().Texture(part.material);
        std::shared_ptr<Texture> texture = m_renderer.FindTexture(textureName);
        if (!texture) {
            WarnOnce("no texture \"" + textureName + "\" for " + document.FileName());
            // Skips this part alone; the rest of the figure is still drawn.
            continue;
        }
        const float w = static_cast<float>(cell->w);
        const float h = static_cast<float>(cell->h);
        // The cell's pivot, measured from its top-left, sits on the part's origin.
        const float left = -cell->pivotX * w;
        const float top = cell->pivotY * h;
        Color tint = state.local.tint;
        tint.a *= state.alpha * _alpha;
        drawn |= DrawRegion(*texture, Renderer::PixelRect{cell->x, cell->y, cell->w, cell->h},
                            placed, left, top - h, left + w, top, tint, false);
    }
    if (drawn) {
        ++m_stats.nodesDrawn;
    }
}

void SceneRenderer::DrawText(const TextLabel& _label, const Node& _node, const Affine2D& _toScreen,
                             float _alpha) {
    if (_label.Text().empty()) {
        return;
    }
    Color color = _label.GetColor();
    color.a *= _alpha;
    if (color.a <= 0.0f) {
        return;
    }
    // Text is set at the pixel size it shows at, so it stays sharp on every screen; it follows
    // the node's position and scale, not its rotation.
    const float scale = ScaleX(_toScreen);
    if (scale <= 0.0f) {
        return;
    }
    const bool hasRect = _node.HasRect();
    const UiRect& rect = _node.Rect();
    const float wrap = _label.WrapWidth();
    // The wrap width takes precedence over the rect's width. Zero means there is no box, and the
    // text's own width is used further down.
    const float boxWidth = wrap > 0.0f ? wrap : (hasRect ? rect.size.x : 0.0f);
    const float boxHeight = hasRect ? rect.size.y : 0.0f;
    const float pixelSize = _label.FontSize() * scale;

    // One entry per label, keyed by address, so a label shown by two cameras at different scales
    // is laid out again for each of them.
    CachedLayout& cached = m_layouts[&_label];
    // The text is compared as well as the revision, because a new label can take the address of a
    // freed one. Frame 0 marks an entry that has not been laid out yet.
    if (cached.frame == 0 || cached.revision != _label.Revision() || cached.text != _label.Text() ||
        cached.pixelSize != pixelSize || cached.width != boxWidth * scale ||
        cached.height != boxHeight * scale) {
        TextLayout::Settings settings;
        settings.fontSize = pixelSize;
        // Layout works in screen pixels, so the box is scaled along with the font size.
        settings.width = boxWidth * scale;
        settings.height = boxHeight * scale;
        settings.wrap = wrap > 0.0f;
        settings.lineSpacing = _label.LineSpacing();
        const auto [across, down] = AlignFactors(_label.GetAlignment());
        // Comparing with == works here because 0, 0.5 and 1 are exact as floats.
        settings.horizontal = across == 0.0f   ? TextLayout::HorizontalAlign::LEFT
                              : across == 0.5f ? TextLayout::HorizontalAlign::CENTER
                                               : TextLayout::HorizontalAlign::RIGHT;
        settings.vertical = down == 0.0f   ? TextLayout::VerticalAlign::TOP
                            : down == 0.5f ? TextLayout::VerticalAlign::MIDDLE
                                           : TextLayout::VerticalAlign::BOTTOM;
        cached.result = TextLayout::Layout(m_fonts, _label.Text(), settings);
        cached.revision = _label.Revision();
        cached.text = _label.Text();
        cached.pixelSize = pixelSize;
        cached.width = settings.width;
        cached.height = settings.height;
    }
    // Set before the culling test, so a label that is off screen keeps its layout for when it
    // returns.
    cached.frame = m_frame;
    const TextLayout::Result& layout = cached.result;

    // The box's top-left in the node's space: the rect's, or around the node's position by the
    // alignment when the label has no rect.
    const auto [across, down] = AlignFactors(_label.GetAlignment());
    float left = 0.0f;
    float top = 0.0f;
    if (hasRect) {
        // The wrap box is placed in the rect by the alignment: rect 200, wrap 120 and centred text
        // shift it by 80 * 0.5 = 40. Vertical alignment needs no such step, since the layout was
        // given the rect's height.
        left = rect.Left() + (wrap > 0.0f ? (rect.size.x - wrap) * across : 0.0f);
        top = rect.Top();
    } else {
        // The layout is in pixels and the node's space in units, hence the division. Text 80
        // pixels wide at scale 2 is 40 units, so centring puts its left edge at -20.
        const float unitsWide = (boxWidth > 0.0f ? boxWidth : layout.width / scale);
        left = -across * unitsWide;
        top = down * layout.height / scale;
    }
    // Only this corner goes through the node's full map. From here on the text is upright and
    // measured in pixels.
    const Vector2 origin = _toScreen.Apply(Vector2{left, top});
    // Text may run over its box, so the larger of the two is tested; otherwise an overflowing
    // label would vanish while part of it still showed.
    const float boxW = std::max(layout.width, boxWidth * scale);
    const float boxH = std::max(layout.height, boxHeight * scale);
    if (!Visible(origin.x, origin.y, origin.x + boxW, origin.y + boxH)) {
        ++m_stats.culled;
        return;
    }
    ++m_stats.nodesDrawn;
    m_text.DrawInColor(layout, origin.x, origin.y, color);
}

}  // namespace engine
