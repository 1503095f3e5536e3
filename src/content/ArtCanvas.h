#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kw {

// A colour with straight (not premultiplied) alpha, each channel 0 to 1.
struct ArtColor {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    // "#rrggbb" or "#rrggbbaa"; throws ContentError naming _where on anything else.
    static ArtColor Hex(const std::string& _text, const std::string& _where = "colour");
    static ArtColor Rgb(int _r, int _g, int _b, int _a = 255) {
        return {_r / 255.0f, _g / 255.0f, _b / 255.0f, _a / 255.0f};
    }
    ArtColor WithAlpha(float _a) const { return {r, g, b, _a}; }
    // Linear mix: t = 0 gives this colour, t = 1 gives _other.
    ArtColor Mix(const ArtColor& _other, float _t) const;
    ArtColor Scaled(float _factor) const { return {r * _factor, g * _factor, b * _factor, a}; }
};

// An RGBA raster for the generated art: premultiplied float pixels so that blending, blurring
// and resampling stay exact enough for smooth edges, and plain loops so that the same calls
// always give the same bytes.
class ArtCanvas {
public:
    struct Pixel {
        float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;  // premultiplied
    };
    // Signed distance in pixels from a point to a shape's edge: negative inside.
    using Distance = std::function<float(float _x, float _y)>;
    // A colour for a point (used for gradients and textures).
    using Shader = std::function<ArtColor(float _x, float _y)>;

    ArtCanvas() = default;
    ArtCanvas(int _width, int _height);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Empty() const { return m_width == 0 || m_height == 0; }

    const Pixel& At(int _x, int _y) const { return m_pixels[Index(_x, _y)]; }
    Pixel& At(int _x, int _y) { return m_pixels[Index(_x, _y)]; }
    // Straight-alpha colour of a pixel.
    ArtColor ColorAt(int _x, int _y) const;

    void Fill(const ArtColor& _color);
    // Source-over blend of a colour with a coverage (0 to 1) into one pixel; off-canvas is ignored.
    void Blend(int _x, int _y, const ArtColor& _color, float _coverage = 1.0f);

    // Anti-aliased shape fill: every pixel whose centre lies within _bounds' distance field is
    // covered by clamp(0.5 - distance / _feather, 0, 1), so _feather 1 is a crisp edge and larger
    // values soften it. _bounds limits the work: x0, y0, x1, y1 in pixels.
    void FillShape(const Distance& _distance, const Shader& _shader, float _feather, float _x0,
                   float _y0, float _x1, float _y1);
    void FillShape(const Distance& _distance, const ArtColor& _color, float _feather, float _x0,
                   float _y0, float _x1, float _y1);

    void FillRect(float _x, float _y, float _w, float _h, const ArtColor& _color);
    void FillCircle(float _cx, float _cy, float _radius, const ArtColor& _color,
                    float _feather = 1.0f);
    void FillEllipse(float _cx, float _cy, float _rx, float _ry, const ArtColor& _color,
                     float _feather = 1.0f);
    // A line with round caps.
    void StrokeLine(float _x0, float _y0, float _x1, float _y1, float _width,
                    const ArtColor& _color, float _feather = 1.0f);
    // A ring between two radii.
    void StrokeCircle(float _cx, float _cy, float _radius, float _width, const ArtColor& _color,
                      float _feather = 1.0f);
    // A convex or concave polygon (even-odd rule), anti-aliased by its edge distance.
    void FillPolygon(const std::vector<float>& _xy, const ArtColor& _color, float _feather = 1.0f);
    // A radial glow: alpha falls from _color.a at the centre to 0 at _radius (smooth).
    void FillGlow(float _cx, float _cy, float _radius, const ArtColor& _color);
    // Vertical gradient over the whole canvas from _top (row 0) to _bottom (last row).
    void FillVerticalGradient(const ArtColor& _top, const ArtColor& _bottom);

    // Draws _source over this canvas with its top-left at (_x, _y), scaled and rotated about
    // the source's centre (radians), with bilinear sampling; a scale below 1 prefilters the
    // source by area so that shrinking does not alias.
    void Draw(const ArtCanvas& _source, float _x, float _y, float _scale = 1.0f,
              float _rotation = 0.0f, float _opacity = 1.0f);
    // Copies without blending (replaces the pixels of the target rectangle).
    void Blit(const ArtCanvas& _source, int _x, int _y);

    // Area-averaged resize to an exact size.
    ArtCanvas Resized(int _width, int _height) const;
    // A larger canvas with the content centred and a transparent border.
    ArtCanvas Padded(int _border) const;
    // A sub-rectangle (clipped to the canvas).
    ArtCanvas Cropped(int _x, int _y, int _w, int _h) const;

    // Gaussian-like blur (three box passes) of all channels.
    void Blur(float _radius);
    // The alpha channel grown by a disc of _radius (for outlines).
    std::vector<float> DilatedAlpha(float _radius) const;
    // Puts an outline of _color and _radius under the art (the art keeps its own pixels).
    void Outline(float _radius, const ArtColor& _color);
    // Puts a soft copy of the art's silhouette under it, offset and blurred.
    void DropShadow(float _dx, float _dy, float _blur, const ArtColor& _color);
    // Multiplies the art's colour by a light ramp: _top at the top of the inked area, _bottom at
    // its bottom (1 keeps the colour), plus a rim light on the upper-left edge of _rim strength.
    void Shade(float _top, float _bottom, float _rim);
    // Multiplies every pixel's colour (not its alpha) and alpha.
    void Tint(const ArtColor& _multiply);
    // Sets the colour of every pixel to _color, keeping alpha (a silhouette), blended by _amount.
    void Flatten(const ArtColor& _color, float _amount);
    void MultiplyAlpha(float _factor);

    // Inked bounds (alpha above _threshold): false when the canvas is blank.
    bool InkBounds(int& _x0, int& _y0, int& _x1, int& _y1, float _threshold = 0.004f) const;
    // Number of pixels whose alpha is above _threshold.
    size_t InkedPixels(float _threshold = 0.004f) const;

    // Straight-alpha 8-bit RGBA, rows top to bottom; rounding is fixed, so the bytes are stable.
    std::vector<std::uint8_t> ToRgba8() const;
    static ArtCanvas FromRgba8(int _width, int _height, const std::vector<std::uint8_t>& _rgba);

private:
    size_t Index(int _x, int _y) const {
        return static_cast<size_t>(_y) * static_cast<size_t>(m_width) + static_cast<size_t>(_x);
    }
    Pixel Sample(float _x, float _y) const;  // bilinear, premultiplied, transparent outside

    int m_width = 0;
    int m_height = 0;
    std::vector<Pixel> m_pixels;
};

}  // namespace kw
