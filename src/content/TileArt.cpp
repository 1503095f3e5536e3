/*
 * Draws floor and hedge tiles, and whole boards, from a predicate that says which cells are walls.
 * A lone wall tile goes from its number through SpriteShape and ShapeOf to eight neighbours, which
 * TilePredicate turns into the kind of predicate a board supplies, so both share DrawArea. There a
 * WallField first works out depth and coverage for the whole rectangle, and each pixel then blends
 * shaded floor with HedgeColor. The coverage functions build the same field without colours.
 * ShapeNumber goes the other way, from neighbours to number, and ShapeOf searches it.
 */
#include "content/TileArt.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "content/ArtNoise.h"
#include "content/TileRegionArt.h"

namespace kw {

namespace {

constexpr int kCell = TileArt::kTileSize;
// Distances in pixels: the floor margin a hedge keeps, the rounding of its outer corners, the
// leafy wobble of its edge, the depth of its front face. All stay well below a cell, which is
// what lets a tile be drawn from its eight neighbours alone.
constexpr float kMargin = 12.0f;
constexpr float kRound = 10.0f;
constexpr float kWobble = 7.0f;
constexpr float kFar = 50.0f;
constexpr int kFront = 18;
// Coverage at a drawn pixel needs depth up to kRound away, and the front-face probe looks kFront
// further down: 10 + 18 = 28 pixels, which must stay below this border. Otherwise the probe would
// reach the outside, where Coverage returns 0, and paint a false front face.
constexpr int kBorder = 44;  // evaluation border around the drawn area
constexpr int kSuper = 2;    // supersampling of the coverage
constexpr std::uint32_t kEdgeSeed = 7771;

// The order is the index into Neighbours and also sets the search order of ShapeOf, where UP is
// the highest bit.
enum Dir { UP, DOWN, RIGHT, LEFT, UR, DR, DL, UL };

float Smooth(float _e0, float _e1, float _x) {
    const float t = std::min(1.0f, std::max(0.0f, (_x - _e0) / (_e1 - _e0)));
    return t * t * (3.0f - 2.0f * t);
}

// Integer division truncates towards zero, which would put pixel -1 into cell 0. Rounding the
// magnitude up first gives cell -1 for pixels -1 to -96 and cell -2 for -97. _b must be positive.
int FloorDiv(int _a, int _b) {
    return _a >= 0 ? _a / _b : -((-_a + _b - 1) / _b);
}

// 1D squared Euclidean distance transform (Felzenszwalb and Huttenlocher): _d[q] is the least
// (q - p)^2 + _f[p] over all p.
void Edt1d(const std::vector<float>& _f, std::vector<float>& _d, int _n) {
    // v holds the positions whose parabolas form the lower envelope, and z[k] to z[k + 1] is the
    // stretch where the parabola at v[k] is the lowest. _n must be at least 1.
    std::vector<int> v(static_cast<size_t>(_n));
    std::vector<double> z(static_cast<size_t>(_n) + 1);
    auto at = [&](int _i) { return static_cast<double>(_f[static_cast<size_t>(_i)]); };
    int k = 0;
    v[0] = 0;
    z[0] = -std::numeric_limits<double>::infinity();
    z[1] = std::numeric_limits<double>::infinity();
    for (int q = 1; q < _n; ++q) {
        double s = 0.0;
        while (true) {
            const int p = v[static_cast<size_t>(k)];
            // Where the parabolas at q and p cross: with both values 0, p = 0 and q = 4 meet at 16
            // / 8 = 2. A crossing at or left of z[k] means p is hidden, so it is dropped. z[0] is
            // minus infinity, so a finite s stops the loop before k goes below 0.
            s = ((at(q) + double(q) * q) - (at(p) + double(p) * p)) / (2.0 * q - 2.0 * p);
            if (s > z[static_cast<size_t>(k)]) {
                break;
            }
            --k;
        }
        ++k;
        v[static_cast<size_t>(k)] = q;
        z[static_cast<size_t>(k)] = s;
        z[static_cast<size_t>(k) + 1] = std::numeric_limits<double>::infinity();
    }
    k = 0;
    for (int q = 0; q < _n; ++q) {
        while (z[static_cast<size_t>(k) + 1] < q) {
            ++k;
        }
        const int p = v[static_cast<size_t>(k)];
        _d[static_cast<size_t>(q)] = static_cast<float>(double(q - p) * (q - p) + at(p));
    }
}

// The hedge field over a pixel rectangle of the world (cell (0, 0) covers pixels 0 to 95).
class WallField {
public:
    // All the work happens here; afterwards the field is only read. The rectangle grows by kBorder
    // on each side, so a tile of 96 by 96 pixels is evaluated as 184 by 184.
    WallField(std::function<bool(int, int)> _isWall, int _x0, int _y0, int _w, int _h)
        : m_isWall(std::move(_isWall)),
          m_x0(_x0 - kBorder),
          m_y0(_y0 - kBorder),
          m_w(_w + 2 * kBorder),
          m_h(_h + 2 * kBorder) {
        ComputeCoverage();
    }

    // Distance from a point to the nearest floor cell, clamped at kFar, with the edge wobble.
    float Depth(float _x, float _y) const {
        const int cx = FloorDiv(static_cast<int>(std::floor(_x)), kCell);
        const int cy = FloorDiv(static_cast<int>(std::floor(_y)), kCell);
        float best = kFar;
        // The nine cells around the point are enough: a floor cell further off is at least a whole
        // cell away, more than kFar, and would not lower the result.
        for (int j = cy - 1; j <= cy + 1; ++j) {
            for (int i = cx - 1; i <= cx + 1; ++i) {
                if (m_isWall(i, j)) {
                    continue;
                }
                const float left = static_cast<float>(i * kCell);
                const float top = static_cast<float>(j * kCell);
                const float dx = std::max({left - _x, 0.0f, _x - (left + kCell)});
                const float dy = std::max({top - _y, 0.0f, _y - (top + kCell)});
                best = std::min(best, std::sqrt(dx * dx + dy * dy));
            }
        }
        const float wobble =
            ArtNoise::Fractal(_x / 12.0f, _y / 12.0f, kEdgeSeed, 2, kCell / 12) - 0.5f;
        return best + kWobble * wobble;
    }

    // Depth at the centre of the pixel at world (x, y), from the evaluated area.
    float PixelDepth(int _x, int _y) const {
        const int i = std::min(std::max(_x - m_x0, 0), m_w - 1);
        const int j = std::min(std::max(_y - m_y0, 0), m_h - 1);
        return m_depth[static_cast<size_t>(j) * m_w + i];
    }

    // Hedge coverage (0 to 1) of the pixel at world (x, y); 0 outside the evaluated area.
    float Coverage(int _x, int _y) const {
        const int i = _x - m_x0;
        const int j = _y - m_y0;
        if (i < 0 || j < 0 || i >= m_w || j >= m_h) {
            return 0.0f;
        }
        return m_coverage[static_cast<size_t>(j) * m_w + i];
    }

private:
    // The steps build on each other: depth per pixel, a grid that marks the eroded core, squared
    // distances to that core, and last the share of supersamples within kRound of it. m_depth must
    // be complete before Interpolated reads it.
    void ComputeCoverage() {
        // The depth is evaluated once per pixel centre; supersamples interpolate it.
        m_depth.resize(static_cast<size_t>(m_w) * m_h);
        for (int y = 0; y < m_h; ++y) {
            for (int x = 0; x < m_w; ++x) {
                m_depth[static_cast<size_t>(y) * m_w + x] =
                    Depth(static_cast<float>(m_x0 + x) + 0.5f, static_cast<float>(m_y0 + y) + 0.5f);
            }
        }
        // Opening (erode by the rounding radius, then grow back) rounds the hedge's outer
        // corners; inner corners are already round from the margin.
        const int gw = m_w * kSuper;
        const int gh = m_h * kSuper;
        // Stands for "no core here". It has to be finite: Edt1d subtracts these values from each
        // other, and the difference of two infinities is not a number.
        const float inf = 1e12f;
        std::vector<float> grid(static_cast<size_t>(gw) * gh);
        for (int j = 0; j < gh; ++j) {
            for (int i = 0; i < gw; ++i) {
                const float x = (static_cast<float>(i) + 0.5f) / kSuper - 0.5f;
                const float y = (static_cast<float>(j) + 0.5f) / kSuper - 0.5f;
                // The depth is already a distance to the floor, so the erosion is a plain
                // threshold: points at least 12 + 10 = 22 deep form the core. Growing that by 10
                // brings straight edges back to 12 but cannot refill a sharp corner.
                grid[static_cast<size_t>(j) * gw + i] =
                    Interpolated(x, y) >= kMargin + kRound ? 0.0f : inf;
            }
        }
        std::vector<float> f(static_cast<size_t>(std::max(gw, gh)));
        std::vector<float> d(f.size());
        // The squared distance splits by axis: the columns yield the vertical part, and the rows
        // below take it as their input and add the horizontal part.
        for (int i = 0; i < gw; ++i) {
            for (int j = 0; j < gh; ++j) {
                f[static_cast<size_t>(j)] = grid[static_cast<size_t>(j) * gw + i];
            }
            Edt1d(f, d, gh);
            for (int j = 0; j < gh; ++j) {
                grid[static_cast<size_t>(j) * gw + i] = d[static_cast<size_t>(j)];
            }
        }
        for (int j = 0; j < gh; ++j) {
            for (int i = 0; i < gw; ++i) {
                f[static_cast<size_t>(i)] = grid[static_cast<size_t>(j) * gw + i];
            }
            Edt1d(f, d, gw);
            for (int i = 0; i < gw; ++i) {
                grid[static_cast<size_t>(j) * gw + i] = d[static_cast<size_t>(i)];
            }
        }
        m_coverage.assign(static_cast<size_t>(m_w) * m_h, 0.0f);
        for (int y = 0; y < m_h; ++y) {
            for (int x = 0; x < m_w; ++x) {
                float sum = 0.0f;
                for (int sy = 0; sy < kSuper; ++sy) {
                    for (int sx = 0; sx < kSuper; ++sx) {
                        const float d2 =
                            grid[static_cast<size_t>(y * kSuper + sy) * gw + x * kSuper + sx];
                        const float dist = std::sqrt(d2) / kSuper;
                        // dist is in pixels, and the ramp is half a pixel wide around kRound: 9.75
                        // gives 1, 10 gives 0.5 and 10.25 gives 0.
                        sum += std::min(1.0f, std::max(0.0f, 0.5f + (kRound - dist) * kSuper));
                    }
                }
                m_coverage[static_cast<size_t>(y) * m_w + x] = sum / (kSuper * kSuper);
            }
        }
    }

    // Bilinear depth between pixel centres, in evaluation-grid pixels.
    float Interpolated(float _x, float _y) const {
        const float cx = std::min(std::max(_x, 0.0f), static_cast<float>(m_w - 1));
        const float cy = std::min(std::max(_y, 0.0f), static_cast<float>(m_h - 1));
        // The corner stops one short of the last column and row, so row[1] and row[m_w] stay
        // inside m_depth; on the far rim tx or ty becomes 1 instead.
        const int x0 = std::min(static_cast<int>(cx), m_w - 2);
        const int y0 = std::min(static_cast<int>(cy), m_h - 2);
        const float tx = cx - static_cast<float>(x0), ty = cy - static_cast<float>(y0);
        const float* row = &m_depth[static_cast<size_t>(y0) * m_w + x0];
        const float top = row[0] + (row[1] - row[0]) * tx;
        const float bottom = row[m_w] + (row[m_w + 1] - row[m_w]) * tx;
        return top + (bottom - top) * ty;
    }

    std::function<bool(int, int)> m_isWall;
    int m_x0, m_y0, m_w, m_h;
    std::vector<float> m_depth;
    std::vector<float> m_coverage;
};

// Texture lookups wrap once per cell, so every tile's texture continues into its neighbour's.
float Noise(float _x, float _y, std::uint32_t _seed, float _scale, int _octaves = 1) {
    // The last argument is the number of noise units in a cell: scale 16 gives 6, scale 3 gives
    // 32. A scale that does not divide 96 would be truncated here and leave a seam.
    return ArtNoise::Fractal(_x / _scale, _y / _scale, _seed, _octaves,
                             static_cast<int>(kCell / _scale));
}

// The clamp is relied on: callers pass weights such as (patch - 0.58) * 2.2, which is negative
// below the threshold and then leaves _a as it was.
ArtColor Lerp(const ArtColor& _a, const ArtColor& _b, float _t) {
    return _a.Mix(_b, std::min(1.0f, std::max(0.0f, _t)));
}

ArtColor FloorColor(const TileArt::Theme& _t, float _x, float _y) {
    const float broad = Noise(_x, _y, _t.seed, 16.0f, 3);
    ArtColor c = Lerp(_t.floorDark, _t.floorBase, broad * 1.3f - 0.1f);
    const float patch = Noise(_x, _y, _t.seed + 3, 24.0f, 2);
    c = Lerp(c, _t.floorLight, (patch - 0.58f) * 2.2f);
    const float grain = Noise(_x, _y, _t.seed + 5, 3.0f) - 0.5f;
    // Squeezing y stretches this noise vertically, like blades of grass; the camp style gives it
    // more contrast below.
    const float blade = Noise(_x, _y * 0.35f, _t.seed + 9, 4.0f) - 0.5f;
    const float f = 1.0f + grain * 0.10f + blade * (_t.style == "camp" ? 0.16f : 0.06f);
    return c.Scaled(f);
}

// Chooses between two looks: pixels with bare ground close below them belong to the upright front
// face, all others to the leafy top. _depth is the depth at this same pixel and only darkens the
// top.
ArtColor HedgeColor(const TileArt::Theme& _t, const WallField& _field, int _px, int _py,
                    float _depth) {
    const float x = static_cast<float>(_px) + 0.5f;
    const float y = static_cast<float>(_py) + 0.5f;
    // How far below the hedge's lower edge is: a short distance means the front face.
    int front = -1;
    // Looks straight down for the first pixel that is less than half covered. On a soft edge that
    // can be the pixel itself, giving 0; if the hedge goes on for more than 18 pixels, front stays
    // -1.
    for (int t = 0; t <= kFront; ++t) {
        if (_field.Coverage(_px, _py + t) < 0.5f) {
            front = t;
            break;
        }
    }
    if (front >= 0) {
        const float u = static_cast<float>(front) / kFront;  // 0 at the ground, 1 at the top
        // y is held at 0, so the noise varies across the face only and forms vertical streaks.
        const float streak = Noise(x, 0.0f, _t.seed + 21, 3.0f, 2);
        ArtColor c = Lerp(_t.wallDark.Scaled(0.55f), _t.wallDark, u * 0.9f + streak * 0.3f);
        const float leaf = Noise(x, y, _t.seed + 23, 6.0f);
        c = Lerp(c, _t.wallBase.Scaled(0.8f), (leaf - 0.62f) * 2.5f * u);
        if (front <= 1) {
            c = c.Scaled(0.7f);
        }
        return c;
    }
    // Leaf clusters: domes over cellular points, each lit from the upper left, two sizes.
    auto dome = [&](float _scale, std::uint32_t _seed, float& _shade) {
        float dx, dy;
        const float d = ArtNoise::Cells(x / _scale, y / _scale, _seed,
                                        static_cast<int>(kCell / _scale), dx, dy);
        const float r = 0.78f;
        // Height of a dome of radius r: at d = 0.39, half the radius, h2 is 0.75 and h about 0.87.
        // Beyond r there is a gap between clusters, where height and shade are both 0.
        const float h2 = 1.0f - (d * d) / (r * r);
        if (h2 <= 0.0f) {
            _shade = 0.0f;
            return 0.0f;
        }
        const float h = std::sqrt(h2);
        // Normal (dx/r, dy/r, h) against a light from the upper left and above.
        _shade = std::max(0.0f, (-dx / r * 0.55f - dy / r * 0.55f + h * 0.63f));
        return h;
    };
    float big = 0.0f, small = 0.0f;
    const float hb = dome(16.0f, _t.seed + 11, big);
    const float hs = dome(8.0f, _t.seed + 12, small);
    const float tone = Noise(x, y, _t.seed + 14, 24.0f, 2);
    ArtColor c = Lerp(_t.wallDark, _t.wallBase, 0.25f + tone * 0.5f);
    c = Lerp(c, _t.wallBase, hb * 0.6f);
    // In gaps all three dome terms are 0 and the brightness falls to 0.55; lit domes rise from
    // there.
    c = c.Scaled(0.55f + 0.6f * (big * 0.6f + small * 0.4f) + 0.15f * hs);
    const float speck = Noise(x, y, _t.seed + 13, 6.0f);
    c = Lerp(c, _t.wallLight, (speck - 0.72f) * 2.5f * small);
    // The whole mass is lit from the upper left: slopes that face it are brighter, and the
    // thicket darkens with depth.
    auto height = [&](int _dx, int _dy) {
        return Smooth(kMargin, kMargin + 24.0f, _field.PixelDepth(_px + _dx, _py + _dy));
    };
    // Positive where the mass gets thicker towards the lower right, so on slopes facing the upper
    // left. A difference of 0.2 brightens by 28 %; the opposite slope has a negative difference
    // and darkens.
    const float light = height(3, 3) - height(-3, -3);
    const float deep = Smooth(kMargin + 14.0f, kFar - 4.0f, _depth);
    return c.Scaled((1.0f + 1.4f * light) * (1.0f - 0.2f * deep));
}

struct Rng {
    std::uint32_t state;
    float Next() {
        state = state * 1664525u + 1013904223u;
        // Only the top 24 bits are used: the low bits of such a generator repeat after short
        // periods, and 24 bits fit a float exactly, so the result stays below 1.
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
    float Range(float _a, float _b) { return _a + (_b - _a) * Next(); }
};

// Small props drawn inside a floor tile, kept clear of its edges so they never cross a seam.
void DrawPebbles(ArtCanvas& _c, const TileArt::Theme& _t, Rng& _rng, int _count) {
    for (int i = 0; i < _count; ++i) {
        const float x = _rng.Range(16, 80), y = _rng.Range(16, 80), r = _rng.Range(3.0f, 6.5f);
        const ArtColor stone = ArtColor::Rgb(150, 146, 132).Mix(_t.floorLight, 0.2f);
        _c.FillEllipse(x + 1.5f, y + 2.0f, r, r * 0.7f, ArtColor{0, 0, 0, 0.28f}, 2.0f);
        _c.FillEllipse(x, y, r, r * 0.72f, stone.Scaled(0.8f));
        _c.FillEllipse(x - r * 0.25f, y - r * 0.25f, r * 0.55f, r * 0.38f, stone.Scaled(1.12f),
                       1.5f);
    }
}

// _x and _y mark the foot. Outer blades lean further and are shorter: with _size 13, blade 3 is 13
// * 0.64 = 8.3 pixels high and its tip leans about 7 pixels sideways.
void DrawTuft(ArtCanvas& _c, const TileArt::Theme& _t, float _x, float _y, float _size) {
    const ArtColor dark = _t.floorDark.Scaled(0.75f);
    const ArtColor light = _t.floorLight.Scaled(1.1f);
    for (int i = -3; i <= 3; ++i) {
        const float lean = static_cast<float>(i) * 0.28f;
        const float h = _size * (1.0f - std::fabs(static_cast<float>(i)) * 0.12f);
        _c.StrokeLine(_x + i * 1.6f, _y, _x + i * 1.6f + lean * h, _y - h, 2.2f,
                      i % 2 == 0 ? dark : light, 1.2f);
    }
}

void DrawFlower(ArtCanvas& _c, float _x, float _y, float _r, const ArtColor& _petal) {
    for (int i = 0; i < 5; ++i) {
        const float a = static_cast<float>(i) * 6.2831853f / 5.0f;
        _c.FillCircle(_x + std::cos(a) * _r, _y + std::sin(a) * _r, _r * 0.75f, _petal, 1.2f);
    }
    _c.FillCircle(_x, _y, _r * 0.55f, ArtColor::Rgb(250, 214, 90), 1.2f);
}

// _x and _y mark the foot of the stem. The cap comes after the stem so that it hides the stem's
// top.
void DrawMushroom(ArtCanvas& _c, float _x, float _y, float _s, const ArtColor& _cap) {
    _c.FillEllipse(_x + 1.5f, _y + 1.0f, _s * 0.9f, _s * 0.3f, ArtColor{0, 0, 0, 0.3f}, 2.0f);
    _c.FillRect(_x - _s * 0.22f, _y - _s * 0.9f, _s * 0.44f, _s * 0.9f,
                ArtColor::Rgb(238, 228, 205));
    _c.FillEllipse(_x, _y - _s * 0.9f, _s * 0.8f, _s * 0.5f, _cap);
    _c.FillCircle(_x - _s * 0.3f, _y - _s * 1.05f, _s * 0.14f, ArtColor::Rgb(255, 250, 240), 1.0f);
    _c.FillCircle(_x + _s * 0.25f, _y - _s * 0.95f, _s * 0.1f, ArtColor::Rgb(255, 250, 240), 1.0f);
}

void DrawLeaf(ArtCanvas& _c, float _x, float _y, float _s, float _angle, const ArtColor& _color) {
    const float cs = std::cos(_angle), sn = std::sin(_angle);
    _c.FillShape(
        [&](float _px, float _py) {
            // Turns the pixel into the leaf's own axes, u along it and v across, so the outline
            // becomes the unit circle. The result is negative inside and 0 on the outline. The
            // long half-axis is _s, so the box of _s to each side holds the leaf at any angle.
            const float u = ((_px - _x) * cs + (_py - _y) * sn) / _s;
            const float v = (-(_px - _x) * sn + (_py - _y) * cs) / (_s * 0.45f);
            return (std::sqrt(u * u + v * v) - 1.0f) * _s * 0.45f;
        },
        _color, 1.2f, _x - _s, _y - _s, _x + _s, _y + _s);
    _c.StrokeLine(_x - cs * _s * 0.8f, _y - sn * _s * 0.8f, _x + cs * _s * 0.8f,
                  _y + sn * _s * 0.8f, 1.0f, _color.Scaled(0.7f), 1.0f);
}

// A band of dirt path across the tile; its wavy edges repeat per cell so paths join.
void DrawPath(ArtCanvas& _c, const TileArt::Theme& _t, bool _vertical, bool _horizontal) {
    const ArtColor dirt = ArtColor::Rgb(176, 140, 96).Mix(_t.floorBase, 0.15f);
    for (int y = 0; y < kCell; ++y) {
        for (int x = 0; x < kCell; ++x) {
            const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
            float d = 1e9f;
            if (_vertical) {
                // The band is centred on 48 with a half-width near 26. Its edge depends only on
                // the position along the path, and the noise wraps after 96 pixels, so the path
                // leaves one tile as wide as it enters the next.
                const float edge = 26.0f + 5.0f * (Noise(0.0f, fy, _t.seed + 31, 24.0f, 2) - 0.5f);
                // Distance to the band's edge, negative inside. Taking the smaller of the two
                // distances joins both bands into a crossing without painting the middle twice.
                d = std::min(d, std::fabs(fx - 48.0f) - edge);
            }
            if (_horizontal) {
                const float edge = 26.0f + 5.0f * (Noise(fx, 0.0f, _t.seed + 33, 24.0f, 2) - 0.5f);
                d = std::min(d, std::fabs(fy - 48.0f) - edge);
            }
            const float cover = std::min(1.0f, std::max(0.0f, 0.5f - d / 2.0f));
            if (cover <= 0.0f) {
                continue;
            }
            const float grain = Noise(fx, fy, _t.seed + 35, 4.0f, 2);
            ArtColor c = dirt.Scaled(0.86f + grain * 0.24f);
            // Worn darker edges.
            c = c.Scaled(1.0f - 0.18f * Smooth(-8.0f, 0.0f, d));
            _c.Blend(x, y, c, cover);
        }
    }
    Rng rng{_t.seed * 7u + (_vertical ? 1u : 0u) + (_horizontal ? 2u : 0u)};
    for (int i = 0; i < 5; ++i) {
        const float a = rng.Range(30, 66), b = rng.Range(10, 86);
        const float x = _vertical ? a : b, y = _vertical ? b : a;
        _c.FillEllipse(x, y, rng.Range(2, 4), rng.Range(1.5f, 3), dirt.Scaled(0.7f), 1.5f);
    }
}

void DrawFloorDetails(ArtCanvas& _c, const TileArt::Theme& _t, int _number) {
    if (TileRegionArt::DrawDetails(_c, _t, _number)) {
        return;
    }
    // Seeded from theme and number alone, so a tile's marks do not depend on which tiles were
    // drawn before it.
    Rng rng{_t.seed * 977u + static_cast<std::uint32_t>(_number) * 131u};
    const bool camp = _t.style == "camp";
    const ArtColor pink = ArtColor::Rgb(240, 150, 190);
    const ArtColor white = ArtColor::Rgb(250, 248, 236);
    switch (_number) {
        case 49:
            DrawPebbles(_c, _t, rng, 3);
            break;
        case 50:
            if (camp) {
                DrawFlower(_c, 30, 36, 4.0f, pink);
                DrawFlower(_c, 62, 60, 3.5f, white);
            } else {
                DrawMushroom(_c, 38, 58, 9.0f, ArtColor::Rgb(196, 92, 60));
                DrawMushroom(_c, 56, 50, 6.0f, ArtColor::Rgb(214, 120, 70));
            }
            break;
        case 51:
            for (int i = 0; i < 4; ++i) {
                DrawLeaf(_c, rng.Range(20, 76), rng.Range(20, 76), rng.Range(5, 8),
                         rng.Range(0, 6.28f),
                         (i % 2 ? ArtColor::Rgb(196, 128, 52) : ArtColor::Rgb(170, 150, 60)));
            }
            break;
        case 52:
            DrawTuft(_c, _t, 34, 58, 13);
            DrawTuft(_c, _t, 62, 40, 10);
            break;
        case 53:
            for (int i = 0; i < 3; ++i) {
                const float x = rng.Range(22, 74), y = rng.Range(22, 74);
                for (int k = 0; k < 3; ++k) {
                    // Steps of 2.094 radians are thirds of a circle, so the three overlapping
                    // discs form a three-leaved plant.
                    const float a = static_cast<float>(k) * 2.094f + 0.3f;
                    _c.FillCircle(x + std::cos(a) * 3.2f, y + std::sin(a) * 3.2f, 3.0f,
                                  _t.floorLight.Scaled(1.15f), 1.2f);
                }
            }
            break;
        case 54:
            _c.StrokeLine(24, 62, 70, 48, 3.0f, ArtColor::Rgb(120, 88, 56), 1.2f);
            _c.StrokeLine(50, 54, 58, 42, 2.0f, ArtColor::Rgb(120, 88, 56), 1.2f);
            break;
        case 55:
            _c.FillEllipse(50, 56, 16, 10, ArtColor{0, 0, 0, 0.25f}, 3.0f);
            _c.FillEllipse(48, 52, 15, 10, ArtColor::Rgb(130, 130, 122));
            _c.FillEllipse(45, 47, 10, 5, _t.floorLight.Mix(_t.wallBase, 0.4f), 2.0f);
            break;
        case 56:
            DrawPath(_c, _t, true, false);
            break;
        case 57:
            DrawPath(_c, _t, false, true);
            break;
        case 58:
            DrawPath(_c, _t, true, true);
            break;
        case 59:
            for (int i = 0; i < 3; ++i) {
                const float x = 30.0f + 18.0f * i, y = 30.0f + 18.0f * i;
                _c.FillEllipse(x + 1.5f, y + 2, 11, 8, ArtColor{0, 0, 0, 0.28f}, 2.5f);
                _c.FillEllipse(x, y, 11, 8, ArtColor::Rgb(158, 152, 140));
                _c.FillEllipse(x - 2, y - 2, 7, 4, ArtColor::Rgb(190, 186, 172), 2.0f);
            }
            break;
        case 60:
            for (int i = 0; i < 7; ++i) {
                DrawFlower(_c, rng.Range(18, 78), rng.Range(18, 78), rng.Range(3, 4.5f),
                           i % 3 == 0 ? white : (i % 3 == 1 ? pink : _t.accent));
            }
            break;
        case 61:
            for (int i = 0; i < 6; ++i) {
                const float a = static_cast<float>(i) * 1.047f;
                DrawMushroom(_c, 48 + std::cos(a) * 24, 52 + std::sin(a) * 20, 6.0f,
                             ArtColor::Rgb(200, 100, 70));
            }
            break;
        case 62:
            _c.FillEllipse(48, 50, 30, 20, ArtColor::Rgb(60, 90, 80), 3.0f);
            _c.FillEllipse(48, 50, 27, 17, ArtColor::Rgb(80, 130, 150), 2.0f);
            _c.FillEllipse(40, 44, 10, 4, ArtColor{1, 1, 1, 0.35f}, 3.0f);
            DrawLeaf(_c, 58, 56, 7, 0.5f, ArtColor::Rgb(80, 150, 70));
            break;
        case 63:
            for (int i = 0; i < 4; ++i) {
                // Boards are 16 high at a pitch of 19, so 3 pixels of floor show between them; the
                // last one ends at 12 + 57 + 16 = 85.
                const float y = 12.0f + 19.0f * i;
                _c.FillRect(12, y, 72, 16, ArtColor::Rgb(150, 104, 62));
                _c.FillRect(12, y + 13, 72, 3, ArtColor::Rgb(108, 72, 42));
                _c.FillCircle(18, y + 8, 1.5f, ArtColor::Rgb(70, 50, 40));
                _c.FillCircle(78, y + 8, 1.5f, ArtColor::Rgb(70, 50, 40));
            }
            break;
        default:
            break;
    }
}

ArtCanvas DrawFloor(const TileArt::Theme& _t, int _number) {
    ArtCanvas c(kCell, kCell);
    for (int y = 0; y < kCell; ++y) {
        for (int x = 0; x < kCell; ++x) {
            c.Blend(x, y,
                    FloorColor(_t, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
        }
    }
    DrawFloorDetails(c, _t, _number);
    return c;
}

// Draws the world rectangle (_x0, _y0, _w, _h) of a board given by a wall predicate.
ArtCanvas DrawArea(const TileArt::Theme& _t, const std::function<bool(int, int)>& _isWall, int _x0,
                   int _y0, int _w, int _h) {
    const WallField field(_isWall, _x0, _y0, _w, _h);
    ArtCanvas c(_w, _h);
    for (int y = 0; y < _h; ++y) {
        for (int x = 0; x < _w; ++x) {
            const int px = _x0 + x, py = _y0 + y;
            const float fx = static_cast<float>(px) + 0.5f, fy = static_cast<float>(py) + 0.5f;
            const float depth = field.PixelDepth(px, py);
            ArtColor floor = FloorColor(_t, fx, fy);
            // Contact shadow of the hedge, cast down and to the right.
            const float shadow =
                Smooth(kMargin - 8.0f, kMargin + 2.0f, field.PixelDepth(px - 3, py - 4));
            // For instance, a depth of 9 up and left of this pixel is halfway between 4 and 14, so
            // shadow is 0.5 and the floor loses 22.5 % of its brightness.
            floor = floor.Scaled(1.0f - 0.45f * shadow);
            c.Blend(x, y, floor);
            const float cover = field.Coverage(px, py);
            if (cover > 0.0f) {
                c.Blend(x, y, HedgeColor(_t, field, px, py, depth), cover);
            }
        }
    }
    return c;
}

std::vector<float> AreaCoverage(const std::function<bool(int, int)>& _isWall, int _x0, int _y0,
                                int _w, int _h) {
    // The same field as DrawArea builds for this rectangle, so the mask matches the drawn hedge
    // edge.
    const WallField field(_isWall, _x0, _y0, _w, _h);
    std::vector<float> out(static_cast<size_t>(_w) * _h);
    for (int y = 0; y < _h; ++y) {
        for (int x = 0; x < _w; ++x) {
            out[static_cast<size_t>(y) * _w + x] = field.Coverage(_x0 + x, _y0 + y);
        }
    }
    return out;
}

// The wall predicate of a lone tile: its cell (0, 0) and eight neighbours, walls beyond.
std::function<bool(int, int)> TilePredicate(const TileArt::Neighbours& _n) {
    return [_n](int _x, int _y) {
        if (_x < -1 || _x > 1 || _y < -1 || _y > 1 || (_x == 0 && _y == 0)) {
            return true;
        }
        // Rows go by _y and columns by _x: (1, -1) reads kDir[0][2], the upper right. The -1 in
        // the middle is not reached, as (0, 0) has returned above.
        static constexpr int kDir[3][3] = {{UL, UP, UR}, {LEFT, -1, RIGHT}, {DL, DOWN, DR}};
        return _n[static_cast<size_t>(kDir[_y + 1][_x + 1])];
    };
}

}  // namespace

int TileArt::ShapeNumber(const Neighbours& _w, int _ownValue) {
    const bool u = _w[UP], d = _w[DOWN], r = _w[RIGHT], l = _w[LEFT];
    // A corner counts only when both sides next to it are walls; then a floor corner matters.
    const bool ul = u && l && !_w[UL];
    const bool ur = u && r && !_w[UR];
    const bool dl = d && l && !_w[DL];
    const bool dr = d && r && !_w[DR];
    // Each wall side sets a bit: walls above and to the left give 1 + 8 = 9, hence tile 18. With
    // fewer than three wall sides the corners are ignored.
    const int sides = (u ? 1 : 0) | (d ? 2 : 0) | (r ? 4 : 0) | (l ? 8 : 0);
    switch (sides) {
        case 0:
            return 1;
        case 1:
            return 20;
        case 2:
            return 21;
        case 4:
            return 22;
        case 8:
            return 23;
        case 4 | 8:
            return 14;
        case 1 | 2:
            return 15;
        case 8 | 2:
            return 16;
        case 4 | 2:
            return 17;
        case 1 | 8:
            return 18;
        case 1 | 4:
            return 19;
        case 8 | 4 | 2:
            // Floor above, walls on the other sides: just the two lower corners can matter. Both
            // open gives 34, only the left 33, only the right 32, none 10; the next three cases
            // are the same turned round.
            return dl && dr ? 34 : dl ? 33 : dr ? 32 : 10;
        case 1 | 8 | 4:
            return ul && ur ? 37 : ul ? 36 : ur ? 35 : 11;
        case 1 | 8 | 2:
            return ul && dl ? 40 : dl ? 39 : ul ? 38 : 12;
        case 1 | 4 | 2:
            return ur && dr ? 43 : dr ? 42 : ur ? 41 : 13;
        default:
            break;
    }
    const int corners = (ul ? 1 : 0) | (ur ? 2 : 0) | (dl ? 4 : 0) | (dr ? 8 : 0);
    switch (corners) {
        case 0:
            // Walls all round carry no shape of their own, so the caller decides the value;
            // ShapeOf passes -1 for this.
            return _ownValue;
        case 2:
            return 2;
        case 1:
            return 3;
        case 8:
            return 4;
        case 4:
            return 5;
        case 1 | 2:
            return 6;
        case 4 | 8:
            return 7;
        case 2 | 8:
            return 8;
        case 1 | 4:
            return 9;
        case 1 | 2 | 8:
            return 24;
        case 1 | 2 | 4:
            return 25;
        case 2 | 4 | 8:
            return 26;
        case 1 | 4 | 8:
            return 27;
        case 2 | 4:
            return 28;
        case 1 | 8:
            return 29;
        default:
            return 30;
    }
}

TileArt::Neighbours TileArt::ShapeOf(int _number) {
    // The neighbourhood with the most walls that gives the number: a corner the number does not
    // tell is most often a wall (blocks of hedge), and a corner next to a floor side is not
    // seen by the drawing anyway.
    for (int bits = 255; bits >= 0; --bits) {
        Neighbours n{};
        for (size_t i = 0; i < 8; ++i) {
            n[i] = ((bits >> (7 - i)) & 1) != 0;
        }
        // For tile 20, a wall above only, the first match is bits 143: up and all four corners
        // set. Searching for -1 matches at once with 255, because ShapeNumber hands back _ownValue
        // there.
        if (ShapeNumber(n, -1) == _number) {
            return n;
        }
    }
    Neighbours all;
    all.fill(true);
    return all;
}

TileArt::Neighbours TileArt::SpriteShape(int _number) {
    // Tile 1 is both the lone wall and the wall deep inside walls; the inside is by far the
    // commoner, so it is drawn full.
    if (_number == 1) {
        // Searching for 1 would give a wall with floor on all four sides.
        return ShapeOf(-1);
    }
    const int corner = _number - kCornerFloorSprite;
    if (corner >= 0 && corner < 4) {
        // 16 left and down, 17 right and down, 18 up and left, 19 up and right.
        static constexpr int kCorner[4] = {DL, DR, UL, UR};
        // ShapeNumber gives 16 to 19 whatever the corner between the two walls is, and ShapeOf
        // picks a wall there. These four sprites clear it: corner 0 takes shape 16 and opens the
        // lower left.
        Neighbours n = ShapeOf(16 + corner);
        n[static_cast<size_t>(kCorner[corner])] = false;
        return n;
    }
    return ShapeOf(_number);
}

ArtCanvas TileArt::DrawTile(const Theme& _theme, int _number) {
    if (IsFloor(_number)) {
        return DrawFloor(_theme, _number);
    }
    return DrawArea(_theme, TilePredicate(SpriteShape(_number)), 0, 0, kCell, kCell);
}

std::vector<ArtCanvas> TileArt::DrawSet(const Theme& _theme) {
    std::vector<ArtCanvas> tiles;
    tiles.reserve(kTileCount);
    for (int i = 0; i < kTileCount; ++i) {
        tiles.push_back(DrawTile(_theme, i));
    }
    return tiles;
}

ArtCanvas TileArt::DrawRegion(const Theme& _theme, const std::function<bool(int, int)>& _isWall,
                              const std::function<int(int, int)>& _floorNumber, int _columns,
                              int _rows) {
    auto wall = [&](int _x, int _y) {
        // Cells off the board count as walls, because the field reads cells beyond the rim. The
        // range test comes first, so _isWall sees board coordinates only.
        return _x < 0 || _y < 0 || _x >= _columns || _y >= _rows || _isWall(_x, _y);
    };
    ArtCanvas out = DrawArea(_theme, wall, 0, 0, _columns * kCell, _rows * kCell);
    for (int y = 0; y < _rows; ++y) {
        for (int x = 0; x < _columns; ++x) {
            if (!wall(x, y)) {
                // Floor cells are overwritten by complete floor tiles with their details. The
                // hedge's margin lies within the wall cells, so its outline is left intact.
                out.Blit(DrawFloor(_theme, _floorNumber(x, y)), x * kCell, y * kCell);
            }
        }
    }
    return out;
}

std::vector<float> TileArt::TileCoverage(int _number) {
    if (IsFloor(_number)) {
        return std::vector<float>(static_cast<size_t>(kCell) * kCell, 0.0f);
    }
    return AreaCoverage(TilePredicate(SpriteShape(_number)), 0, 0, kCell, kCell);
}

std::vector<float> TileArt::RegionCoverage(const std::function<bool(int, int)>& _isWall,
                                           int _columns, int _rows) {
    auto wall = [&](int _x, int _y) {
        // Must stay the same rule as in DrawRegion, or the mask would part from the drawing at the
        // board's rim.
        return _x < 0 || _y < 0 || _x >= _columns || _y >= _rows || _isWall(_x, _y);
    };
    return AreaCoverage(wall, 0, 0, _columns * kCell, _rows * kCell);
}

}  // namespace kw
