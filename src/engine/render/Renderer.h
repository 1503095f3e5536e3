#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Color.h"
#include "engine/render/RenderRecording.h"
#include "engine/render/Texture.h"

namespace engine {

class Window;
namespace detail {
struct DrawCommand;
}

// The one drawing interface of the game. Two backends sit behind it: the hardware renderer of
// a window, and a software renderer on an offscreen surface for headless runs. Both go through
// the same calls, so a headless screenshot shows what a player sees.
class Renderer {
public:
    enum class Backend { WINDOW, OFFSCREEN };

    enum class BlendMode {
        NONE,      // copy
        ALPHA,     // source over destination
        ADDITIVE,  // destination + source * alpha
        MODULATE,  // destination * source (light maps)
    };

    // In target pixels; a negative width or height is an empty rectangle.
    struct Rect {
        float x = 0.0f;
        float y = 0.0f;
        float w = 0.0f;
        float h = 0.0f;
    };

    struct PixelRect {
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
        bool operator==(const PixelRect&) const = default;
    };

    // One textured quad. The pivot (0..1 of the quad, 0,0 the top-left) lands on (x, y); the quad
    // turns about it by rotation degrees (clockwise on screen).
    struct Quad {
        std::optional<PixelRect> source;  // the whole texture when absent
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
        float pivotX = 0.0f;
        float pivotY = 0.0f;
        float rotation = 0.0f;
        bool flipX = false;
        bool flipY = false;
        Color tint{1.0f, 1.0f, 1.0f, 1.0f};  // multiplies the texture, alpha included
        BlendMode blend = BlendMode::ALPHA;
        // The same picture is drawn at this size frame after frame (the board's tiles, interface
        // frames): an unrotated, unmirrored quad is then scaled once into a picture of its
        // on-screen size, kept while it is drawn, and copied 1:1, which the software renderer
        // does several times faster than scaling every frame.
        bool reuseScaled = false;
    };

    // Rows top to bottom, four bytes R, G, B, A per pixel.
    struct PixelBuffer {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgba;

        // The pixel at (x, y); transparent black outside.
        Color At(int _x, int _y) const;
    };

    // A software renderer drawing into memory; needs no video driver. Null (and a log line) when
    // the size is not positive or SDL fails.
    static std::unique_ptr<Renderer> CreateOffscreen(int _width, int _height);
    // The window's hardware renderer, or its software renderer when no accelerated one exists.
    static std::unique_ptr<Renderer> CreateForWindow(Window& _window);

    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    Backend GetBackend() const { return m_backend; }
    // Size of the output in pixels (the window's drawable size, or the offscreen surface).
    int Width() const;
    int Height() const;
    // Name of the SDL renderer in use ("software", "opengl", ...).
    const std::string& DriverName() const { return m_driverName; }

    // --- textures
    // Null and a log line naming _name when the bytes are not a readable image.
    std::shared_ptr<Texture> CreateTextureFromPng(std::string_view _bytes,
                                                  const std::string& _name);
    // _rgba holds _width * _height * 4 bytes, rows top to bottom.
    std::shared_ptr<Texture> CreateTextureFromPixels(const std::uint8_t* _rgba, int _width,
                                                     int _height, const std::string& _name);
    // A texture to draw into (SetRenderTarget), cleared to transparent black.
    std::shared_ptr<Texture> CreateRenderTarget(int _width, int _height, const std::string& _name);

    // The width and height in a PNG header; nothing when the bytes do not start as a PNG does.
    static std::optional<std::pair<int, int>> PngSize(std::string_view _bytes);

    // The cache: textures by name, for atlases and icons read once from a package.
    // A registered picture (RegisterPng) is decoded here, on the first look-up: most pictures
    // of a package are never shown in a run, and a run that draws nothing decodes none.
    std::shared_ptr<Texture> FindTexture(const std::string& _name);
    // Cached or registered, without decoding anything.
    bool HasTexture(const std::string& _name) const;
    // The size of a cached or registered texture, without decoding it.
    std::optional<std::pair<int, int>> TextureSize(const std::string& _name) const;
    void CacheTexture(std::shared_ptr<Texture> _texture);
    // Registers a PNG picture under _name, decoded when first looked up; _bytes gives its bytes
    // then (an empty view: the bytes are gone, as with a released package). Only the header is
    // read now: false and a log line when it is not a PNG. Replaces a texture of that name.
    bool RegisterPng(const std::string& _name, std::function<std::string_view()> _bytes);
    // Decodes a registered picture now (a screen about to show it); false when it cannot.
    bool PreloadTexture(const std::string& _name);
    // Decodes those of the named pictures that are registered and not decoded yet, side by side
    // on worker threads: a frame that shows several new pictures waits for the largest, not for
    // all of them one after the other. Names not pending are passed over.
    void PreloadTextures(const std::vector<std::string>& _names);
    // Registered and not decoded yet.
    bool IsTexturePending(const std::string& _name) const { return m_pending.count(_name) != 0; }
    // The cached texture of that name, or a new one made from the PNG bytes and cached.
    std::shared_ptr<Texture> LoadTexture(const std::string& _name, std::string_view _pngBytes);
    void ReleaseTexture(const std::string& _name);
    void ClearTextureCache();
    // Changes whenever a name may stand for another texture than before (registered, cached,
    // decoded, released): what was looked up by name stays good while it stays the same.
    std::uint64_t TextureGeneration() const { return m_textureGeneration; }
    // A number no generation of any renderer had before (for what is kept by generation).
    static std::uint64_t NextGeneration();
    // Decoded textures in the cache, and registered pictures not decoded yet.
    std::size_t CachedTextureCount() const { return m_cache.size(); }
    std::size_t PendingTextureCount() const { return m_pending.size(); }
    // Pictures kept at their on-screen size for quads that reuse them (Quad::reuseScaled).
    std::size_t ScaledPictureCount() const;

    // --- drawing
    void Clear(const Color& _color);
    void DrawTexture(const Texture& _texture, const Quad& _quad);
    void FillRect(const Rect& _rect, const Color& _color, BlendMode _blend = BlendMode::ALPHA);
    // Limits drawing to a rectangle of the current target; nothing lifts the limit.
    void SetClipRect(const std::optional<PixelRect>& _rect);
    // Draws into _target from now on (null: the output again). Clears the clip rectangle.
    bool SetRenderTarget(const std::shared_ptr<Texture>& _target);
    const std::shared_ptr<Texture>& RenderTarget() const { return m_target; }
    // Shows the frame; a screenshot asked for with RequestScreenshot is written just before.
    void Present();

    // --- reading back (of the output, or of the current render target)
    PixelBuffer ReadPixels() const;
    // Writes the current picture as a PNG; false and a log line when it cannot.
    bool SaveScreenshot(const std::string& _path) const;
    // Saves at the next Present, when the frame is complete (F12).
    void RequestScreenshot(const std::string& _path) { m_pendingScreenshot = _path; }

    // Draw calls since the last Present (benchmarks, tests of culling).
    int DrawCallCount() const { return m_drawCalls; }
    // Whether quads that ask for it (Quad::reuseScaled) draw from a picture kept at their
    // on-screen size; on by default. Off, every quad is scaled as it is drawn: the tests hold
    // the two to the same picture.
    void SetReuseScaled(bool _reuse) { m_reuseScaled = _reuse; }

    // --- drawing only what changed (a window at rest)
    // On, the calls that draw to the output are kept and drawn at Present (or at a read-back)
    // into a picture kept from frame to frame, and only where they differ from the last
    // frame's; a frame that draws what the last one drew is neither drawn nor shown again. The
    // pixels are those of drawing everything. Off (the default, and the reference), every call
    // draws at once.
    void SetRedrawChangesOnly(bool _on);
    bool RedrawsChangesOnly() const { return m_retained != nullptr; }
    // The next frame is drawn and shown whole (the window lost its picture).
    void RedrawAll();
    enum class Redraw { NOTHING, PART, WHOLE };
    struct RedrawStats {
        Redraw kind = Redraw::WHOLE;
        std::int64_t pixels = 0;  // drawn again
        int boxes = 0;
    };
    // How the last frame was drawn (always whole while off).
    RedrawStats LastRedraw() const;

    // --- recording (the whole-frame benchmark)
    // Keeps every SDL call from now on, and the pixels of each texture drawn from.
    void StartRecording();
    // The calls since StartRecording (empty without one); recording stops.
    RenderRecording StopRecording();

private:
    struct Native;
    struct Recorder;
    struct Retained;
    // The texture of decoded pixels (in the texture's own byte order when it has one of the two
    // usual ones); null and a log line when SDL cannot make it.
    std::shared_ptr<Texture> TextureFromDecoded(std::unique_ptr<std::uint8_t[]> _pixels, int _width,
                                                int _height, bool _opaque,
                                                const std::string& _name);
    struct Pending {
        std::function<std::string_view()> bytes;
        int width = 0;
        int height = 0;
    };
    struct ScaledKey {
        std::uint64_t texture = 0;  // Texture::m_serial
        PixelRect source;
        int width = 0;
        int height = 0;
        bool operator==(const ScaledKey&) const = default;
    };
    struct ScaledKeyHash {
        std::size_t operator()(const ScaledKey& _key) const;
    };
    struct Scaled {
        std::shared_ptr<Texture> texture;  // null until seen in two frames
        std::uint64_t firstFrame = 0;
        std::uint64_t lastFrame = 0;
        bool opaque = false;
    };
    // Drops the pictures kept for quads no longer drawn at their size.
    static constexpr std::uint64_t kScaledKeepFrames = 30;
    // Caps the kept pictures (pixels), so a scene of ever-changing sizes cannot fill the memory.
    static constexpr std::size_t kScaledPixelLimit = std::size_t{8} << 20;

    Renderer(Backend _backend, std::unique_ptr<Native> _native);
    std::shared_ptr<Texture> Wrap(void* _sdlTexture, int _width, int _height,
                                  const std::string& _name, bool _target, bool _opaque);
    // The kept picture of a source rectangle at an on-screen size, made on the second frame
    // it is asked for; null while there is none.
    const Scaled* ScaledPicture(const Texture& _texture, const PixelRect& _source, int _width,
                                int _height);
    void PruneScaled();
    // Draws a call now, or keeps it for the frame's end while only changes are drawn.
    void Issue(detail::DrawCommand& _command, const Texture* _texture);
    bool Deferring() const { return m_retained != nullptr && m_target == nullptr; }
    // Draws the output's kept calls into the kept picture (where they changed); logically
    // const: the picture is the one the calls make.
    void DrawKept() const;
    // Copies the kept picture to the output.
    void ShowKept() const;
    // Shows the kept picture when the frame changed it, and starts the next frame's list.
    void PresentKept();
    // The pixels of the current target (the kept picture for the output while it is kept).
    bool ReadInto(PixelBuffer& _pixels) const;
    // Recording: the calls, and what they draw from (SDL textures as void*).
    void Record(const RenderRecording::Call& _call) const;
    static void SetColour(RenderRecording::Call& _call, const Color& _colour);
    void RecordCopy(void* _texture, const PixelRect* _source, const float _to[4], double _angle,
                    const float _centre[2], int _flip);
    void RecordTarget(void* _target);
    int RecordedPicture(void* _texture);

    Backend m_backend;
    std::unique_ptr<Native> m_native;
    // Textures watch this to know whether their renderer still lives.
    std::shared_ptr<void> m_alive;
    std::unordered_map<std::string, std::shared_ptr<Texture>> m_cache;
    std::unordered_map<std::string, Pending> m_pending;
    std::unordered_map<ScaledKey, Scaled, ScaledKeyHash> m_scaled;
    std::size_t m_scaledPixels = 0;
    std::uint64_t m_presentCount = 0;
    std::uint64_t m_nextSerial = 1;
    std::uint64_t m_textureGeneration = NextGeneration();
    std::shared_ptr<Texture> m_target;
    std::optional<PixelRect> m_clip;
    std::string m_driverName;
    std::string m_pendingScreenshot;
    int m_drawCalls = 0;
    bool m_reuseScaled = true;
    std::unique_ptr<Recorder> m_recorder;
    std::unique_ptr<Retained> m_retained;
};

}  // namespace engine
