#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/ArtCanvas.h"

namespace kw {

// PNG files of the generated art. The encoder writes 8-bit RGBA with stored (uncompressed)
// zlib blocks: no compressor settings, library versions or timestamps can change the bytes, and
// the package's own deflate compresses the pixels as well as a PNG compressor would.
class ArtPng {
public:
    static std::string Encode(int _width, int _height, const std::vector<std::uint8_t>& _rgba);
    static std::string Encode(const ArtCanvas& _canvas);

    // Reads a PNG this encoder wrote (8-bit RGBA, any zlib block of the stored kind); false with
    // a message on anything else. Tests and tools read back what the build wrote.
    static bool Decode(const std::string& _bytes, int& _width, int& _height,
                       std::vector<std::uint8_t>& _rgba, std::string& _error);

    static std::uint32_t Crc32(const std::uint8_t* _data, size_t _size, std::uint32_t _crc = 0);
};

}  // namespace kw
