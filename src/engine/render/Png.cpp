#include "engine/render/Png.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/files/Zlib.h"
#include "engine/platform/SharedLibrary.h"

namespace engine {

namespace {

constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);

std::uint32_t Big32(std::string_view _bytes, std::size_t _at) {
    return (static_cast<std::uint32_t>(static_cast<std::uint8_t>(_bytes[_at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(_bytes[_at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(_bytes[_at + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(_bytes[_at + 3]));
}

void Put32(std::string& _out, std::uint32_t _value) {
    _out.push_back(static_cast<char>((_value >> 24) & 0xff));
    _out.push_back(static_cast<char>((_value >> 16) & 0xff));
    _out.push_back(static_cast<char>((_value >> 8) & 0xff));
    _out.push_back(static_cast<char>(_value & 0xff));
}

void PutChunk(std::string& _out, std::string_view _type, std::string_view _data) {
    Put32(_out, static_cast<std::uint32_t>(_data.size()));
    const std::size_t start = _out.size();
    _out += _type;
    _out += _data;
    Put32(_out, Zlib::Crc32(std::string_view(_out).substr(start)));
}

// The row filters the encoder tries: none, left, above.
constexpr int kEncodeFilters = 3;

// What a row filter predicts a byte from: the byte to its left or the one above.
int Predict(int _filter, int _left, int _above) {
    return _filter == 1 ? _left : _filter == 2 ? _above : 0;
}

// SDL_image, for the pictures our reader does not take: none of the packages holds one, so it
// is opened only when such a picture turns up.
struct ImageApi {
    decltype(&IMG_Load_RW) loadRw;
};

void BindImage(SymbolBinder& _bind, ImageApi& _api) {
    _bind(_api.loadRw, "IMG_Load_RW");
}

const ImageApi* ImageLibrary(std::string& _error) {
    static LoadedLibrary<ImageApi> library({KW_IMAGE_LIBRARY}, &BindImage);
    return library.Get(_error);
}

Png::Picture Failed(std::string _error) {
    Png::Picture picture;
    picture.error = std::move(_error);
    return picture;
}

// The row filters, undone in place: _row holds the filtered bytes of a row, _up the finished
// bytes of the row above (null for the first row), _bpp the bytes of one pixel.
void Unfilter(int _filter, std::uint8_t* _row, const std::uint8_t* _up, std::size_t _length,
              std::size_t _bpp) {
    switch (_filter) {
        case 1:  // left
            for (std::size_t i = _bpp; i < _length; ++i) {
                _row[i] = static_cast<std::uint8_t>(_row[i] + _row[i - _bpp]);
            }
            break;
        case 2:  // above
            if (_up != nullptr) {
                for (std::size_t i = 0; i < _length; ++i) {
                    _row[i] = static_cast<std::uint8_t>(_row[i] + _up[i]);
                }
            }
            break;
        case 3:  // the mean of left and above
            for (std::size_t i = 0; i < _length; ++i) {
                const int left = i >= _bpp ? _row[i - _bpp] : 0;
                const int above = _up != nullptr ? _up[i] : 0;
                _row[i] = static_cast<std::uint8_t>(_row[i] + ((left + above) >> 1));
            }
            break;
        case 4:  // whichever of left, above and above-left is nearest to left + above - corner
            for (std::size_t i = 0; i < _length; ++i) {
                const int left = i >= _bpp ? _row[i - _bpp] : 0;
                const int above = _up != nullptr ? _up[i] : 0;
                const int corner = _up != nullptr && i >= _bpp ? _up[i - _bpp] : 0;
                const int toLeft = std::abs(above - corner);
                const int toAbove = std::abs(left - corner);
                const int toCorner = std::abs(left + above - 2 * corner);
                int predicted = corner;
                if (toLeft <= toAbove && toLeft <= toCorner) {
                    predicted = left;
                } else if (toAbove <= toCorner) {
                    predicted = above;
                }
                _row[i] = static_cast<std::uint8_t>(_row[i] + predicted);
            }
            break;
        default:  // none
            break;
    }
}

// One finished RGB row into the picture's pixels, opaque.
void PutRow(const std::uint8_t* _row, std::uint8_t* _out, int _width, Png::Order _order) {
    const bool swap = _order == Png::Order::BGRA;
    for (int x = 0; x < _width; ++x, _row += 3, _out += 4) {
        _out[0] = swap ? _row[2] : _row[0];
        _out[1] = _row[1];
        _out[2] = swap ? _row[0] : _row[2];
        _out[3] = 0xff;
    }
}

}  // namespace

Png::Picture Png::DecodeOwn(std::string_view _bytes, Order _order) {
    if (_bytes.size() < 8 || _bytes.substr(0, 8) != kSignature) {
        return Failed("not a PNG file");
    }
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::size_t bpp = 0;
    std::vector<std::string_view> data;
    bool ended = false;
    for (std::size_t at = 8; !ended;) {
        if (at + 12 > _bytes.size()) {
            return Failed("truncated chunk");
        }
        const std::uint32_t length = Big32(_bytes, at);
        if (length > _bytes.size() - at - 12) {
            return Failed("truncated chunk");
        }
        const std::string_view type = _bytes.substr(at + 4, 4);
        const std::string_view body = _bytes.substr(at + 8, length);
        if (Zlib::Crc32(_bytes.substr(at + 4, length + 4)) != Big32(_bytes, at + 8 + length)) {
            return Failed("bad checksum in chunk " + std::string(type));
        }
        if (at == 8 && (type != "IHDR" || length != 13)) {
            return Failed("no header chunk first");
        }
        if (type == "IHDR") {
            width = Big32(body, 0);
            height = Big32(body, 4);
            // 8 bits, RGB (2) or RGBA (6), deflate, the five filters, no interlace.
            const std::string_view rest = body.substr(8);
            if (rest == std::string_view("\x08\x06\x00\x00\x00", 5)) {
                bpp = 4;
            } else if (rest == std::string_view("\x08\x02\x00\x00\x00", 5)) {
                bpp = 3;
            } else {
                return Failed("only 8-bit RGBA or RGB without interlace is read here");
            }
        } else if (type == "IDAT") {
            data.push_back(body);
        } else if (type == "IEND") {
            ended = true;
        }
        at += 12 + length;
    }
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
        return Failed("no picture size up to " + std::to_string(kMaxSide) + " pixels a side");
    }
    std::string joined;
    if (data.size() != 1) {  // the content build writes one: read it where it lies
        for (std::string_view part : data) {
            joined.append(part);
        }
    }
    const std::string_view stream = data.size() == 1 ? data[0] : std::string_view(joined);

    const std::size_t stride = width * bpp;
    const std::size_t rawSize = (stride + 1) * height;
    auto raw = std::make_unique_for_overwrite<std::uint8_t[]>(rawSize);
    if (!Zlib::Uncompress(stream, raw.get(), rawSize)) {
        return Failed("damaged pixel data, or pixel data of the wrong size");
    }
    Picture picture;
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    if (bpp == 4) {
        std::uint8_t alpha = 0xff;
        // The rows are finished where they lie: each moves one byte down over its filter byte
        // (and the ones before), so the pixels need no second buffer, whose fresh pages cost a
        // starting game as much as the inflate.
        std::uint8_t* pixels = raw.get();
        for (std::uint32_t y = 0; y < height; ++y) {
            const std::uint8_t* line = raw.get() + (stride + 1) * y;
            const int filter = line[0];
            if (filter > 4) {
                return Failed("unknown row filter " + std::to_string(filter) + " in row " +
                              std::to_string(y));
            }
            std::uint8_t* row = pixels + stride * y;
            std::memmove(row, line + 1, stride);
            // Filters work channel by channel, so the bytes may take their order first.
            if (_order == Order::BGRA) {
                for (std::size_t i = 0; i < stride; i += 4) {
                    std::swap(row[i], row[i + 2]);
                }
            }
            Unfilter(filter, row, y > 0 ? row - stride : nullptr, stride, 4);
            for (std::size_t i = 3; i < stride; i += 4) {
                alpha &= row[i];
            }
        }
        picture.pixels = std::move(raw);
        picture.opaque = alpha == 0xff;
        return picture;
    }
    picture.pixels = std::make_unique_for_overwrite<std::uint8_t[]>(picture.Size());
    const std::uint8_t* up = nullptr;
    for (std::uint32_t y = 0; y < height; ++y) {
        std::uint8_t* line = raw.get() + (stride + 1) * y;
        const int filter = line[0];
        if (filter > 4) {
            return Failed("unknown row filter " + std::to_string(filter) + " in row " +
                          std::to_string(y));
        }
        Unfilter(filter, line + 1, up, stride, bpp);
        PutRow(line + 1, picture.pixels.get() + static_cast<std::size_t>(width) * 4 * y,
               picture.width, _order);
        up = line + 1;
    }
    picture.opaque = true;
    return picture;
}

Png::Picture Png::DecodeWithSdlImage(std::string_view _bytes, Order _order) {
    std::string error;
    const ImageApi* image = ImageLibrary(error);
    if (image == nullptr) {
        return Failed("not a picture our reader takes, and " + error);
    }
    SDL_RWops* stream = SDL_RWFromConstMem(_bytes.data(), static_cast<int>(_bytes.size()));
    SDL_Surface* loaded = stream != nullptr ? image->loadRw(stream, 1) : nullptr;
    if (loaded == nullptr) {
        return Failed(std::string("not a readable image (") + SDL_GetError() + ")");
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(
        loaded, _order == Order::RGBA ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_BGRA32, 0);
    SDL_FreeSurface(loaded);
    if (converted == nullptr) {
        return Failed(SDL_GetError());
    }
    Picture picture;
    picture.width = converted->w;
    picture.height = converted->h;
    if (picture.width > kMaxSide || picture.height > kMaxSide) {
        SDL_FreeSurface(converted);
        return Failed("no picture size up to " + std::to_string(kMaxSide) + " pixels a side");
    }
    picture.pixels = std::make_unique_for_overwrite<std::uint8_t[]>(picture.Size());
    SDL_LockSurface(converted);
    std::uint8_t alpha = 0xff;
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * 4;
    for (int y = 0; y < picture.height; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(converted->pixels) +
                          static_cast<std::ptrdiff_t>(y) * converted->pitch;
        std::memcpy(picture.pixels.get() + rowBytes * y, row, rowBytes);
        for (std::size_t i = 3; i < rowBytes; i += 4) {
            alpha &= row[i];
        }
    }
    SDL_UnlockSurface(converted);
    SDL_FreeSurface(converted);
    picture.opaque = alpha == 0xff;
    return picture;
}

std::string Png::Encode(int _width, int _height, const std::uint8_t* _rgba) {
    const std::size_t stride = static_cast<std::size_t>(_width) * 4;
    std::string raw;
    raw.reserve((stride + 1) * static_cast<std::size_t>(_height));
    std::vector<std::uint8_t> candidate(stride);
    std::vector<std::uint8_t> best(stride);
    for (int y = 0; y < _height; ++y) {
        const std::uint8_t* row = _rgba + stride * static_cast<std::size_t>(y);
        const std::uint8_t* up = y > 0 ? row - stride : nullptr;
        // The usual choice of encoders: the filter whose bytes, read as signed, sum smallest.
        // Only none, left and above are tried: undoing the other two goes pixel after pixel
        // through a chain of comparisons, which made them most of the time a large atlas took
        // to decode, while on the game's art they made the files no smaller.
        std::uint64_t bestCost = UINT64_MAX;
        int bestFilter = 0;
        for (int filter = 0; filter < kEncodeFilters; ++filter) {
            std::uint64_t cost = 0;
            for (std::size_t i = 0; i < stride; ++i) {
                const int left = i >= 4 ? row[i - 4] : 0;
                const int above = up != nullptr ? up[i] : 0;
                const auto value = static_cast<std::uint8_t>(row[i] - Predict(filter, left, above));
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

    std::string out(kSignature);
    std::string header;
    Put32(header, static_cast<std::uint32_t>(_width));
    Put32(header, static_cast<std::uint32_t>(_height));
    header.append("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, filters, no interlace
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", Zlib::Compress(raw));
    PutChunk(out, "IEND", "");
    return out;
}

Png::Picture Png::Decode(std::string_view _bytes, Order _order) {
    Picture own = DecodeOwn(_bytes, _order);
    if (own) {
        return own;
    }
    // The library reads every PNG: its word on a picture neither reads is the one to give.
    return DecodeWithSdlImage(_bytes, _order);
}

}  // namespace engine
