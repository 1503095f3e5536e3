#include "content/ArtPng.h"

#include <algorithm>
#include <array>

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
    // Filtered scanlines: each row starts with filter type 1 (difference to the pixel on the
    // left), which turns flat and smoothly shaded areas into runs the package deflate packs.
    const size_t stride = static_cast<size_t>(_width) * 4;
    std::string raw;
    raw.reserve((stride + 1) * static_cast<size_t>(_height));
    for (int y = 0; y < _height; ++y) {
        raw.push_back(1);
        const std::uint8_t* row = _rgba.data() + stride * static_cast<size_t>(y);
        for (size_t i = 0; i < stride; ++i) {
            const std::uint8_t left = i >= 4 ? row[i - 4] : 0;
            raw.push_back(static_cast<char>(static_cast<std::uint8_t>(row[i] - left)));
        }
    }
    std::string zlib;
    zlib.push_back(0x78);
    zlib.push_back(0x01);
    size_t at = 0;
    do {
        const size_t len = std::min<size_t>(65535, raw.size() - at);
        const bool last = at + len >= raw.size();
        zlib.push_back(last ? 1 : 0);
        zlib.push_back(static_cast<char>(len & 0xff));
        zlib.push_back(static_cast<char>((len >> 8) & 0xff));
        zlib.push_back(static_cast<char>(~len & 0xff));
        zlib.push_back(static_cast<char>((~len >> 8) & 0xff));
        zlib.append(raw, at, len);
        at += len;
    } while (at < raw.size());
    std::uint32_t a = 1, b = 0;
    for (char c : raw) {
        a = (a + static_cast<std::uint8_t>(c)) % 65521u;
        b = (b + a) % 65521u;
    }
    Put32(zlib, (b << 16) | a);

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
    std::string raw;
    size_t z = 2;
    bool last = false;
    while (!last) {
        if (z + 5 > zlib.size() || (zlib[z] & 0x06) != 0) {
            _error = "only stored zlib blocks are read";
            return false;
        }
        last = (zlib[z] & 1) != 0;
        const size_t len = static_cast<std::uint8_t>(zlib[z + 1]) |
                           (static_cast<size_t>(static_cast<std::uint8_t>(zlib[z + 2])) << 8);
        if (z + 5 + len > zlib.size()) {
            _error = "truncated zlib block";
            return false;
        }
        raw.append(zlib, z + 5, len);
        z += 5 + len;
    }
    const size_t stride = static_cast<size_t>(_width) * 4;
    if (raw.size() != (stride + 1) * static_cast<size_t>(_height)) {
        _error = "pixel data of the wrong size";
        return false;
    }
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
            switch (filter) {
                case 0:
                    row[i] = v;
                    break;
                case 1:
                    row[i] = static_cast<std::uint8_t>(v + left);
                    break;
                case 2:
                    row[i] = static_cast<std::uint8_t>(v + above);
                    break;
                default:
                    _error = "unsupported row filter";
                    return false;
            }
        }
    }
    return true;
}

}  // namespace kw
