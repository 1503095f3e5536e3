#pragma once

#include <cstdint>

namespace kw {

// Hash-based value noise for textures. Every value depends only on its arguments, so art made
// from it is the same on every build; a period makes the noise wrap, so tiles whose textures
// use the same period join without seams.
class ArtNoise {
public:
    // A uniform value 0 to 1 for an integer lattice point.
    static float Hash(int _x, int _y, std::uint32_t _seed);
    // Smooth noise 0 to 1 at a point; _period (in lattice units) wraps the lattice, 0 never
    // wraps.
    static float Value(float _x, float _y, std::uint32_t _seed, int _period = 0);
    // Sum of octaves of Value, each at twice the frequency and half the weight, normalised to
    // 0 to 1. The period doubles with the frequency, so the sum wraps at the first octave's
    // period.
    static float Fractal(float _x, float _y, std::uint32_t _seed, int _octaves, int _period = 0);
    // Cellular noise: one random feature point per lattice square (wrapping with _period);
    // returns the distance to the nearest one (lattice units) and the offset from it to the
    // point in _dx, _dy. Domes over the points make leaf clusters, pebbles and bubbles.
    static float Cells(float _x, float _y, std::uint32_t _seed, int _period, float& _dx,
                       float& _dy);
};

}  // namespace kw
