/*
 * Builds, combines and inverts 2D affine maps, in which (a, b) is where the x unit vector goes,
 * (c, d) the y one, and (tx, ty) the origin.
 */
#include "engine/base/Affine2D.h"

#include <cmath>
#include <numbers>

namespace engine {

Affine2D Affine2D::FromTrs(Vector2 _translation, float _degrees, Vector2 _scale) {
    Affine2D m;
    float cosine = 1.0f;
    float sine = 0.0f;
    // Without rotation the exact 1 and 0 are kept. At 90 degrees with scale (2, 3), b is 2, c is
    // -3, and a and d are about 0.
    if (_degrees != 0.0f) {
        const double radians = static_cast<double>(_degrees) * std::numbers::pi / 180.0;
        cosine = static_cast<float>(std::cos(radians));
        sine = static_cast<float>(std::sin(radians));
    }
    m.a = cosine * _scale.x;
    m.b = sine * _scale.x;
    m.c = -sine * _scale.y;
    m.d = cosine * _scale.y;
    m.tx = _translation.x;
    m.ty = _translation.y;
    return m;
}

Affine2D Affine2D::operator*(const Affine2D& _inner) const {
    Affine2D m;
    m.a = a * _inner.a + c * _inner.b;
    m.b = b * _inner.a + d * _inner.b;
    m.c = a * _inner.c + c * _inner.d;
    m.d = b * _inner.c + d * _inner.d;
    // The inner translation goes through this map's linear part before this translation is added.
    m.tx = a * _inner.tx + c * _inner.ty + tx;
    m.ty = b * _inner.tx + d * _inner.ty + ty;
    return m;
}

Affine2D Affine2D::Inverse() const {
    const float det = Determinant();
    // Also catches tiny scales: 1e-7 on both axes gives 1e-14.
    if (std::fabs(det) < 1e-12f) {
        Affine2D degenerate;
        degenerate.tx = INFINITY;
        degenerate.ty = INFINITY;
        return degenerate;
    }
    Affine2D m;
    const float inv = 1.0f / det;
    m.a = d * inv;
    m.b = -b * inv;
    m.c = -c * inv;
    m.d = a * inv;
    // Uses the linear part just inverted, so that (tx, ty) goes back to the origin: scale 2 with
    // tx 10 gives a = 0.5 and tx = -5.
    m.tx = -(m.a * tx + m.c * ty);
    m.ty = -(m.b * tx + m.d * ty);
    return m;
}

}  // namespace engine
