#pragma once

#include "engine/base/Vector2.h"

namespace engine {

// A 2D affine map (rotation, scale, translation), the plane part of a node's
// world transform:
//   x' = a*x + c*y + tx,  y' = b*x + d*y + ty
struct Affine2D {
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;

    // Translate * rotate (degrees, counter-clockwise) * scale.
    static Affine2D FromTrs(Vector2 _translation, float _degrees, Vector2 _scale);

    Vector2 Apply(Vector2 _p) const { return {a * _p.x + c * _p.y + tx, b * _p.x + d * _p.y + ty}; }
    // this after _inner: (this * _inner)(p) = this(_inner(p)).
    Affine2D operator*(const Affine2D& _inner) const;
    // The inverse map. A degenerate map (a zero scale) has none: every point then
    // maps to infinity, so hit tests miss instead of dividing by zero.
    Affine2D Inverse() const;
    float Determinant() const { return a * d - b * c; }
};

}  // namespace engine
