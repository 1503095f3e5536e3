#include "content/ArtPng.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

#include "engine/Zlib.h"

namespace kw {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

const std::array<std::uint32_t, 256>& CrcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1u) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    return table;
}

void Put32(std::string& _out, std::uint32_t _v) {
    _out.push_back(static_cast<char>((_v >> 24) & 0xff));
    _out.push_back(static_cast<char>((_v >> 16) & 0xff));
    _out.push_back(static_cast<char>((_v >> 8) & 0xff));
    _out.push_back(static_cast<char>(_v & 0xff));
}

std::uint32_t Get32(const std::string& _in, size_t _at) {
    return (static_cast<std::uint32_t>(static_cast<std::uint8_t>(_in[_at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(_in[_at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(_in[_at + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(_in[_at + 3]));
}

void Chunk(std::string& _out, const char* _type, const std::string& _data) {
    Put32(_out, static_cast<std::uint32_t>(_data.size()));
    std::string body(_type, 4);
    body += _data;
    _out += body;
    Put32(_out, ArtPng::Crc32(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
}

// What a row filter predicts a byte from: the byte to its left, above, and above-left.
int PngPredict(int _filter, int _left, int _above, int _corner) {
    switch (_filter) {
        case 1:
            return _left;
        case 2:
            return _above;
        case 3:
            return (_left + _above) / 2;
        case 4: {
            const int estimate = _left + _above - _corner;
            const int toLeft = std::abs(estimate - _left);
            const int toAbove = std::abs(estimate - _above);
            const int toCorner = std::abs(estimate - _corner);
            if (toLeft <= toAbove && toLeft <= toCorner) {
                return _left;
            }
            return toAbove <= toCorner ? _above : _corner;
        }
        default:
            return 0;
    }
}

}  // namespace

std::uint32_t ArtPng::Crc32(const std::uint8_t* _data, size_t _size, std::uint32_t _crc) {
    const auto& table = CrcTable();
    std::uint32_t c = _crc ^ 0xffffffffu;
    for (size_t i = 0; i < _size; ++i) {
        c = table[(c ^ _data[i]) & 0xffu] ^ (c >> 8);
    }
    return c ^ 0xffffffffu;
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
        std::uint64_t bestCost = UINT64_MAX;
        int bestFilter = 0;
        for (int filter = 0; filter < 5; ++filter) {
            std::uint64_t cost = 0;
            for (size_t i = 0; i < stride; ++i) {
                const int left = i >= 4 ? row[i - 4] : 0;
                const int above = up != nullptr ? up[i] : 0;
                const int corner = up != nullptr && i >= 4 ? up[i - 4] : 0;
                const std::uint8_t value =
                    static_cast<std::uint8_t>(row[i] - PngPredict(filter, left, above, corner));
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
    if (_bytes.size() < 8 || _bytes.compare(0, 8, reinterpret_cast<const char*>(kSignature), 8)) {
        _error = "not a PNG file";
        return false;
    }
    std::string zlib;
    size_t at = 8;
    _width = _height = 0;
    while (at + 12 <= _bytes.size()) {
        const std::uint32_t len = Get32(_bytes, at);
        if (at + 12 + len > _bytes.size()) {
            _error = "truncated chunk";
            return false;
        }
        const std::string type = _bytes.substr(at + 4, 4);
        const std::uint32_t crc = Get32(_bytes, at + 8 + len);
        if (crc != Crc32(reinterpret_cast<const std::uint8_t*>(_bytes.data() + at + 4), len + 4)) {
            _error = "bad checksum in chunk " + type;
            return false;
        }
        if (type == "IHDR") {
            _width = static_cast<int>(Get32(_bytes, at + 8));
            _height = static_cast<int>(Get32(_bytes, at + 12));
            if (_bytes.compare(at + 16, 5, std::string("\x08\x06\x00\x00\x00", 5)) != 0) {
                _error = "only 8-bit RGBA without interlace is read";
                return false;
            }
        } else if (type == "IDAT") {
            zlib += _bytes.substr(at + 8, len);
        }
        at += 12 + len;
    }
    // The art is never near this; a damaged header must not ask for gigabytes.
    constexpr int kMaxSide = 16384;
    if (_width <= 0 || _height <= 0 || _width > kMaxSide || _height > kMaxSide) {
        _error = "no picture size up to " + std::to_string(kMaxSide) + " pixels a side";
        return false;
    }
    const size_t stride = static_cast<size_t>(_width) * 4;
    const std::optional<std::string> inflated =
        engine::Zlib::Uncompress(zlib, (stride + 1) * static_cast<size_t>(_height));
    if (!inflated) {
        _error = "damaged pixel data, or pixel data of the wrong size";
        return false;
    }
    const std::string& raw = *inflated;
    _rgba.assign(stride * static_cast<size_t>(_height), 0);
    for (int y = 0; y < _height; ++y) {
        const size_t in = (stride + 1) * static_cast<size_t>(y);
        const int filter = raw[in];
        std::uint8_t* row = _rgba.data() + stride * static_cast<size_t>(y);
        const std::uint8_t* up = y > 0 ? row - stride : nullptr;
        for (size_t i = 0; i < stride; ++i) {
            const std::uint8_t v = static_cast<std::uint8_t>(raw[in + 1 + i]);
            const std::uint8_t left = i >= 4 ? row[i - 4] : 0;
            const std::uint8_t above = up != nullptr ? up[i] : 0;
            if (filter < 0 || filter > 4) {
                _error = "unknown row filter " + std::to_string(filter);
                return false;
            }
            const std::uint8_t corner = up != nullptr && i >= 4 ? up[i - 4] : 0;
            row[i] = static_cast<std::uint8_t>(v + PngPredict(filter, left, above, corner));
        }
    }
    return true;
}

}  // namespace kw
