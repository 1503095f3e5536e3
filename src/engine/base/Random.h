#pragma once

#include <cstdint>

namespace engine {

// The game's one seedable generator (PCG32). Everything that must replay identically from a
// seed draws from here, so the headless simulator and the window play the same game.
class Random {
public:
    Random() { Seed(0); }
    explicit Random(int _seed) { Seed(_seed); }

    void Seed(int _seed);

    // Uniform integer in [a, b); returns a when b <= a.
    int Range(int _a, int _b);
    // Uniform real in [a, b], both ends included.
    float Range(float _a, float _b);

    uint32_t NextUInt();

private:
    uint64_t m_state = 0;
    uint64_t m_increment = 0;
};

}  // namespace engine
