#pragma once

#include <cmath>

namespace engine {

// A point or offset in a plane: screen pixels, canvas units or a node's local
// space.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float _x, float _y) : x(_x), y(_y) {}

    constexpr Vector2 operator+(const Vector2& _o) const { return {x + _o.x, y + _o.y}; }
    constexpr Vector2 operator-(const Vector2& _o) const { return {x - _o.x, y - _o.y}; }
    constexpr Vector2 operator*(float _s) const { return {x * _s, y * _s}; }
    float Length() const { return std::sqrt(x * x + y * y); }
    constexpr bool operator==(const Vector2&) const = default;
};

}  // namespace engine
