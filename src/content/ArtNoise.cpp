/*
 * Computes texture noise without stored state: Hash scrambles lattice coordinates and a seed into
 * a number, Value blends the hashes of the four corners around a point, and Fractal layers Value
 * at rising frequencies. Cells uses Hash directly, twice per square, to place its feature points.
 */
#include "content/ArtNoise.h"

#include <cmath>

namespace kw {

float ArtNoise::Hash(int _x, int _y, std::uint32_t _seed) {
    std::uint32_t h = _seed * 0x9e3779b9u;
    h ^= static_cast<std::uint32_t>(_x) * 0x85ebca6bu;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<std::uint32_t>(_y) * 0xc2b2ae35u;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    // Keeps the top 24 bits, which a float holds exactly, so the largest result is 16777215 /
    // 16777216 and 1 itself is not reached.
    return static_cast<float>(h >> 8) / static_cast<float>(1u << 24);
}

float ArtNoise::Value(float _x, float _y, std::uint32_t _seed, int _period) {
    const float fx = std::floor(_x);
    const float fy = std::floor(_y);
    int x0 = static_cast<int>(fx);
    int y0 = static_cast<int>(fy);
    const float tx = _x - fx;
    const float ty = _y - fy;
    int x1 = x0 + 1;
    int y1 = y0 + 1;
    if (_period > 0) {
        // A C++ remainder takes the sign of the dividend, so the period is added before the second
        // modulo: with a period of 4, -1 gives -1, then 3.
        auto wrap = [&](int _v) { return ((_v % _period) + _period) % _period; };
        x0 = wrap(x0);
        x1 = wrap(x1);
        y0 = wrap(y0);
        y1 = wrap(y1);
    }
    // Eases the fraction so the slope is zero at lattice points, which hides creases between
    // squares; 0.25 becomes 0.15625.
    const float sx = tx * tx * (3.0f - 2.0f * tx);
    const float sy = ty * ty * (3.0f - 2.0f * ty);
    const float a = Hash(x0, y0, _seed);
    const float b = Hash(x1, y0, _seed);
    const float c = Hash(x0, y1, _seed);
    const float d = Hash(x1, y1, _seed);
    const float top = a + (b - a) * sx;
    const float bottom = c + (d - c) * sx;
    return top + (bottom - top) * sy;
}

float ArtNoise::Fractal(float _x, float _y, std::uint32_t _seed, int _octaves, int _period) {
    float sum = 0.0f;
    float weight = 1.0f;
    float total = 0.0f;
    float scale = 1.0f;
    int period = _period;
    for (int i = 0; i < _octaves; ++i) {
        sum += Value(_x * scale, _y * scale, _seed + static_cast<std::uint32_t>(i) * 101u, period) *
               weight;
        total += weight;
        weight *= 0.5f;
        scale *= 2.0f;
        period *= 2;
    }
    // Dividing by the summed weights, 1.75 for three octaves, keeps the range; no octaves give 0.
    return total > 0.0f ? sum / total : 0.0f;
}

float ArtNoise::Cells(float _x, float _y, std::uint32_t _seed, int _period, float& _dx,
                      float& _dy) {
    const int cx = static_cast<int>(std::floor(_x));
    const int cy = static_cast<int>(std::floor(_y));
    float best = 1e9f;
    _dx = 0.0f;
    _dy = 0.0f;
    for (int j = cy - 1; j <= cy + 1; ++j) {
        for (int i = cx - 1; i <= cx + 1; ++i) {
            int hi = i, hj = j;
            if (_period > 0) {
                hi = ((i % _period) + _period) % _period;
                hj = ((j % _period) + _period) % _period;
            }
            // The hash takes the wrapped square but the position keeps the unwrapped one, so
            // distances stay continuous across the seam. Points lie 0.15 to 0.85 into their
            // square.
            const float px = static_cast<float>(i) + 0.15f + 0.7f * Hash(hi, hj, _seed);
            const float py = static_cast<float>(j) + 0.15f + 0.7f * Hash(hi, hj, _seed + 17u);
            const float dx = _x - px;
            const float dy = _y - py;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d < best) {
                best = d;
                _dx = dx;
                _dy = dy;
            }
        }
    }
    return best;
}

}  // namespace kw
