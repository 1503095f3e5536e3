#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/ArtCanvas.h"

namespace kw {

// PNG files of the generated art, through the engine's encoder (engine::Png::Encode: 8-bit RGBA,
// the smallest of three row filters, a strong level, no varying chunk, so the same pixels give
// the same bytes). The package stores them as they are, so a picture is inflated once, when the
// game decodes it, and never when its package is read.
class ArtPng {
public:
    static std::string Encode(int _width, int _height, const std::vector<std::uint8_t>& _rgba);
    static std::string Encode(const ArtCanvas& _canvas);

    // Reads a PNG as the game does (engine::Png's own reader: 8-bit RGBA or RGB without
    // interlace, any of the five row filters); false with a message on anything else. Tests and
    // tools read back what the build wrote.
    static bool Decode(const std::string& _bytes, int& _width, int& _height,
                       std::vector<std::uint8_t>& _rgba, std::string& _error);

    static std::uint32_t Crc32(const std::uint8_t* _data, size_t _size, std::uint32_t _crc = 0);
};

}  // namespace kw
