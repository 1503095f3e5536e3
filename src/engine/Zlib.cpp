#include "engine/Zlib.h"

#include <zlib.h>

namespace engine {

std::string Zlib::Compress(std::string_view _bytes) {
    uLongf size = compressBound(static_cast<uLong>(_bytes.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(_bytes.data()), static_cast<uLong>(_bytes.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        return {};  // only on a lack of memory: the bound is always enough
    }
    out.resize(size);
    return out;
}

std::optional<std::string> Zlib::Uncompress(std::string_view _stream, std::size_t _size) {
    std::string out(_size, '\0');
    uLongf size = static_cast<uLongf>(_size);
    // A stream holding more than _size bytes fails with a full buffer.
    const int result = uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                                  reinterpret_cast<const Bytef*>(_stream.data()),
                                  static_cast<uLong>(_stream.size()));
    if (result != Z_OK || size != _size) {
        return std::nullopt;
    }
    return out;
}

}  // namespace engine
