/*
 * Adapts the engine's PNG and checksum functions to the vectors, strings and canvases the art code
 * uses.
 */
#include "content/ArtPng.h"

#include "engine/files/Zlib.h"
#include "engine/render/Png.h"

namespace kw {

std::uint32_t ArtPng::Crc32(const std::uint8_t* _data, size_t _size, std::uint32_t _crc) {
    return engine::Zlib::Crc32(std::string_view(reinterpret_cast<const char*>(_data), _size), _crc);
}

// Only the pointer is passed on, so the vector must hold width * height * 4 bytes.
std::string ArtPng::Encode(int _width, int _height, const std::vector<std::uint8_t>& _rgba) {
    return engine::Png::Encode(_width, _height, _rgba.data());
}

std::string ArtPng::Encode(const ArtCanvas& _canvas) {
    return Encode(_canvas.Width(), _canvas.Height(), _canvas.ToRgba8());
}

bool ArtPng::Decode(const std::string& _bytes, int& _width, int& _height,
                    std::vector<std::uint8_t>& _rgba, std::string& _error) {
    const engine::Png::Picture picture = engine::Png::DecodeOwn(_bytes, engine::Png::Order::RGBA);
    // A failed decode sets the message alone and leaves size and pixels as the caller had them.
    if (!picture) {
        _error = picture.error;
        return false;
    }
    _width = picture.width;
    _height = picture.height;
    _rgba.assign(picture.pixels.get(), picture.pixels.get() + picture.Size());
    return true;
}

}  // namespace kw
