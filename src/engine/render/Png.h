#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// PNG pictures decoded into 32-bit pixels of the byte order a texture wants, and written from
// RGBA pixels (the content build's art, screenshots).
//
// The pictures of the content packages (8-bit RGBA or RGB, without interlace) take a reader of
// our own: one inflate of the whole pixel stream (libdeflate), the row filters undone in place,
// and the bytes put in the texture's order as each row is finished. It is several times faster
// than SDL_image's row-by-row reading, which start-up waits for on the tile and icon atlases.
// Every other PNG (palettes, grey, 16-bit, interlaced) goes to SDL_image, which is opened only
// when such a picture turns up.
class Png {
public:
    // Byte order of a pixel in memory.
    enum class Order { RGBA, BGRA };

    struct Picture {
        int width = 0;
        int height = 0;
        // width * height * 4 bytes (the buffer may run on past them), rows top to bottom, no
        // padding; null when the read failed.
        std::unique_ptr<std::uint8_t[]> pixels;
        // Every alpha byte is 255.
        bool opaque = false;
        // Why the read failed.
        std::string error;

        explicit operator bool() const { return pixels != nullptr; }
        std::size_t Size() const { return static_cast<std::size_t>(width) * height * 4; }
    };

    // Our reader for the pictures it takes, SDL_image for the rest (and its error when neither
    // reads the bytes).
    static Picture Decode(std::string_view _bytes, Order _order);
    // Our reader alone: an error for a PNG it does not take, as for a damaged one.
    static Picture DecodeOwn(std::string_view _bytes, Order _order);
    // SDL_image alone (any PNG it reads); an error naming the library when it cannot be loaded.
    static Picture DecodeWithSdlImage(std::string_view _bytes, Order _order);

    // An 8-bit RGBA PNG of _rgba (_width * _height pixels, rows top to bottom, no padding). Each
    // row takes the filter (none, left or above) that leaves the smallest differences, and the
    // pixels are compressed at a strong level. No timestamp or other varying chunk is written:
    // the same pixels give the same bytes.
    static std::string Encode(int _width, int _height, const std::uint8_t* _rgba);

    // The side no picture may exceed: a damaged header must not ask for gigabytes.
    static constexpr int kMaxSide = 16384;
};

}  // namespace engine
