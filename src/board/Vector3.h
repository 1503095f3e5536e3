#pragma once

namespace kw {

// A position or direction in the board's scene space: x to the right, y up, z into the
// screen. Kept free of the engine so that the board's geometry can be used and tested alone.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float _x, float _y, float _z) : x(_x), y(_y), z(_z) {}
    constexpr bool operator==(const Vector3& _other) const = default;
};

}  // namespace kw
