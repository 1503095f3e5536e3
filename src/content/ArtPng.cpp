#include "content/ArtPng.h"

#include <algorithm>
#include <cstdlib>

#include "engine/files/Zlib.h"
#include "engine/render/Png.h"

namespace kw {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// The row filters tried: none, left, above.
constexpr int kFilters = 3;

void Put32(std::string& _out, std::uint32_t _v) {
    _out.push_back(static_cast<char>((_v >> 24) & 0xff));
    _out.push_back(static_cast<char>((_v >> 16) & 0xff));
    _out.push_back(static_cast<char>((_v >> 8) & 0xff));
    _out.push_back(static_cast<char>(_v & 0xff));
}

void Chunk(std::string& _out, const char* _type, const std::string& _data) {
    Put32(_out, static_cast<std::uint32_t>(_data.size()));
    std::string body(_type, 4);
    body += _data;
    _out += body;
    Put32(_out, ArtPng::Crc32(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
}

// What a row filter predicts a byte from: the byte to its left or the one above.
int PngPredict(int _filter, int _left, int _above) {
    return _filter == 1 ? _left : _filter == 2 ? _above : 0;
}

}  // namespace

std::uint32_t ArtPng::Crc32(const std::uint8_t* _data, size_t _size, std::uint32_t _crc) {
    return engine::Zlib::Crc32(std::string_view(reinterpret_cast<const char*>(_data), _size), _crc);
}

std::string ArtPng::Encode(int _width, int _height, const std::vector<std::uint8_t>& _rgba) {
    const size_t stride = static_cast<size_t>(_width) * 4;
    std::string raw;
    raw.reserve((stride + 1) * static_cast<size_t>(_height));
    std::vector<std::uint8_t> candidate(stride);
    std::vector<std::uint8_t> best(stride);
    for (int y = 0; y < _height; ++y) {
        const std::uint8_t* row = _rgba.data() + stride * static_cast<size_t>(y);
        const std::uint8_t* up = y > 0 ? row - stride : nullptr;
        // The usual choice of encoders: the filter whose bytes, read as signed, sum smallest.
        // Only none, left and above are tried: undoing the other two goes pixel after pixel
        // through a chain of comparisons, which made them most of the time a large atlas took
        // to decode, while on this art they made the files no smaller.
        std::uint64_t bestCost = UINT64_MAX;
        int bestFilter = 0;
        for (int filter = 0; filter < kFilters; ++filter) {
            std::uint64_t cost = 0;
            for (size_t i = 0; i < stride; ++i) {
                const int left = i >= 4 ? row[i - 4] : 0;
                const int above = up != nullptr ? up[i] : 0;
                const std::uint8_t value =
                    static_cast<std::uint8_t>(row[i] - PngPredict(filter, left, above));
                candidate[i] = value;
                cost += static_cast<std::uint64_t>(std::abs(static_cast<std::int8_t>(value)));
            }
            if (cost < bestCost) {
                bestCost = cost;
                bestFilter = filter;
                best.swap(candidate);
            }
        }
        raw.push_back(static_cast<char>(bestFilter));
        raw.append(reinterpret_cast<const char*>(best.data()), stride);
    }
    const std::string zlib = engine::Zlib::Compress(raw);

    std::string out(reinterpret_cast<const char*>(kSignature), 8);
    std::string header;
    Put32(header, static_cast<std::uint32_t>(_width));
    Put32(header, static_cast<std::uint32_t>(_height));
    header +=
        std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, filters, no interlace
    Chunk(out, "IHDR", header);
    Chunk(out, "IDAT", zlib);
    Chunk(out, "IEND", "");
    return out;
}

std::string ArtPng::Encode(const ArtCanvas& _canvas) {
    return Encode(_canvas.Width(), _canvas.Height(), _canvas.ToRgba8());
}

bool ArtPng::Decode(const std::string& _bytes, int& _width, int& _height,
                    std::vector<std::uint8_t>& _rgba, std::string& _error) {
    const engine::Png::Picture picture = engine::Png::DecodeOwn(_bytes, engine::Png::Order::RGBA);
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
