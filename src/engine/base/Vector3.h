#pragma once

#include "engine/base/Vector2.h"

namespace engine {

// A position in scene space: x to the right, y up, z into the screen (larger z
// is farther).
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float _x, float _y, float _z = 0.0f) : x(_x), y(_y), z(_z) {}

    constexpr Vector3 operator+(const Vector3& _o) const { return {x + _o.x, y + _o.y, z + _o.z}; }
    constexpr Vector3 operator-(const Vector3& _o) const { return {x - _o.x, y - _o.y, z - _o.z}; }
    constexpr Vector3 operator*(float _s) const { return {x * _s, y * _s, z * _s}; }
    constexpr Vector2 XY() const { return {x, y}; }
    constexpr bool operator==(const Vector3&) const = default;
};

}  // namespace engine
