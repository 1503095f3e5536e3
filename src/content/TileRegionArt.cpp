/*
 * Paints small floor decorations over a tile's canvas for four region styles and reports whether
 * it painted one. DrawDetails filters by style name and tile number, sets up a Draws generator
 * from the theme's seed and the tile number, and hands both to the painter for that style, which
 * switches on the number to choose a motif. Painters take positions and sizes from the generator
 * and layer shapes from back to front, so the order of both draws and fills shapes the result.
 * Nothing is kept between calls.
 */
#include "content/TileRegionArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "content/ArtNoise.h"

namespace kw {

namespace {

// DrawDetails tests for the first three names and treats the last as its final else, so a name
// added here without a branch there would be painted as ash.
const char* const kStyles[] = {"rock", "marsh", "cave", "ash"};

// A detail's random value: the same for the same tile set, tile and draw. Details stay inside
// 16 to 80 pixels of the tile, so they never cross a seam.
struct Draws {
    std::uint32_t seed;
    int number;
    // Counts the draws made so far and feeds the hash, so adding or removing a Range call shifts
    // every later value in that motif.
    int next = 0;
    // Maps the hash linearly onto the span: for Range(24, 40), a hash of 0 gives 24 and 0.5 gives
    // 32.
    float Range(float _a, float _b) {
        return _a + (_b - _a) * ArtNoise::Hash(number, next++, seed);
    }
};

// Light comes from the upper left: the shadow goes down first, shifted right and down, then the
// body covers most of it, then a brighter patch sits 30% of each radius up and left.
void Shadowed(ArtCanvas& _c, float _x, float _y, float _rx, float _ry, const ArtColor& _color) {
    _c.FillEllipse(_x + 1.5f, _y + 2.0f, _rx, _ry, ArtColor{0, 0, 0, 0.28f}, 2.0f);
    _c.FillEllipse(_x, _y, _rx, _ry, _color);
    _c.FillEllipse(_x - _rx * 0.3f, _y - _ry * 0.3f, _rx * 0.5f, _ry * 0.4f, _color.Scaled(1.2f),
                   1.5f);
}

// Walks left to right in four joined strokes, each starting where the last one ended.
void Crack(ArtCanvas& _c, Draws& _d, const ArtColor& _color, float _width) {
    float x = _d.Range(24, 40), y = _d.Range(24, 72);
    for (int i = 0; i < 4; ++i) {
        // From x = 40 with steps of 14 the points are 54, 68, then 82 cut to 76, and 76 again. The
        // cap leaves room for the stroke width before pixel 80, and a capped walk continues
        // vertically.
        const float nx = std::min(76.0f, x + _d.Range(8, 14));
        const float ny = std::max(20.0f, std::min(76.0f, y + _d.Range(-10, 10)));
        _c.StrokeLine(x, y, nx, ny, _width, _color, 1.0f);
        x = nx;
        y = ny;
    }
}

void Rock(ArtCanvas& _c, const TileArt::Theme& _t, Draws& _d, int _number) {
    const ArtColor stone = _t.wallLight.Mix(_t.floorLight, 0.4f);
    switch (_number) {
        case 50:  // a split slab
            Crack(_c, _d, _t.floorDark.Scaled(0.7f), 2.0f);
            break;
        case 51:  // gravel
            for (int i = 0; i < 9; ++i) {
                const float r = _d.Range(1.5f, 3.0f);
                Shadowed(_c, _d.Range(18, 78), _d.Range(18, 78), r, r * 0.7f, stone.Scaled(0.85f));
            }
            break;
        case 52:  // alpine flowers in the wind
            for (int i = 0; i < 5; ++i) {
                const float x = _d.Range(22, 74), y = _d.Range(22, 74);
                // The stem hangs 6 pixels below the flower, so the lowest y of 74 ends it exactly
                // at 80.
                _c.StrokeLine(x, y + 6, x + 1, y, 1.2f, _t.floorDark, 1.0f);
                _c.FillCircle(x + 1, y, 2.6f, _t.accent, 1.0f);
            }
            break;
        case 53:  // lichen
            for (int i = 0; i < 4; ++i) {
                _c.FillCircle(_d.Range(22, 74), _d.Range(22, 74), _d.Range(3, 6),
                              ArtColor::Rgb(196, 200, 120).WithAlpha(0.7f), 2.0f);
            }
            break;
        default:
            return;
    }
}

void Marsh(ArtCanvas& _c, const TileArt::Theme& _t, Draws& _d, int _number) {
    const ArtColor water = ArtColor::Rgb(52, 78, 72);
    switch (_number) {
        // The braces scope x and y to this case; without them the later labels would jump past
        // their initialisation, which C++ rejects.
        case 50: {  // a puddle
            const float x = _d.Range(38, 58), y = _d.Range(40, 56);
            _c.FillEllipse(x, y, 20, 12, water.Scaled(0.8f), 3.0f);
            _c.FillEllipse(x, y, 17, 9, water, 2.0f);
            _c.FillEllipse(x - 6, y - 3, 6, 2, ArtColor{1, 1, 1, 0.3f}, 2.0f);
            break;
        }
        case 51:  // reeds
            for (int i = 0; i < 6; ++i) {
                const float x = _d.Range(28, 68), y = _d.Range(52, 72), h = _d.Range(16, 26);
                const float lean = _d.Range(-4, 4);
                _c.StrokeLine(x, y, x + lean, y - h, 1.8f, _t.floorDark.Scaled(0.8f), 1.0f);
                // The seed head is centred 3 pixels below the tip, so it reaches 1.5 pixels above
                // the stalk's end and hides it.
                _c.FillEllipse(x + lean, y - h + 3, 1.8f, 4.5f, ArtColor::Rgb(120, 84, 52), 1.0f);
            }
            break;
        case 52: {  // a lily pad
            const float x = _d.Range(36, 60), y = _d.Range(36, 60);
            _c.FillEllipse(x, y, 14, 9, water, 2.0f);
            _c.FillCircle(x, y, 7, ArtColor::Rgb(84, 140, 76), 1.2f);
            // A stroke in the water colour cuts the notch into the pad, so it must follow the
            // pad's fill.
            _c.StrokeLine(x, y, x + 7, y - 2, 2.0f, water, 0.8f);
            _c.FillCircle(x - 2, y - 2, 2, _t.accent, 1.0f);
            break;
        }
        case 53:  // bubbles in the mud
            for (int i = 0; i < 5; ++i) {
                _c.StrokeCircle(_d.Range(24, 72), _d.Range(24, 72), _d.Range(2, 4), 1.2f,
                                _t.floorLight.Scaled(1.1f), 1.0f);
            }
            break;
        default:
            return;
    }
}

void Cave(ArtCanvas& _c, const TileArt::Theme& _t, Draws& _d, int _number) {
    switch (_number) {
        case 50:  // glowing caps
            for (int i = 0; i < 3; ++i) {
                const float x = _d.Range(28, 68), y = _d.Range(40, 70), s = _d.Range(4, 7);
                // Everything scales from s, with y as the foot: s = 5 gives a stem 2 wide and 5
                // tall, a cap 8 wide and a glow of radius 15 behind them.
                _c.FillGlow(x, y - s, s * 3.0f, _t.accent.WithAlpha(0.35f));
                _c.FillRect(x - s * 0.2f, y - s, s * 0.4f, s, ArtColor::Rgb(220, 214, 230));
                _c.FillEllipse(x, y - s, s * 0.8f, s * 0.5f, _t.accent);
            }
            break;
        case 51: {  // a crystal cluster
            const float x = _d.Range(38, 58), y = _d.Range(56, 68);
            for (int i = 0; i < 3; ++i) {
                // dx runs -7, 0, 7. Bases are 8 wide, so neighbours overlap by a pixel, and the
                // tips at 1.4 times dx lean the outer shards outward by 2.8.
                const float dx = (static_cast<float>(i) - 1.0f) * 7.0f;
                const float h = i == 1 ? 22.0f : 14.0f;
                _c.FillPolygon({x + dx - 4, y, x + dx + 4, y, x + dx * 1.4f, y - h},
                               _t.accent.Mix(ArtColor::Rgb(255, 255, 255), 0.25f * i));
            }
            // Painted last so it tints the shards too. With x from 38 to 58, a radius of 22 spans
            // exactly 16 to 80.
            _c.FillGlow(x, y - 10, 22, _t.accent.WithAlpha(0.25f));
            break;
        }
        case 52:  // drips
            for (int i = 0; i < 4; ++i) {
                const float x = _d.Range(22, 74), y = _d.Range(22, 74);
                _c.StrokeCircle(x, y, 3.5f, 1.0f, _t.floorLight.Scaled(1.2f), 1.0f);
                _c.FillCircle(x, y, 1.2f, _t.floorLight.Scaled(1.3f), 1.0f);
            }
            break;
        case 53:  // drifting spores
            for (int i = 0; i < 7; ++i) {
                const float x = _d.Range(20, 76), y = _d.Range(20, 76);
                _c.FillGlow(x, y, 5, _t.accent.WithAlpha(0.5f));
                _c.FillCircle(x, y, 1.3f, _t.accent.Scaled(1.2f), 1.0f);
            }
            break;
        default:
            return;
    }
}

void Ash(ArtCanvas& _c, const TileArt::Theme& _t, Draws& _d, int _number) {
    switch (_number) {
        case 50:  // embers
            for (int i = 0; i < 5; ++i) {
                const float x = _d.Range(22, 74), y = _d.Range(22, 74);
                // Centres from 22 to 74 with a radius of 6 keep the glow within 16 to 80.
                _c.FillGlow(x, y, 6, _t.accent.WithAlpha(0.45f));
                _c.FillCircle(x, y, 1.6f, ArtColor::Rgb(255, 210, 120), 1.0f);
            }
            break;
        case 51:  // cinders
            for (int i = 0; i < 5; ++i) {
                const float r = _d.Range(2.5f, 5.0f);
                Shadowed(_c, _d.Range(20, 76), _d.Range(20, 76), r, r * 0.75f,
                         ArtColor::Rgb(58, 48, 46));
            }
            break;
        case 52:  // an ash drift
            _c.FillEllipse(_d.Range(40, 56), _d.Range(40, 56), 22, 12,
                           ArtColor::Rgb(196, 186, 180).WithAlpha(0.55f), 8.0f);
            break;
        case 53:  // a glowing crack
            Crack(_c, _d, _t.accent.WithAlpha(0.8f), 2.4f);
            break;
        default:
            return;
    }
}

}  // namespace

bool TileRegionArt::IsStyle(const std::string& _style) {
    // The string comparison is by content and case-sensitive.
    return std::find(std::begin(kStyles), std::end(kStyles), _style) != std::end(kStyles);
}

bool TileRegionArt::DrawDetails(ArtCanvas& _c, const TileArt::Theme& _t, int _number) {
    // Returns before anything is painted, so on false the canvas is unchanged.
    if (!IsStyle(_t.style) || _number < 50 || _number > 53) {
        return false;
    }
    // A fresh generator per call starts at draw 0, which makes repeated calls paint the same
    // detail. The unsigned arithmetic wraps harmlessly for large seeds; seed 1 gives 138.
    Draws draws{_t.seed * 131u + 7u, _number};
    if (_t.style == "rock") {
        Rock(_c, _t, draws, _number);
    } else if (_t.style == "marsh") {
        Marsh(_c, _t, draws, _number);
    } else if (_t.style == "cave") {
        Cave(_c, _t, draws, _number);
    } else {
        Ash(_c, _t, draws, _number);
    }
    return true;
}

}  // namespace kw
