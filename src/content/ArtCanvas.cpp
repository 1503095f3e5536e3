/*
 * Draws anti-aliased shapes and reworks raster art in memory, with premultiplied float pixels
 * throughout. Shape calls hand a signed distance function and a bounding box to FillShape, which
 * turns distance into coverage and passes each touched pixel to Blend. Whole-image operations such
 * as Draw, Outline and DropShadow composite straight on the pixel array, so they rely on every
 * colour channel being already multiplied by alpha. Straight colours enter as ArtColor or 8-bit
 * data and are multiplied on the way in; ColorAt and ToRgba8 divide the alpha out again. Effects
 * keep the canvas size, so art needs a transparent border, as from Padded, before an outline or
 * shadow can spread past its edge.
 */
#include "content/ArtCanvas.h"

#include <algorithm>
#include <cmath>

#include "content/ContentError.h"

namespace kw {

namespace {

float Clamp01(float _v) {
    return std::min(1.0f, std::max(0.0f, _v));
}

// Gives -1 for a character that is not a hex digit; Hex tests for that before using the value.
int HexDigit(char _c) {
    if (_c >= '0' && _c <= '9') {
        return _c - '0';
    }
    if (_c >= 'a' && _c <= 'f') {
        return _c - 'a' + 10;
    }
    if (_c >= 'A' && _c <= 'F') {
        return _c - 'A' + 10;
    }
    return -1;
}

// One box-blur pass of a channel-interleaved float image along rows or columns.
void BoxPass(std::vector<float>& _data, int _width, int _height, int _channels, int _radius,
             bool _horizontal) {
    if (_radius <= 0) {
        return;
    }
    // Both directions share one loop: length runs along the blur, lines counts the rows or columns
    // it is repeated for.
    const int length = _horizontal ? _width : _height;
    const int lines = _horizontal ? _height : _width;
    // The unblurred line is kept here because results overwrite _data in place, while the window
    // still has to subtract original values it has passed.
    std::vector<float> line(static_cast<size_t>(length) * _channels);
    const float scale = 1.0f / static_cast<float>(2 * _radius + 1);
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int _i) -> size_t {
            const int x = _horizontal ? _i : l;
            const int y = _horizontal ? l : _i;
            return (static_cast<size_t>(y) * _width + x) * _channels;
        };
        for (int i = 0; i < length; ++i) {
            for (int c = 0; c < _channels; ++c) {
                line[static_cast<size_t>(i) * _channels + c] = _data[at(i) + c];
            }
        }
        // Sliding the window costs one subtraction and one addition per pixel whatever the radius.
        // The sum is a double so that the rounding error of these repeated steps stays small.
        for (int c = 0; c < _channels; ++c) {
            // Running sum with transparent (zero) pixels beyond the edges.
            double sum = 0.0;
            for (int i = -_radius; i <= _radius; ++i) {
                if (i >= 0 && i < length) {
                    sum += line[static_cast<size_t>(i) * _channels + c];
                }
            }
            for (int i = 0; i < length; ++i) {
                _data[at(i) + c] = static_cast<float>(sum) * scale;
                const int out = i - _radius;
                const int in = i + _radius + 1;
                if (out >= 0) {
                    sum -= line[static_cast<size_t>(out) * _channels + c];
                }
                if (in < length) {
                    sum += line[static_cast<size_t>(in) * _channels + c];
                }
            }
        }
    }
}

}  // namespace

// Checks length and '#' first, then reads the digits in pairs; a wrong shape skips the loop and
// ends in the same throw as a bad digit. "#ff800040" gives 255, 128, 0, 64.
ArtColor ArtColor::Hex(const std::string& _text, const std::string& _where) {
    const bool shaped = (_text.size() == 7 || _text.size() == 9) && _text[0] == '#';
    // Alpha starts at 255, so the seven-character form, which never writes the fourth slot, comes
    // out opaque.
    int values[4] = {0, 0, 0, 255};
    bool ok = shaped;
    for (size_t i = 1; ok && i + 1 < _text.size(); i += 2) {
        const int hi = HexDigit(_text[i]);
        const int lo = HexDigit(_text[i + 1]);
        if (hi < 0 || lo < 0) {
            ok = false;
            break;
        }
        // The index i steps over the first digit of each pair, 1, 3, 5 and 7, which maps to
        // channels 0 to 3.
        values[(i - 1) / 2] = hi * 16 + lo;
    }
    if (!ok) {
        throw ContentError(_where + ": \"" + _text + "\" is not a colour (expected #rrggbb)");
    }
    return Rgb(values[0], values[1], values[2], values[3]);
}

// Interpolates the straight channels and alpha independently. _t is not clamped, so values outside
// 0 to 1 extrapolate beyond both colours.
ArtColor ArtColor::Mix(const ArtColor& _other, float _t) const {
    return {r + (_other.r - r) * _t, g + (_other.g - g) * _t, b + (_other.b - b) * _t,
            a + (_other.a - a) * _t};
}

// Negative sizes become 0 and give an empty canvas. The pixel count reads m_width and m_height, so
// those two must stay declared before m_pixels in the class. New pixels are fully transparent.
ArtCanvas::ArtCanvas(int _width, int _height)
    : m_width(std::max(0, _width)),
      m_height(std::max(0, _height)),
      m_pixels(static_cast<size_t>(m_width) * static_cast<size_t>(m_height)) {}

// The coordinates must lie on the canvas, as At does no range check. A pixel without alpha has no
// recoverable colour, so it gives transparent black instead of dividing by zero.
ArtColor ArtCanvas::ColorAt(int _x, int _y) const {
    const Pixel& p = At(_x, _y);
    if (p.a <= 0.0f) {
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    return {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
}

// Replaces what was there, alpha included, where Blend would composite over it.
void ArtCanvas::Fill(const ArtColor& _color) {
    const Pixel p{_color.r * _color.a, _color.g * _color.a, _color.b * _color.a, _color.a};
    std::fill(m_pixels.begin(), m_pixels.end(), p);
}

void ArtCanvas::Blend(int _x, int _y, const ArtColor& _color, float _coverage) {
    if (_x < 0 || _y < 0 || _x >= m_width || _y >= m_height) {
        return;
    }
    // Colour alpha and coverage multiply into one opacity: alpha 0.5 at coverage 0.5 blends at
    // 0.25. White at that opacity over opaque black leaves 0.25 in each colour channel and alpha
    // 0.25 + 0.75 = 1.
    const float a = Clamp01(_color.a * _coverage);
    if (a <= 0.0f) {
        return;
    }
    Pixel& p = At(_x, _y);
    const float keep = 1.0f - a;
    p.r = _color.r * a + p.r * keep;
    p.g = _color.g * a + p.g * keep;
    p.b = _color.b * a + p.b * keep;
    p.a = a + p.a * keep;
}

// The box must enclose the shape, since pixels outside it are never tested. Coverage reaches 0
// half a feather outside the edge, so widening the box by a whole feather keeps the soft rim.
// Clamping to the canvas leaves the loops empty for a shape that lies wholly off it.
void ArtCanvas::FillShape(const Distance& _distance, const Shader& _shader, float _feather,
                          float _x0, float _y0, float _x1, float _y1) {
    // The floor keeps the division below finite when a caller asks for no feather, and gives a
    // practically hard edge.
    const float feather = std::max(_feather, 0.001f);
    const int x0 = std::max(0, static_cast<int>(std::floor(_x0 - feather)));
    const int y0 = std::max(0, static_cast<int>(std::floor(_y0 - feather)));
    const int x1 = std::min(m_width - 1, static_cast<int>(std::ceil(_x1 + feather)));
    const int y1 = std::min(m_height - 1, static_cast<int>(std::ceil(_y1 + feather)));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            // The edge itself gets coverage 0.5. With feather 4 the fade runs from full at
            // distance -2 to nothing at 2; with feather 1 it runs from -0.5 to 0.5.
            const float coverage = Clamp01(0.5f - _distance(px, py) / feather);
            if (coverage > 0.0f) {
                Blend(x, y, _shader(px, py), coverage);
            }
        }
    }
}

void ArtCanvas::FillShape(const Distance& _distance, const ArtColor& _color, float _feather,
                          float _x0, float _y0, float _x1, float _y1) {
    FillShape(
        _distance, [&](float, float) { return _color; }, _feather, _x0, _y0, _x1, _y1);
}

// The larger of the two axis distances keeps the corners square. On whole-pixel coordinates the
// edge is exact: for _x 2 and _w 3 the centre of column 2 lies at -0.5 and is fully covered, while
// column 1 lies at 0.5 and gets nothing.
void ArtCanvas::FillRect(float _x, float _y, float _w, float _h, const ArtColor& _color) {
    const float cx = _x + _w * 0.5f;
    const float cy = _y + _h * 0.5f;
    FillShape(
        [&](float _px, float _py) {
            const float dx = std::fabs(_px - cx) - _w * 0.5f;
            const float dy = std::fabs(_py - cy) - _h * 0.5f;
            return std::max(dx, dy);
        },
        _color, 1.0f, _x, _y, _x + _w, _y + _h);
}

void ArtCanvas::FillCircle(float _cx, float _cy, float _radius, const ArtColor& _color,
                           float _feather) {
    FillEllipse(_cx, _cy, _radius, _radius, _color, _feather);
}

void ArtCanvas::FillEllipse(float _cx, float _cy, float _rx, float _ry, const ArtColor& _color,
                            float _feather) {
    if (_rx <= 0.0f || _ry <= 0.0f) {
        return;
    }
    // Scaling by the shorter radius makes the feather true across the short axis and wider along
    // the long one: radii 10 and 5 with feather 1 fade over 2 pixels at the long ends and 1 at the
    // short ones.
    const float rmin = std::min(_rx, _ry);
    FillShape(
        [&](float _px, float _py) {
            // Scaled distance: exact for circles, close enough for soft ellipses.
            const float nx = (_px - _cx) / _rx;
            const float ny = (_py - _cy) / _ry;
            return (std::sqrt(nx * nx + ny * ny) - 1.0f) * rmin;
        },
        _color, _feather, _cx - _rx, _cy - _ry, _cx + _rx, _cy + _ry);
}

void ArtCanvas::StrokeLine(float _x0, float _y0, float _x1, float _y1, float _width,
                           const ArtColor& _color, float _feather) {
    const float dx = _x1 - _x0;
    const float dy = _y1 - _y0;
    // The minimum keeps the division finite when both ends coincide; t is then 0 and the stroke
    // becomes a round dot of diameter _width.
    const float len2 = std::max(dx * dx + dy * dy, 1e-6f);
    const float half = _width * 0.5f;
    FillShape(
        [&](float _px, float _py) {
            // Projects the point onto the line and clamps to its ends. Beyond an end the distance
            // is measured from the end point, which is what makes the caps round.
            const float t = Clamp01(((_px - _x0) * dx + (_py - _y0) * dy) / len2);
            const float ex = _px - (_x0 + dx * t);
            const float ey = _py - (_y0 + dy * t);
            return std::sqrt(ex * ex + ey * ey) - half;
        },
        _color, _feather, std::min(_x0, _x1) - half, std::min(_y0, _y1) - half,
        std::max(_x0, _x1) + half, std::max(_y0, _y1) + half);
}

// The distance from the middle radius, less half the width, is negative only within the band:
// radius 10 and width 2 fill from 9 to 11.
void ArtCanvas::StrokeCircle(float _cx, float _cy, float _radius, float _width,
                             const ArtColor& _color, float _feather) {
    const float half = _width * 0.5f;
    FillShape(
        [&](float _px, float _py) {
            const float d = std::sqrt((_px - _cx) * (_px - _cx) + (_py - _cy) * (_py - _cy));
            return std::fabs(d - _radius) - half;
        },
        _color, _feather, _cx - _radius - half, _cy - _radius - half, _cx + _radius + half,
        _cy + _radius + half);
}

// Takes x and y alternating, with the last point joined back to the first, so the first need not
// be repeated. Fewer than three points draw nothing, and an odd trailing value is ignored.
void ArtCanvas::FillPolygon(const std::vector<float>& _xy, const ArtColor& _color, float _feather) {
    const size_t n = _xy.size() / 2;
    if (n < 3) {
        return;
    }
    float x0 = _xy[0], y0 = _xy[1], x1 = _xy[0], y1 = _xy[1];
    for (size_t i = 1; i < n; ++i) {
        x0 = std::min(x0, _xy[i * 2]);
        x1 = std::max(x1, _xy[i * 2]);
        y0 = std::min(y0, _xy[i * 2 + 1]);
        y1 = std::max(y1, _xy[i * 2 + 1]);
    }
    FillShape(
        [&](float _px, float _py) {
            float best = 1e30f;
            bool inside = false;
            // Starting j at the last point makes the closing edge the first one visited. Each edge
            // serves both tests: nearest distance for the soft rim, and crossing count for inside
            // or outside.
            for (size_t i = 0, j = n - 1; i < n; j = i++) {
                const float ax = _xy[j * 2], ay = _xy[j * 2 + 1];
                const float bx = _xy[i * 2], by = _xy[i * 2 + 1];
                const float ex = bx - ax, ey = by - ay;
                // Two equal neighbouring points make an edge of zero length; the minimum keeps t
                // finite and the edge then counts as a single point.
                const float len2 = std::max(ex * ex + ey * ey, 1e-6f);
                const float t = Clamp01(((_px - ax) * ex + (_py - ay) * ey) / len2);
                const float qx = _px - (ax + ex * t), qy = _py - (ay + ey * t);
                best = std::min(best, qx * qx + qy * qy);
                // Counts edges crossed by a ray going right from the point. The first test passes
                // only if the ends lie on different sides of _py, so by - ay cannot be zero in the
                // second. Comparing with > on both ends makes a shared corner count consistently
                // for its two edges.
                if ((ay > _py) != (by > _py) && _px < ax + (_py - ay) * ex / (by - ay)) {
                    inside = !inside;
                }
            }
            const float d = std::sqrt(best);
            return inside ? -d : d;
        },
        _color, _feather, x0, y0, x1, y1);
}

void ArtCanvas::FillGlow(float _cx, float _cy, float _radius, const ArtColor& _color) {
    if (_radius <= 0.0f) {
        return;
    }
    const int x0 = std::max(0, static_cast<int>(std::floor(_cx - _radius)));
    const int y0 = std::max(0, static_cast<int>(std::floor(_cy - _radius)));
    const int x1 = std::min(m_width - 1, static_cast<int>(std::ceil(_cx + _radius)));
    const int y1 = std::min(m_height - 1, static_cast<int>(std::ceil(_cy + _radius)));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - _cx;
            const float dy = static_cast<float>(y) + 0.5f - _cy;
            const float t = 1.0f - std::sqrt(dx * dx + dy * dy) / _radius;
            if (t > 0.0f) {
                // The smoothstep curve flattens the fall-off at the centre and the rim, so neither
                // shows a visible ring: halfway out t is 0.5 and coverage 0.5, three quarters out
                // t is 0.25 and coverage about 0.16.
                Blend(x, y, _color, t * t * (3.0f - 2.0f * t));
            }
        }
    }
}

// Blends each row over the existing pixels, so translucent colours let them show through. A canvas
// one row high uses _top, which avoids dividing by zero.
void ArtCanvas::FillVerticalGradient(const ArtColor& _top, const ArtColor& _bottom) {
    for (int y = 0; y < m_height; ++y) {
        const float t =
            m_height > 1 ? static_cast<float>(y) / static_cast<float>(m_height - 1) : 0.0f;
        const ArtColor c = _top.Mix(_bottom, t);
        for (int x = 0; x < m_width; ++x) {
            Blend(x, y, c);
        }
    }
}

ArtCanvas::Pixel ArtCanvas::Sample(float _x, float _y) const {
    // Pixel centres sit at +0.5.
    const float fx = _x - 0.5f;
    const float fy = _y - 0.5f;
    // Floor is needed rather than a plain cast, which would round negative positions towards zero
    // and pick the wrong neighbours just left of or above the canvas.
    const int ix = static_cast<int>(std::floor(fx));
    const int iy = static_cast<int>(std::floor(fy));
    const float tx = fx - static_cast<float>(ix);
    const float ty = fy - static_cast<float>(iy);
    Pixel out;
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
            const int x = ix + i;
            const int y = iy + j;
            // Skipped neighbours count as transparent and the weights are not rescaled, so the
            // border fades out: at _x 0, column 0 contributes with half its weight.
            if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
                continue;
            }
            const float w = (i == 0 ? 1.0f - tx : tx) * (j == 0 ? 1.0f - ty : ty);
            const Pixel& p = At(x, y);
            out.r += p.r * w;
            out.g += p.g * w;
            out.b += p.b * w;
            out.a += p.a * w;
        }
    }
    return out;
}

// The position is that of the unscaled source, and scaling keeps its centre fixed: a source 100
// wide drawn at _x 0 with scale 0.5 covers 25 to 75. A positive rotation turns clockwise with rows
// running downwards. _source must be a different canvas, because target pixels are written while
// the source is still being sampled.
void ArtCanvas::Draw(const ArtCanvas& _source, float _x, float _y, float _scale, float _rotation,
                     float _opacity) {
    if (_source.Empty() || _scale <= 0.0f) {
        return;
    }
    // Shrinking by more than a little first resizes by area, so bilinear sampling never skips
    // source pixels.
    if (_scale < 0.75f) {
        const int w = std::max(1, static_cast<int>(std::lround(_source.Width() * _scale)));
        const int h = std::max(1, static_cast<int>(std::lround(_source.Height() * _scale)));
        const ArtCanvas small = _source.Resized(w, h);
        // The centre comes from the original size, so the shrunken copy is placed around the same
        // point.
        const float cx = _x + _source.Width() * 0.5f;
        const float cy = _y + _source.Height() * 0.5f;
        // Makes up for rounding the width to whole pixels: 101 at scale 0.5 becomes 51 wide, and
        // the remaining scale is 50.5 / 51, about 0.99.
        const float sx = static_cast<float>(_source.Width()) * _scale / static_cast<float>(w);
        Draw(small, cx - w * 0.5f, cy - h * 0.5f, sx, _rotation, _opacity);
        return;
    }
    const float cx = _x + _source.Width() * 0.5f;
    const float cy = _y + _source.Height() * 0.5f;
    const float cs = std::cos(_rotation);
    const float sn = std::sin(_rotation);
    // Half the diagonal reaches the corners at every angle, so one box serves all rotations. The
    // extra pixel on each side below leaves room for the bilinear fringe.
    const float halfDiag = 0.5f * _scale *
                           std::sqrt(static_cast<float>(_source.Width() * _source.Width() +
                                                        _source.Height() * _source.Height()));
    const int x0 = std::max(0, static_cast<int>(std::floor(cx - halfDiag)) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(cy - halfDiag)) - 1);
    const int x1 = std::min(m_width - 1, static_cast<int>(std::ceil(cx + halfDiag)) + 1);
    const int y1 = std::min(m_height - 1, static_cast<int>(std::ceil(cy + halfDiag)) + 1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - cx;
            const float dy = static_cast<float>(y) + 0.5f - cy;
            // Inverse transform into source space.
            const float sx = (dx * cs + dy * sn) / _scale + _source.Width() * 0.5f;
            const float sy = (-dx * sn + dy * cs) / _scale + _source.Height() * 0.5f;
            // More than a pixel outside the source all four neighbours are missing and Sample
            // would give nothing, so the work is skipped.
            if (sx < -1.0f || sy < -1.0f || sx > _source.Width() + 1.0f ||
                sy > _source.Height() + 1.0f) {
                continue;
            }
            const Pixel s = _source.Sample(sx, sy);
            const float a = s.a * _opacity;
            if (a <= 0.0f) {
                continue;
            }
            Pixel& p = At(x, y);
            const float keep = 1.0f - a;
            // The sampled colour already contains its alpha, so it is multiplied by the opacity
            // alone; using a here would apply alpha twice and darken soft edges.
            p.r = s.r * _opacity + p.r * keep;
            p.g = s.g * _opacity + p.g * keep;
            p.b = s.b * _opacity + p.b * keep;
            p.a = a + p.a * keep;
        }
    }
}

// Clips every pixel against the target, so negative or overhanging positions are allowed. Padded
// and Cropped rely on this.
void ArtCanvas::Blit(const ArtCanvas& _source, int _x, int _y) {
    for (int y = 0; y < _source.Height(); ++y) {
        for (int x = 0; x < _source.Width(); ++x) {
            const int tx = _x + x;
            const int ty = _y + y;
            if (tx >= 0 && ty >= 0 && tx < m_width && ty < m_height) {
                At(tx, ty) = _source.At(x, y);
            }
        }
    }
}

ArtCanvas ArtCanvas::Resized(int _width, int _height) const {
    ArtCanvas out(_width, _height);
    // Zero or negative sizes end here, before the divisions below.
    if (Empty() || out.Empty()) {
        return out;
    }
    const float sx = static_cast<float>(m_width) / static_cast<float>(_width);
    const float sy = static_cast<float>(m_height) / static_cast<float>(_height);
    // One enlarged axis is enough to choose bilinear sampling for both; area averaging runs only
    // when neither axis grows.
    if (sx < 1.0f || sy < 1.0f) {
        // Enlarging: bilinear.
        for (int y = 0; y < _height; ++y) {
            for (int x = 0; x < _width; ++x) {
                out.At(x, y) = Sample((static_cast<float>(x) + 0.5f) * sx,
                                      (static_cast<float>(y) + 0.5f) * sy);
            }
        }
        return out;
    }
    // Shrinking: each target pixel averages the source area it covers, partial pixels weighted.
    for (int y = 0; y < _height; ++y) {
        const float fy0 = static_cast<float>(y) * sy;
        const float fy1 = fy0 + sy;
        for (int x = 0; x < _width; ++x) {
            const float fx0 = static_cast<float>(x) * sx;
            const float fx1 = fx0 + sx;
            Pixel sum;
            float weight = 0.0f;
            for (int j = static_cast<int>(fy0);
                 j < static_cast<int>(std::ceil(fy1)) && j < m_height; ++j) {
                // The overlap of source row j with the target's span. Going from 3 rows to 2, sy
                // is 1.5, so target row 0 takes row 0 with weight 1 and row 1 with weight 0.5.
                const float wy =
                    std::min(fy1, static_cast<float>(j + 1)) - std::max(fy0, static_cast<float>(j));
                for (int i = static_cast<int>(fx0);
                     i < static_cast<int>(std::ceil(fx1)) && i < m_width; ++i) {
                    const float wx = std::min(fx1, static_cast<float>(i + 1)) -
                                     std::max(fx0, static_cast<float>(i));
                    const float w = wx * wy;
                    const Pixel& p = At(i, j);
                    sum.r += p.r * w;
                    sum.g += p.g * w;
                    sum.b += p.b * w;
                    sum.a += p.a * w;
                    weight += w;
                }
            }
            // Dividing by the weight gathered, not by sx * sy, keeps the average right when
            // rounding moves the far edge slightly past the source and the loop limits cut it off.
            if (weight > 0.0f) {
                out.At(x, y) = {sum.r / weight, sum.g / weight, sum.b / weight, sum.a / weight};
            }
        }
    }
    return out;
}

ArtCanvas ArtCanvas::Padded(int _border) const {
    ArtCanvas out(m_width + 2 * _border, m_height + 2 * _border);
    out.Blit(*this, _border, _border);
    return out;
}

// The result has the requested size even where the rectangle overhangs this canvas; those pixels
// stay transparent.
ArtCanvas ArtCanvas::Cropped(int _x, int _y, int _w, int _h) const {
    ArtCanvas out(_w, _h);
    out.Blit(*this, -_x, -_y);
    return out;
}

void ArtCanvas::Blur(float _radius) {
    if (_radius <= 0.0f || Empty()) {
        return;
    }
    // BoxPass works on interleaved floats, so the pixels are copied out and back. Blurring
    // premultiplied values keeps the colour of transparent pixels from bleeding into the edges.
    std::vector<float> data(m_pixels.size() * 4);
    for (size_t i = 0; i < m_pixels.size(); ++i) {
        data[i * 4] = m_pixels[i].r;
        data[i * 4 + 1] = m_pixels[i].g;
        data[i * 4 + 2] = m_pixels[i].b;
        data[i * 4 + 3] = m_pixels[i].a;
    }
    // Three box passes approximate a gaussian of the given radius (its standard deviation
    // being about radius / 2).
    const int box = std::max(1, static_cast<int>(std::lround(_radius * 0.58f)));
    // The box radius is at least 1, so even a tiny positive _radius blurs visibly. A _radius of 4
    // gives box 2, a window of 5 pixels in each pass.
    for (int pass = 0; pass < 3; ++pass) {
        BoxPass(data, m_width, m_height, 4, box, true);
        BoxPass(data, m_width, m_height, 4, box, false);
    }
    for (size_t i = 0; i < m_pixels.size(); ++i) {
        m_pixels[i] = {data[i * 4], data[i * 4 + 1], data[i * 4 + 2], data[i * 4 + 3]};
    }
}

std::vector<float> ArtCanvas::DilatedAlpha(float _radius) const {
    std::vector<float> out(m_pixels.size(), 0.0f);
    const int r = static_cast<int>(std::ceil(_radius));
    // Disc offsets with a soft rim so the grown edge stays anti-aliased.
    struct Offset {
        int dx, dy;
        float w;
    };
    std::vector<Offset> offsets;
    for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
            const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
            // The weight falls from 1 to 0 over one pixel around the radius: for _radius 2 an
            // offset at distance 2 weighs 0.5, and one at about 2.24 weighs 0.26.
            const float w = Clamp01(_radius + 0.5f - d);
            if (w > 0.0f) {
                offsets.push_back({dx, dy, w});
            }
        }
    }
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            float best = 0.0f;
            // Takes the strongest weighted alpha rather than a sum, so solid art grows without its
            // overlaps adding up. Nothing can exceed full alpha, hence the early exit. The cost is
            // pixels times disc area, so large radii are slow.
            for (const Offset& o : offsets) {
                const int sx = x + o.dx;
                const int sy = y + o.dy;
                if (sx < 0 || sy < 0 || sx >= m_width || sy >= m_height) {
                    continue;
                }
                best = std::max(best, At(sx, sy).a * o.w);
                if (best >= 1.0f) {
                    break;
                }
            }
            out[Index(x, y)] = best;
        }
    }
    return out;
}

// The grown alpha is computed in full first, so outline pixels added in the loop cannot grow
// further.
void ArtCanvas::Outline(float _radius, const ArtColor& _color) {
    const std::vector<float> grown = DilatedAlpha(_radius);
    for (size_t i = 0; i < m_pixels.size(); ++i) {
        // The outline goes under the art: art over outline.
        const float oa = grown[i] * _color.a;
        Pixel& p = m_pixels[i];
        // Only the share the art leaves open is filled: opaque pixels keep their colour exactly,
        // while a rim pixel with alpha 0.25 takes 0.75 of the outline.
        const float keep = 1.0f - p.a;
        p.r += _color.r * oa * keep;
        p.g += _color.g * oa * keep;
        p.b += _color.b * oa * keep;
        p.a += oa * keep;
    }
}

void ArtCanvas::DropShadow(float _dx, float _dy, float _blur, const ArtColor& _color) {
    // The silhouette is built and blurred on a canvas of its own, so the art stays sharp. Whatever
    // the offset moves past the border is lost.
    ArtCanvas shadow(m_width, m_height);
    // The offset is rounded to whole pixels, so fractions of _dx and _dy do not shift the shadow.
    const int ox = static_cast<int>(std::lround(_dx));
    const int oy = static_cast<int>(std::lround(_dy));
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            const int sx = x - ox;
            const int sy = y - oy;
            if (sx < 0 || sy < 0 || sx >= m_width || sy >= m_height) {
                continue;
            }
            const float a = At(sx, sy).a * _color.a;
            shadow.At(x, y) = {_color.r * a, _color.g * a, _color.b * a, a};
        }
    }
    shadow.Blur(_blur);
    for (size_t i = 0; i < m_pixels.size(); ++i) {
        Pixel& p = m_pixels[i];
        const Pixel& s = shadow.m_pixels[i];
        const float keep = 1.0f - p.a;
        p.r += s.r * keep;
        p.g += s.g * keep;
        p.b += s.b * keep;
        p.a += s.a * keep;
    }
}

void ArtCanvas::Shade(float _top, float _bottom, float _rim) {
    int x0, y0, x1, y1;
    if (!InkBounds(x0, y0, x1, y1)) {
        return;
    }
    // The span is at least 1, so art a single row high takes _top instead of dividing by zero.
    const float span = static_cast<float>(std::max(1, y1 - y0));
    for (int y = y0; y <= y1; ++y) {
        const float t = static_cast<float>(y - y0) / span;
        const float light = _top + (_bottom - _top) * t;
        for (int x = x0; x <= x1; ++x) {
            Pixel& p = At(x, y);
            if (p.a <= 0.0f) {
                continue;
            }
            float f = light;
            if (_rim > 0.0f) {
                // A pixel whose upper-left neighbour is transparent sits on the lit rim.
                const int nx = x - 2, ny = y - 2;
                // Neighbours off the canvas count as transparent, so art touching the top or left
                // border is lit there. Only alpha is read and this loop never changes it, so
                // pixels already shaded do not affect later ones.
                const float outside = (nx < 0 || ny < 0) ? 1.0f : 1.0f - Clamp01(At(nx, ny).a);
                f += _rim * outside;
            }
            // Premultiplied colour must not exceed alpha, or the straight colour would pass 1:
            // with alpha 0.5, red 0.4 and f 1.5, the result 0.6 is held at 0.5.
            p.r = std::min(p.a, p.r * f);
            p.g = std::min(p.a, p.g * f);
            p.b = std::min(p.a, p.b * f);
        }
    }
}

// Colour takes the alpha factor as well because it is premultiplied; the straight colour then
// changes only by the r, g and b of _multiply.
void ArtCanvas::Tint(const ArtColor& _multiply) {
    for (Pixel& p : m_pixels) {
        p.r *= _multiply.r * _multiply.a;
        p.g *= _multiply.g * _multiply.a;
        p.b *= _multiply.b * _multiply.a;
        p.a *= _multiply.a;
    }
}

void ArtCanvas::Flatten(const ArtColor& _color, float _amount) {
    for (Pixel& p : m_pixels) {
        // The target colour is multiplied by the pixel's own alpha, so soft edges stay soft and
        // transparent pixels stay empty. An _amount of 1 gives a plain silhouette, 0 leaves the
        // art unchanged.
        p.r += (_color.r * p.a - p.r) * _amount;
        p.g += (_color.g * p.a - p.g) * _amount;
        p.b += (_color.b * p.a - p.b) * _amount;
    }
}

// Scaling all four channels together fades the art without changing its straight colour.
void ArtCanvas::MultiplyAlpha(float _factor) {
    for (Pixel& p : m_pixels) {
        p.r *= _factor;
        p.g *= _factor;
        p.b *= _factor;
        p.a *= _factor;
    }
}

// The bounds are inclusive, so a single inked pixel gives _x0 equal to _x1. The start values are
// reversed on purpose: if nothing is inked _x1 stays below _x0, and the outputs must not be used
// as a rectangle.
bool ArtCanvas::InkBounds(int& _x0, int& _y0, int& _x1, int& _y1, float _threshold) const {
    _x0 = m_width;
    _y0 = m_height;
    _x1 = -1;
    _y1 = -1;
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            if (At(x, y).a > _threshold) {
                _x0 = std::min(_x0, x);
                _x1 = std::max(_x1, x);
                _y0 = std::min(_y0, y);
                _y1 = std::max(_y1, y);
            }
        }
    }
    return _x1 >= _x0;
}

size_t ArtCanvas::InkedPixels(float _threshold) const {
    return static_cast<size_t>(std::count_if(m_pixels.begin(), m_pixels.end(),
                                             [&](const Pixel& _p) { return _p.a > _threshold; }));
}

std::vector<std::uint8_t> ArtCanvas::ToRgba8() const {
    std::vector<std::uint8_t> out(m_pixels.size() * 4);
    auto byte = [](float _v) {
        return static_cast<std::uint8_t>(std::lround(Clamp01(_v) * 255.0f));
    };
    for (size_t i = 0; i < m_pixels.size(); ++i) {
        const Pixel& p = m_pixels[i];
        // The test uses the rounded byte, so alpha too faint to store is dropped too, and the
        // divisions below always have a positive alpha. Alpha 0.5 with red 0.25 gives 128 for
        // both.
        const std::uint8_t a = byte(p.a);
        if (a == 0) {
            // Fully transparent pixels carry no colour, so equal art gives equal bytes.
            continue;
        }
        out[i * 4] = byte(p.r / p.a);
        out[i * 4 + 1] = byte(p.g / p.a);
        out[i * 4 + 2] = byte(p.b / p.a);
        out[i * 4 + 3] = a;
    }
    return out;
}

ArtCanvas ArtCanvas::FromRgba8(int _width, int _height, const std::vector<std::uint8_t>& _rgba) {
    ArtCanvas out(_width, _height);
    // Takes the smaller of the two sizes: missing data leaves the remaining pixels transparent,
    // and surplus bytes are ignored.
    const size_t count = std::min(out.m_pixels.size(), _rgba.size() / 4);
    for (size_t i = 0; i < count; ++i) {
        const float a = _rgba[i * 4 + 3] / 255.0f;
        out.m_pixels[i] = {_rgba[i * 4] / 255.0f * a, _rgba[i * 4 + 1] / 255.0f * a,
                           _rgba[i * 4 + 2] / 255.0f * a, a};
    }
    return out;
}

}  // namespace kw
