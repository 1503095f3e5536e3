/*
 * Steps a 64-bit state by multiply-and-add and scrambles the old state into each 32-bit draw. Both
 * Range overloads consume these draws, so the order of calls is part of what a seed replays.
 */
#include "engine/base/Random.h"

namespace engine {

namespace {
constexpr uint64_t kMultiplier = 6364136223846793005ULL;
constexpr uint64_t kStream = 1442695040888963407ULL;
}  // namespace

void Random::Seed(int _seed) {
    m_state = 0;
    m_increment = kStream | 1u;
    NextUInt();
    // Goes through uint32_t so that a negative seed is not sign-extended: -1 adds 4294967295.
    m_state += static_cast<uint64_t>(static_cast<uint32_t>(_seed));
    NextUInt();
}

uint32_t Random::NextUInt() {
    const uint64_t old = m_state;
    m_state = old * kMultiplier + m_increment;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<uint32_t>(old >> 59u);
    // The mask turns the shift by 32 at rot 0, which C++ leaves undefined, into a shift by 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::Range(int _a, int _b) {
    if (_b <= _a) {
        return _a;
    }
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(_b) - _a);
    // Rejection sampling keeps every value equally likely for spans that do not divide 2^32.
    const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t draw = NextUInt();
    // For span 10 the limit is 4294967290, so the top six draws are thrown away.
    while (draw >= limit) {
        draw = NextUInt();
    }
    return static_cast<int>(static_cast<int64_t>(_a) + static_cast<int64_t>(draw % span));
}

float Random::Range(float _a, float _b) {
    const double unit = static_cast<double>(NextUInt()) / 4294967295.0;
    return static_cast<float>(_a + (static_cast<double>(_b) - _a) * unit);
}

}  // namespace engine
