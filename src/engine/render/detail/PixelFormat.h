#pragma once

// Facts about 32-bit pixel formats that the renderer's drawing and its texture store both need.

#include <SDL.h>

#include <cstddef>
#include <cstdint>

namespace engine::detail {

// Every pixel of the rows fully opaque; _alphaByte is the place of alpha in a 4-byte pixel.
inline bool AllOpaque(const std::uint8_t* _pixels, int _width, int _height, int _pitch,
                      int _alphaByte) {
    for (int y = 0; y < _height; ++y) {
        const std::uint8_t* row = _pixels + static_cast<std::ptrdiff_t>(y) * _pitch;
        for (int x = 0; x < _width; ++x) {
            if (row[x * 4 + _alphaByte] != 255) {
                return false;
            }
        }
    }
    return true;
}

// Where alpha sits in a 32-bit pixel of _format in memory; -1 for a format without alpha.
inline int AlphaByte(Uint32 _format) {
    Uint32 r = 0;
    Uint32 g = 0;
    Uint32 b = 0;
    Uint32 a = 0;
    int bits = 0;
    if (SDL_BITSPERPIXEL(_format) != 32 ||
        SDL_PixelFormatEnumToMasks(_format, &bits, &r, &g, &b, &a) != SDL_TRUE || a == 0) {
        return -1;
    }
    int shift = 0;
    while (((a >> shift) & 1u) == 0) {
        ++shift;
    }
    const int byte = shift / 8;
    return SDL_BYTEORDER == SDL_LIL_ENDIAN ? byte : 3 - byte;
}

}  // namespace engine::detail
