/*
 * Paints an effect as a short run of pictures, packs them into an atlas and builds one animation
 * for each facing. Build asks Frame for each picture, Frame turns the index into a time from 0 to
 * 1, and DrawStyle paints the recipe's style at that time. The pictures do not depend on the
 * facing: the animations share the same cells and differ in how the Fx part moves and turns. No
 * state passes from one picture to the next; the random numbers restart from the same seed each
 * time, which keeps particles steady across the run.
 */
#include "content/EffectArt.h"

#include <algorithm>
#include <cmath>

#include "content/ArtNoise.h"
#include "content/AtlasPacker.h"

namespace kw {

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kSize = 192;  // frame cells are two board cells wide
// IsStyle accepts exactly these names. A name added here also needs a branch in DrawStyle, or it
// is drawn as sparkle.
const char* const kStyles[] = {"spark", "slash", "stone",  "fire", "ice",  "thunder", "dark",
                               "light", "heal",  "poison", "warp", "seed", "sparkle"};
// Indexed by the same number that Build passes to CharacterArt::Direction, so the order must match
// the one used there.
const char* const kDirNames[8] = {"up", "down", "right", "left", "ur", "dr", "dl", "ul"};

// Starts fast and slows towards the end: 0.5 gives 0.75. Meant for 0 to 1; above 1 the curve turns
// down again, so callers clamp first where the input can pass 1.
float Ease(float _t) {
    return 1.0f - (1.0f - _t) * (1.0f - _t);
}
float Clamp01(float _v) {
    return std::min(1.0f, std::max(0.0f, _v));
}

// A small generator that gives the same numbers for the same seed on every platform, as the
// unsigned state wraps at 32 bits.
struct Rng {
    std::uint32_t state;
    float Next() {
        state = state * 1664525u + 1013904223u;
        // Drops the low 8 bits, the least random ones in this kind of generator. The remaining 24
        // bits fit a float exactly, so the result is at least 0 and stays below 1.
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
    float Range(float _a, float _b) { return _a + (_b - _a) * Next(); }
};

// Walks round the centre with twice _points corners, tips on even steps and notches on odd ones.
// Four points give 8 corners, 45 degrees apart; with _turn (radians) at 0 the first tip points
// right.
void Star(ArtCanvas& _c, float _x, float _y, float _outer, float _inner, int _points, float _turn,
          const ArtColor& _color) {
    std::vector<float> xy;
    for (int i = 0; i < _points * 2; ++i) {
        const float a = _turn + static_cast<float>(i) * kPi / static_cast<float>(_points);
        const float r = i % 2 == 0 ? _outer : _inner;
        xy.push_back(_x + std::cos(a) * r);
        xy.push_back(_y + std::sin(a) * r);
    }
    _c.FillPolygon(xy, _color, 1.2f);
}

// A flame tongue: a teardrop pointing up from (_x, _y) of the given height.
void Flame(ArtCanvas& _c, float _x, float _y, float _h, float _w, const ArtColor& _color) {
    std::vector<float> xy;
    for (int i = 0; i <= 24; ++i) {
        const float t = static_cast<float>(i) / 24.0f * 2.0f * kPi;
        // Round bottom, pointed top.
        const float s = std::sin(t);
        const float c = std::cos(t);
        const float up = c < 0 ? -c * _h : c * _w * 0.8f;
        // In the upper half the factor falls from 1 at the widest place to 0.15 at the tip, so the
        // sides draw in faster than an ellipse would.
        const float width = _w * s * (c < 0 ? (1.0f + c * 0.85f) : 1.0f);
        xy.push_back(_x + width);
        // Canvas y grows downwards, so height is subtracted. The tip ends at _y - _h + 0.8 * _w: a
        // height of 50 and width of 17 put it 36.4 px above _y.
        xy.push_back(_y - up + _w * 0.8f);
    }
    _c.FillPolygon(xy, _color, 1.5f);
}

// Paints one style at time _t, from 0 (start) to 1 (end), around the middle of the frame. Calls
// that use rng must run in the same number and order for each _t: a draw skipped at some times
// would shift the values after it and make particles jump between pictures.
void DrawStyle(ArtCanvas& _c, const EffectArt::Recipe& _r, float _t, int _index) {
    const float cx = kSize * 0.5f, cy = kSize * 0.5f;
    const std::string& s = _r.style;
    // Full strength until 0.6, then a straight drop to 0 at the end; _t = 0.8 gives 0.5.
    const float fade = 1.0f - Clamp01((_t - 0.6f) / 0.4f);
    // FNV-1a hash of the style name. Two recipes of one style therefore share the same particle
    // layout, whatever their colours.
    std::uint32_t seed = 2166136261u;
    for (char ch : _r.style) {
        seed = (seed ^ static_cast<std::uint8_t>(ch)) * 16777619u;
    }
    Rng rng{seed};
    if (s == "spark") {
        const float grow = Ease(Clamp01(_t / 0.5f));
        _c.FillGlow(cx, cy, 70 * grow + 10, _r.glow.WithAlpha(0.7f * fade));
        Star(_c, cx, cy, 20 + 52 * grow, 8 + 10 * grow, 8, 0.2f, _r.main.WithAlpha(fade));
        Star(_c, cx, cy, 10 + 26 * grow, 5 + 6 * grow, 8, 0.6f, ArtColor{1, 1, 1, fade});
        // The ring runs over the whole time while the star stops growing at 0.5, so it goes on
        // spreading from 20 to 84 px as it thins and fades.
        _c.StrokeCircle(cx, cy, 20 + 64 * Ease(_t), 6 * (1.0f - _t) + 1,
                        _r.main.WithAlpha(0.8f * (1.0f - _t)));
        // Two draws per spark, independent of _t, give it a fixed angle and speed.
        for (int i = 0; i < 8; ++i) {
            const float a = rng.Range(0, 2 * kPi);
            const float d = 30 + 60 * Ease(_t) * rng.Range(0.7f, 1.2f);
            _c.FillCircle(cx + std::cos(a) * d, cy + std::sin(a) * d, 4 * (1.0f - _t) + 0.5f,
                          _r.glow.WithAlpha(fade));
        }
    } else if (s == "slash") {
        // Three claw strokes swept across the centre, drawn as arcs that grow then fade.
        const float sweep = Ease(Clamp01(_t / 0.45f));
        for (int k = -1; k <= 1; ++k) {
            const float off = static_cast<float>(k) * 22.0f;
            const int segments = 18;
            // The stroke begins at a fixed end and lengthens with sweep, reaching its full span of
            // 1.8 at _t = 0.45.
            const float start = -0.9f, span = 1.8f * sweep;
            for (int i = 0; i < segments; ++i) {
                const float a0 = start + span * static_cast<float>(i) / segments;
                const float a1 = start + span * static_cast<float>(i + 1) / segments;
                // Thin at both ends and thick in the middle: about 0.8 px for the first segment
                // and 9 px at the centre. The segment count is fixed, so the taper stretches along
                // as the stroke grows.
                const float w = 9.0f * std::sin(kPi * (static_cast<float>(i) + 0.5f) / segments);
                const float r = 70.0f;
                auto px = [&](float _a) { return cx + off + std::sin(_a) * r * 0.35f; };
                auto py = [&](float _a) { return cy + std::sin(_a) * r * 0.9f - off * 0.4f; };
                // The coloured line is 4 px wider than the white one drawn after it, which leaves
                // a 2 px rim on each side.
                _c.StrokeLine(px(a0), py(a0), px(a1), py(a1), w + 4,
                              _r.glow.WithAlpha(0.5f * fade));
                _c.StrokeLine(px(a0), py(a0), px(a1), py(a1), w, ArtColor{1, 1, 1, fade});
            }
        }
        _c.FillGlow(cx, cy, 60, _r.main.WithAlpha(0.35f * fade));
    } else if (s == "stone") {
        // Two phases: a spinning stone up to 0.45, then its burst into dust.
        if (_t < 0.45f) {
            const float spin = _t * 9.0f;
            _c.FillEllipse(cx + 2, cy + 5, 15, 8, ArtColor{0, 0, 0, 0.25f}, 4.0f);
            std::vector<float> xy;
            for (int i = 0; i < 7; ++i) {
                const float a = spin + static_cast<float>(i) * 2 * kPi / 7;
                // The uneven radius, 11 to 17 px, depends on the corner number alone, so the stone
                // keeps its shape while it spins.
                const float r = 14 + 3 * std::sin(i * 2.3f);
                xy.push_back(cx + std::cos(a) * r);
                xy.push_back(cy + std::sin(a) * r * 0.85f);
            }
            _c.FillPolygon(xy, _r.main.Scaled(0.7f), 1.2f);
            _c.FillEllipse(cx - 4, cy - 4, 7, 5, _r.main, 2.0f);
        } else {
            // Stretches the rest of the run to 0 to 1 for the burst: _t = 0.725 gives 0.5. The
            // dust fades by this value and not by fade, so it begins to thin out at once.
            const float u = (_t - 0.45f) / 0.55f;
            for (int i = 0; i < 9; ++i) {
                const float a = rng.Range(0, 2 * kPi);
                const float d = 10 + 50 * Ease(u) * rng.Range(0.5f, 1.0f);
                _c.FillCircle(cx + std::cos(a) * d, cy + std::sin(a) * d,
                              rng.Range(8, 16) * (0.5f + u), _r.glow.WithAlpha(0.55f * (1 - u)),
                              4.0f);
            }
            Star(_c, cx, cy, 40 * (1 - u) + 6, 10, 6, 0.3f, ArtColor{1, 1, 0.9f, 1 - u});
        }
    } else if (s == "fire") {
        const float grow = Ease(Clamp01(_t / 0.3f));
        _c.FillGlow(cx, cy + 10, 96 * grow, _r.glow.WithAlpha(0.65f * fade));
        // A ring of flame tongues around a bright core, flickering as they burn down.
        for (int i = 0; i < 11; ++i) {
            const float a = static_cast<float>(i) / 11.0f * 2 * kPi + rng.Range(0, 0.4f);
            const float d = 46 * grow * rng.Range(0.2f, 1.0f);
            // Varies the height between 0.6 and 1.1 times; the shift by i keeps the tongues from
            // flickering in step.
            const float flick = 0.85f + 0.25f * std::sin(_t * 23 + i * 1.7f);
            // The last factor lets the flames burn down to 35 percent of their height while they
            // fade.
            const float h = (46 + 30 * rng.Next()) * grow * flick * (0.35f + 0.65f * fade);
            const float x = cx + std::cos(a) * d, y = cy + 26 + std::sin(a) * d * 0.55f;
            // Three tongues inside each other, largest first, so the bright inner ones stay
            // visible.
            Flame(_c, x, y, h, h * 0.34f, _r.main.WithAlpha(0.9f * fade + 0.1f));
            Flame(_c, x, y + 3, h * 0.62f, h * 0.2f, _r.glow.WithAlpha(fade));
            Flame(_c, x, y + 5, h * 0.3f, h * 0.1f, ArtColor{1, 1, 0.9f, fade});
        }
        for (int i = 0; i < 12; ++i) {
            const float x = cx + rng.Range(-64, 64);
            // Each ember keeps its x and climbs at its own speed, 30 to 100 px over the whole run.
            const float y = cy + 30 - (rng.Range(30, 100) * _t);
            _c.FillCircle(x, y, 3.0f * fade + 0.5f, ArtColor{1, 0.85f, 0.4f, fade}, 1.2f);
        }
    } else if (s == "ice") {
        const float grow = Ease(Clamp01(_t / 0.4f));
        _c.FillGlow(cx, cy, 80 * grow + 10, _r.glow.WithAlpha(0.5f * fade));
        for (int i = 0; i < 7; ++i) {
            const float a = static_cast<float>(i) / 7.0f * 2 * kPi + 0.4f;
            const float len = (40 + 24 * rng.Next()) * grow;
            const float w = 10 + 4 * rng.Next();
            // (ux, uy) points along the shard and (-uy, ux) across it. The shard is a triangle
            // with its base centred in the frame and its tip at len.
            const float ux = std::cos(a), uy = std::sin(a);
            std::vector<float> xy = {cx - uy * w * 0.5f, cy + ux * w * 0.5f, cx + ux * len,
                                     cy + uy * len,      cx + uy * w * 0.5f, cy - ux * w * 0.5f};
            _c.FillPolygon(xy, _r.main.WithAlpha(0.9f * fade), 1.2f);
            // The white sliver covers one side of the shard alone, which makes it look like a lit
            // facet.
            std::vector<float> hi = {cx,
                                     cy,
                                     cx + ux * len * 0.8f,
                                     cy + uy * len * 0.8f,
                                     cx + uy * w * 0.3f,
                                     cy - ux * w * 0.3f};
            _c.FillPolygon(hi, ArtColor{1, 1, 1, 0.7f * fade}, 1.2f);
        }
        _c.StrokeCircle(cx, cy, 30 + 50 * Ease(_t), 3, ArtColor{1, 1, 1, 0.7f * (1 - _t)});
        Star(_c, cx, cy, 16 * grow + 2, 5, 6, 0.0f, ArtColor{1, 1, 1, fade});
    } else if (s == "thunder") {
        // How far down the bolt has come: it reaches the middle of the frame at _t = 0.25.
        const float strike = Clamp01(_t / 0.25f);
        if (_t < 0.75f) {
            std::vector<float> pts;
            float x = cx + rng.Range(-6, 6);
            for (int i = 0; i <= 7; ++i) {
                // The points start 10 px above the frame, so the bolt enters from outside. Only y
                // depends on strike; the x values repeat in each picture, so the zigzag keeps its
                // shape while it lengthens.
                const float y = -10 + (cy + 10) * static_cast<float>(i) / 7.0f * strike;
                pts.push_back(x);
                pts.push_back(y);
                x = cx + rng.Range(-20, 20) * (i < 7 ? 1.0f : 0.0f);
            }
            // Both parts meet at 1 for _t = 0.25, and the second reaches 0 at 0.75, where the bolt
            // is no longer drawn.
            const float a = _t < 0.25f ? 1.0f : (0.75f - _t) * 2.0f;
            // pts holds x and y in turn; starting at 2 guarantees a previous point to draw from.
            for (size_t i = 2; i + 1 < pts.size(); i += 2) {
                _c.StrokeLine(pts[i - 2], pts[i - 1], pts[i], pts[i + 1], 14,
                              _r.glow.WithAlpha(0.5f * a));
                _c.StrokeLine(pts[i - 2], pts[i - 1], pts[i], pts[i + 1], 5, ArtColor{1, 1, 1, a});
            }
        }
        // The flash starts a little before the bolt lands at 0.25, so there is no empty moment
        // between them.
        if (_t >= 0.2f) {
            const float u = (_t - 0.2f) / 0.8f;
            _c.FillGlow(cx, cy, 90 * Ease(u) + 20, _r.main.WithAlpha(0.8f * (1 - u)));
            Star(_c, cx, cy, 50 * (1 - u) + 10, 12, 10, 0.1f, ArtColor{1, 1, 0.8f, 1 - u});
        }
    } else if (s == "dark") {
        const float pull = Ease(Clamp01(_t / 0.6f));
        _c.FillGlow(cx, cy, 80, _r.glow.WithAlpha(0.55f * fade));
        for (int i = 0; i < 10; ++i) {
            const float a = static_cast<float>(i) / 10.0f * 2 * kPi + _t * 4.0f;
            // The orbs close in from 88 to 8 px by _t = 0.6 while the angle keeps turning, which
            // makes them spiral inwards.
            const float d = 80 * (1 - pull) + 8;
            _c.FillCircle(cx + std::cos(a) * d, cy + std::sin(a) * d, 9 * (1 - pull * 0.5f),
                          _r.main.WithAlpha(fade), 2.0f);
        }
        // Pull grows the core to 36 px at _t = 0.6; then the falling fade shrinks it back to 10.
        _c.FillCircle(cx, cy, 10 + 26 * pull * fade, ArtColor{0.08f, 0.02f, 0.12f, 0.85f * fade},
                      4.0f);
        _c.StrokeCircle(cx, cy, 14 + 30 * pull, 3, _r.main.WithAlpha(0.8f * fade));
    } else if (s == "light") {
        const float grow = Ease(Clamp01(_t / 0.4f));
        _c.FillGlow(cx, cy, 96 * grow, _r.glow.WithAlpha(0.75f * fade));
        for (int i = 0; i < 12; ++i) {
            const float a = static_cast<float>(i) / 12.0f * 2 * kPi + _t * 0.8f;
            // Short and long rays alternate, 40 and 70 px once fully grown.
            const float r0 = 14, r1 = (40 + (i % 2) * 30) * grow;
            _c.StrokeLine(cx + std::cos(a) * r0, cy + std::sin(a) * r0, cx + std::cos(a) * r1,
                          cy + std::sin(a) * r1, 5, _r.main.WithAlpha(0.85f * fade));
        }
        _c.FillCircle(cx, cy, 16 * grow + 2, ArtColor{1, 1, 0.95f, fade}, 3.0f);
    } else if (s == "heal") {
        const float grow = Ease(Clamp01(_t / 0.4f));
        _c.FillGlow(cx, cy + 10, 80 * grow, _r.glow.WithAlpha(0.5f * fade));
        _c.StrokeCircle(cx, cy + 30, 50 * grow, 4, _r.main.WithAlpha(0.6f * fade));
        for (int i = 0; i < 7; ++i) {
            const float x = cx + rng.Range(-56, 56);
            const float y0 = cy + rng.Range(10, 50);
            // Each cross rises from its own start by 48 to 88 px over the run.
            const float y = y0 - 80 * _t * rng.Range(0.6f, 1.1f);
            const float size = rng.Range(6, 11) * (0.6f + 0.4f * grow);
            const ArtColor col = (i % 2 ? _r.main : ArtColor{1, 1, 1, 1}).WithAlpha(fade);
            // Two bars through the same centre make the plus sign, each 2 * size long and 0.64 *
            // size thick.
            _c.FillRect(x - size, y - size * 0.32f, size * 2, size * 0.64f, col);
            _c.FillRect(x - size * 0.32f, y - size, size * 0.64f, size * 2, col);
        }
    } else if (s == "poison") {
        for (int i = 0; i < 12; ++i) {
            const float a = rng.Range(0, 2 * kPi);
            const float d = rng.Range(0, 56) * Ease(Clamp01(_t / 0.6f));
            const float x = cx + std::cos(a) * d;
            const float y = cy + std::sin(a) * d * 0.7f - 30 * _t * rng.Next();
            // Bubbles swell from 0.4 to 1.2 times their drawn size by _t = 0.5, then keep that
            // size while they fade.
            const float r = rng.Range(10, 22) * (0.4f + 0.8f * Ease(Clamp01(_t / 0.5f)));
            _c.FillCircle(x, y, r, _r.main.WithAlpha(0.55f * fade), 3.0f);
            _c.StrokeCircle(x, y, r * 0.45f, 2.0f, _r.glow.WithAlpha(0.6f * fade));
            _c.FillCircle(x - r * 0.3f, y - r * 0.3f, r * 0.15f, ArtColor{1, 1, 1, 0.5f * fade});
        }
    } else if (s == "warp") {
        const float spin = _t * 10.0f;
        const float r = 70 * (1.0f - 0.7f * Ease(_t));
        _c.FillGlow(cx, cy, 80, _r.glow.WithAlpha(0.5f * fade));
        // Three arms a third of a turn apart. Along an arm u moves the dots round by up to 3
        // radians, closer to the centre and smaller, which bends the arm into a spiral.
        for (int arm = 0; arm < 3; ++arm) {
            for (int i = 0; i < 20; ++i) {
                const float u = static_cast<float>(i) / 20.0f;
                const float a = spin + arm * 2 * kPi / 3 + u * 3.0f;
                const float d = r * (1.0f - u * 0.8f);
                _c.FillCircle(cx + std::cos(a) * d, cy + std::sin(a) * d * 0.8f, 6 * (1 - u) + 1.5f,
                              _r.main.WithAlpha(fade * (1 - u * 0.5f)), 1.5f);
            }
        }
        _c.FillCircle(cx, cy, 12 * fade + 2, ArtColor{1, 1, 1, fade}, 3.0f);
    } else if (s == "seed") {
        const float burst = Ease(Clamp01(_t / 0.5f));
        for (int i = 0; i < 8; ++i) {
            const float a = static_cast<float>(i) / 8.0f * 2 * kPi + 0.2f;
            const float d = 64 * burst;
            const float x = cx + std::cos(a) * d;
            // The sine lifts the seed in a hop: 30 px at burst 0.5 and back to 0 at burst 1, which
            // is _t = 0.5.
            const float y = cy + std::sin(a) * d * 0.7f - 30 * std::sin(kPi * burst);
            _c.FillEllipse(x, y, 5, 7, _r.main.Scaled(0.7f).WithAlpha(fade), 1.2f);
            // The sprout waits until the seed has landed; g then grows the stem to 12 px and opens
            // a leaf on each side.
            if (_t > 0.5f) {
                const float g = (_t - 0.5f) / 0.5f;
                _c.StrokeLine(x, y, x, y - 12 * g, 2, _r.glow.WithAlpha(fade));
                _c.FillEllipse(x - 4 * g, y - 12 * g, 4 * g, 2.5f * g, _r.glow.WithAlpha(fade));
                _c.FillEllipse(x + 4 * g, y - 12 * g, 4 * g, 2.5f * g, _r.glow.WithAlpha(fade));
            }
        }
        _c.FillGlow(cx, cy, 40 * (1 - _t) + 8, ArtColor{1, 1, 0.8f, 0.6f * (1 - _t)});
    } else {  // sparkle
        for (int i = 0; i < 7; ++i) {
            const float x = cx + rng.Range(-60, 60), y = cy + rng.Range(-60, 60);
            const float phase = rng.Range(0, 0.5f);
            // Each star lives for half the run from its own phase, so the latest still finishes by
            // _t = 1. With phase 0.3 it is brightest at 0.55 and gone at 0.8.
            const float life = Clamp01((_t - phase) / 0.5f);
            // Zero before the star's start and after its end, so it swells and shrinks without a
            // jump. The draw happens before the size test below, which keeps the later stars in
            // place.
            const float size = std::sin(kPi * life) * rng.Range(10, 20);
            if (size > 0.5f) {
                _c.FillGlow(x, y, size * 2, _r.glow.WithAlpha(0.5f));
                Star(_c, x, y, size, size * 0.25f, 4, 0.0f, _r.main);
                Star(_c, x, y, size * 0.5f, size * 0.15f, 4, 0.0f, ArtColor{1, 1, 1, 1});
            }
        }
    }
    (void)_index;
}

}  // namespace

// An exact, case-sensitive match. DrawStyle does not refuse unknown names itself, so a recipe's
// style has to be checked here beforehand.
bool EffectArt::IsStyle(const std::string& _style) {
    return std::find(std::begin(kStyles), std::end(kStyles), _style) != std::end(kStyles);
}

// Decides in Build whether the effect gets a Light part and the light_alpha commands.
bool EffectArt::Glows(const std::string& _style) {
    return _style == "fire" || _style == "ice" || _style == "thunder" || _style == "light" ||
           _style == "heal" || _style == "warp" || _style == "sparkle" || _style == "spark";
}

// Counted in animation frames, like the keys in Build, and not in pictures: one picture covers
// kHold of these.
int EffectArt::ImpactFrame(const Recipe& _recipe) {
    // Travelling effects strike on arrival; bursts at their brightest.
    return _recipe.reach > 0 ? 10 : 8;
}

// The first picture is at time 0 and the last at exactly 1, hence the division by kFrames - 1.
// _index runs from 0 to kFrames - 1.
ArtCanvas EffectArt::Frame(const Recipe& _recipe, int _index) {
    ArtCanvas c(kSize, kSize);
    const float t = static_cast<float>(_index) / static_cast<float>(kFrames - 1);
    DrawStyle(c, _recipe, t, _index);
    return c;
}

ArtDocument EffectArt::Build(const Recipe& _r) {
    ArtDocument doc;
    doc.name = _r.ssName;
    ArtAnim& anim = doc.anim;
    anim.atlas = _r.ssName + "_atlas";
    AtlasPacker packer;
    for (int i = 0; i < kFrames; ++i) {
        // The names "frame_0", "frame_1" and so on tie the atlas to the animation: the Image part
        // and the Cell keys below must use the same spelling.
        packer.Add("frame_" + std::to_string(i), Frame(_r, i));
    }
    AtlasPacker::Result packed = packer.Pack();
    doc.atlas = std::move(packed.atlas);
    anim.cells = packed.cells;

    // Image and Light hang under Fx, so moving or turning Fx carries both along.
    anim.AddPart("root", "", "", 0);
    anim.AddPart("Fx", "root", "", 1);
    anim.AddPart("Image", "Fx", "frame_0", 2);
    const bool glows = Glows(_r.style);
    if (glows) {
        anim.AddPart("Light", "Fx", "", 3);
    }
    const int frames = kFrames * kHold;
    const int impact = ImpactFrame(_r);
    // Just these styles turn with the facing. Others must stay upright; the thunder bolt, for one,
    // comes from the top of the frame.
    const bool turns = _r.style == "slash" || _r.style == "stone";
    for (int d = 0; d < kAnimations; ++d) {
        ArtAnim::Animation& a = anim.AddAnimation(kDirNames[d], frames);
        float dx, dy;
        CharacterArt::Direction(d, dx, dy);
        for (int i = 0; i < kFrames; ++i) {
            a.Cell("Image", i * kHold, "frame_" + std::to_string(i));
        }
        if (_r.reach > 0) {
            // Travel from just in front of the actor to the far end of the reach, then burst.
            const float end = static_cast<float>(_r.reach) * 96.0f - 24.0f;
            a.Number("Fx", "x", 0, dx * 40.0f);
            a.Number("Fx", "y", 0, dy * 40.0f);
            a.Number("Fx", "x", impact, dx * end);
            a.Number("Fx", "y", impact, dy * end);
        }
        if (turns) {
            // Art drawn facing right turns to the facing (degrees counter-clockwise).
            a.Number("Fx", "rotation", 0, std::atan2(dy, dx) * 180.0f / kPi, true);
        }
        // Falls on the same frame as the last position key, so a travelling effect breaks as it
        // arrives.
        a.Command(impact, "break");
        if (glows) {
            // Dim on the way, full at the impact, then down to nothing on the last frame. The
            // order holds as long as the impact comes before frames - 6, which matters when
            // kFrames, kHold or ImpactFrame change.
            a.Command(0, "light_alpha", {"0.3"}, "Light");
            a.Command(impact, "light_alpha", {"1"}, "Light");
            a.Command(frames - 6, "light_alpha", {"0.4"}, "Light");
            a.Command(frames - 1, "light_alpha", {"0"}, "Light");
        }
    }
    return doc;
}

}  // namespace kw
