#pragma once

// What a renderer that redraws only what changed keeps of a frame: its drawing calls to the
// output, as SDL gets them, and where two frames' calls differ.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Texture;
}

namespace engine::detail {

// Pixels x0 <= x < x1, y0 <= y < y1.
struct PixelBox {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;

    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    std::int64_t Area() const {
        return Empty() ? 0 : static_cast<std::int64_t>(x1 - x0) * (y1 - y0);
    }
    bool Intersects(const PixelBox& _other) const;
    bool Contains(const PixelBox& _other) const;
    PixelBox Intersect(const PixelBox& _other) const;
    PixelBox Union(const PixelBox& _other) const;
    SDL_Rect ToRect() const { return SDL_Rect{x0, y0, x1 - x0, y1 - y0}; }
    static PixelBox FromRect(const SDL_Rect& _rect) {
        return PixelBox{_rect.x, _rect.y, _rect.x + _rect.w, _rect.y + _rect.h};
    }
    bool operator==(const PixelBox&) const = default;
};

// One drawing call with everything that decides its pixels.
struct DrawCommand {
    enum class Kind : std::uint8_t { CLEAR, FILL, COPY };

    Kind kind = Kind::COPY;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    int flip = 0;  // SDL_RendererFlip
    // The draw colour (CLEAR, FILL), or the texture's colour and alpha modulation (COPY).
    std::uint8_t colour[4] = {255, 255, 255, 255};
    bool hasClip = false;
    SDL_Rect clip{};
    bool hasSource = false;
    SDL_Rect source{};
    int sourceWidth = 0;  // of the source rectangle, or of the whole texture without one
    int sourceHeight = 0;
    SDL_FRect to{};
    double angle = 0.0;
    SDL_FPoint centre{};
    SDL_Texture* texture = nullptr;
    // What the texture shows: a picture is known by its serial alone; a render target also by
    // what was drawn into it (Texture::m_content).
    std::uint64_t textureSerial = 0;
    std::uint64_t textureContent = 0;

    // Draws the same pixels (the SDL texture itself is known by its serial).
    bool SameAs(const DrawCommand& _other) const;
    // Folds the call into a render target's content key.
    std::uint64_t Hash(std::uint64_t _seed) const;
    // Every pixel of a target of that size the call may change, clip included, with a pixel of
    // margin for rounding.
    PixelBox Bounds(int _width, int _height) const;
    // Whether its pixels stay the same when it is drawn under a clip that cuts into it. The
    // software renderer rounds a scaled or turned copy's source to the cut, which shifts its
    // samples; fills and 1:1 copies are cut exactly.
    bool CutExactly() const;
};

// Issues the call to SDL on the current target, under whatever clip SDL has; a clear covers
// only _clearOnly when given (SDL's own clear ignores the clip).
void Run(SDL_Renderer* _renderer, const DrawCommand& _command,
         const SDL_Rect* _clearOnly = nullptr);

struct DrawEntry {
    DrawCommand command;
    PixelBox bounds;
    bool cutExactly = true;
    // Keeps the texture alive until the call is drawn (a glyph may leave its cache meanwhile);
    // let go once the frame is drawn.
    std::shared_ptr<const Texture> held;
};

// Where a frame's calls (_now) change the picture that the last frame's (_last) left: a few
// disjoint boxes, drawn again by replaying every call of _now that touches them under a clip
// to the box. Calls are matched in order, so a call added, gone or changed damages its own
// pixels only. A box cuts no call of _now that would not be cut exactly (unless
// _cutsAlwaysExact: a clip that only masks pixels, as a scissor does). Empty when the two draw
// the same. The boxes disjoint, no pixel is drawn twice, so blending is never applied twice.
class DamageFinder {
public:
    static constexpr int kMaxBoxes = 8;
    // Past this many calls added or gone between the frames, every call in between counts.
    static constexpr int kMaxEdits = 64;

    std::vector<PixelBox> Find(const std::vector<DrawEntry>& _last,
                               const std::vector<DrawEntry>& _now, bool _cutsAlwaysExact);

private:
    // Marks the calls of the two middles that have no partner in the other, in m_lastChanged
    // and m_nowChanged; false when there are more than kMaxEdits.
    bool Match(const std::vector<DrawEntry>& _last, const std::vector<DrawEntry>& _now,
               std::size_t _from, std::size_t _lastEnd, std::size_t _nowEnd);
    void Add(const PixelBox& _box);
    // Merges boxes that overlap, then the closest pairs while there are too many.
    void Merge();

    std::vector<PixelBox> m_boxes;
    std::vector<char> m_lastChanged;
    std::vector<char> m_nowChanged;
    std::vector<int> m_trace;  // the edit search's frontier before every step
};

}  // namespace engine::detail
