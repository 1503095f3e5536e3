#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// zlib streams (RFC 1950), as PNG pictures hold their pixels. The same bytes in always give the
// same bytes out with the same library, so a build that compresses stays deterministic.
class Zlib {
public:
    // At the strongest level.
    static std::string Compress(std::string_view _bytes);
    // Nothing when the stream is damaged or does not hold exactly _size bytes.
    static std::optional<std::string> Uncompress(std::string_view _stream, std::size_t _size);
};

}  // namespace engine
