#include "engine/files/Zlib.h"

#include <libdeflate.h>

#include <memory>

namespace engine {

namespace {

// libdeflate's level 7: about 1% larger than zlib's strongest level on the art, and ten times
// as fast to write.
constexpr int kLevel = 7;

struct CompressorFree {
    void operator()(libdeflate_compressor* _c) const { libdeflate_free_compressor(_c); }
};
struct DecompressorFree {
    void operator()(libdeflate_decompressor* _d) const { libdeflate_free_decompressor(_d); }
};

}  // namespace

std::string Zlib::Compress(std::string_view _bytes) {
    std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(
        libdeflate_alloc_compressor(kLevel));
    if (!compressor) {
        return {};  // only on a lack of memory
    }
    std::string out(libdeflate_zlib_compress_bound(compressor.get(), _bytes.size()), '\0');
    const std::size_t size = libdeflate_zlib_compress(compressor.get(), _bytes.data(),
                                                      _bytes.size(), out.data(), out.size());
    out.resize(size);  // never 0: the bound is always enough
    return out;
}

bool Zlib::Uncompress(std::string_view _stream, std::uint8_t* _out, std::size_t _size) {
    std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor(
        libdeflate_alloc_decompressor());
    // A null actual size asks for exactly _size bytes: a stream holding more or fewer fails.
    return decompressor &&
           libdeflate_zlib_decompress(decompressor.get(), _stream.data(), _stream.size(), _out,
                                      _size, nullptr) == LIBDEFLATE_SUCCESS;
}

bool Zlib::Inflate(std::string_view _data, std::uint8_t* _out, std::size_t _size) {
    std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor(
        libdeflate_alloc_decompressor());
    return decompressor &&
           libdeflate_deflate_decompress(decompressor.get(), _data.data(), _data.size(), _out,
                                         _size, nullptr) == LIBDEFLATE_SUCCESS;
}

std::optional<std::string> Zlib::Uncompress(std::string_view _stream, std::size_t _size) {
    std::string out(_size, '\0');
    if (!Uncompress(_stream, reinterpret_cast<std::uint8_t*>(out.data()), _size)) {
        return std::nullopt;
    }
    return out;
}

std::uint32_t Zlib::Crc32(std::string_view _bytes, std::uint32_t _crc) {
    return libdeflate_crc32(_crc, _bytes.data(), _bytes.size());
}

}  // namespace engine
