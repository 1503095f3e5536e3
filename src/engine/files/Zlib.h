#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// zlib streams (RFC 1950), as PNG pictures hold their pixels, through libdeflate: it inflates a
// whole stream into a buffer of known size about three times as fast as zlib, which is what a
// picture decoded at start-up waits for. The same bytes in always give the same bytes out with
// the same library, so a build that compresses stays deterministic.
class Zlib {
public:
    // At a strong level that still compresses a large atlas in tens of milliseconds (the
    // content build writes a hundred of them).
    static std::string Compress(std::string_view _bytes);
    // Nothing when the stream is damaged or does not hold exactly _size bytes.
    static std::optional<std::string> Uncompress(std::string_view _stream, std::size_t _size);
    // The same into _out, which holds exactly _size bytes; false on a damaged stream.
    static bool Uncompress(std::string_view _stream, std::uint8_t* _out, std::size_t _size);
    // Raw deflate data (RFC 1951), as zip entries hold it, into _out of exactly _size bytes;
    // false on damaged data or another size.
    static bool Inflate(std::string_view _data, std::uint8_t* _out, std::size_t _size);
    // CRC-32 as PNG chunks and zip entries use it.
    static std::uint32_t Crc32(std::string_view _bytes, std::uint32_t _crc = 0);
};

}  // namespace engine
