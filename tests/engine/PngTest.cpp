/*
 * Writes PNG files by hand from a computed pixel pattern and checks that the engine's decoders
 * give the same pixels back. Pattern makes the pixels, MakePng filters, compresses and wraps them
 * in chunks, and Expected lays out the four-byte pixels the decoder should return. Writing the
 * files here lets a test pick the row filter, the channel count and the number of data chunks.
 * Png::DecodeOwn is checked both against Expected and against the decoder built on SDL_image, and
 * Png::Decode on pictures the own reader refuses and on damaged ones.
 */
#include "engine/render/Png.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/files/Zlib.h"

namespace {

using engine::Png;

// PNG stores its numbers with the highest byte first, so a width of 13 becomes 00 00 00 0d.
void Put32(std::string& _out, std::uint32_t _v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        _out.push_back(static_cast<char>((_v >> shift) & 0xff));
    }
}

// The length counts the body alone, while the checksum covers type and body. An empty body, as in
// IEND, gives length 0 and a checksum over the four type letters.
void Chunk(std::string& _out, const std::string& _type, const std::string& _body) {
    Put32(_out, static_cast<std::uint32_t>(_body.size()));
    _out += _type + _body;
    Put32(_out, engine::Zlib::Crc32(_type + _body));
}

struct Form {
    int channels = 4;      // 4: RGBA, 3: RGB, 1: grey (which only SDL_image reads)
    int filterOfRow = -1;  // -1: row y takes filter y % 5
    int idatParts = 1;     // the pixel stream split over this many chunks
};

// Pixels with edges, gradients and a few transparent ones, so every filter predicts something
// other than zero somewhere.
std::vector<std::uint8_t> Pattern(int _w, int _h, int _channels) {
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < _h; ++y) {
        for (int x = 0; x < _w; ++x) {
            // The casts wrap at 256: x = 12 and y = 10 give 554, stored as 42. Alpha is 0 at the
            // single pixel (1, 2) and otherwise 255 - x, so an RGBA picture more than one pixel
            // wide is not opaque.
            const std::uint8_t v[4] = {static_cast<std::uint8_t>(x * 37 + y * 11),
                                       static_cast<std::uint8_t>(x < _w / 2 ? 250 : y * 29),
                                       static_cast<std::uint8_t>((x ^ y) * 53),
                                       static_cast<std::uint8_t>(x == 1 && y == 2 ? 0 : 255 - x)};
            // Fewer channels keep the front of v: RGB drops the alpha, and grey has only the first
            // value.
            bytes.insert(bytes.end(), v, v + _channels);
        }
    }
    return bytes;
}

// A PNG of _pixels written by hand with the row filters asked for: the reader must undo every
// filter, whichever encoder chose it.
std::string MakePng(int _w, int _h, const std::vector<std::uint8_t>& _pixels, const Form& _form) {
    const std::size_t bpp = static_cast<std::size_t>(_form.channels);
    const std::size_t stride = _w * bpp;
    std::string raw;
    for (int y = 0; y < _h; ++y) {
        const int filter = _form.filterOfRow >= 0 ? _form.filterOfRow : y % 5;
        raw.push_back(static_cast<char>(filter));
        const std::uint8_t* row = _pixels.data() + stride * y;
        for (std::size_t i = 0; i < stride; ++i) {
            // The neighbours are the same channel of the pixel to the left, above, and above to
            // the left, with 0 standing in outside the picture. They come from the unfiltered
            // pixels, which a reader has already restored when it needs them.
            const int a = i >= bpp ? row[i - bpp] : 0;
            const int b = y > 0 ? row[i - stride] : 0;
            const int c = y > 0 && i >= bpp ? row[i - stride - bpp] : 0;
            int predicted = 0;
            if (filter == 1) {
                predicted = a;
            } else if (filter == 2) {
                predicted = b;
            } else if (filter == 3) {
                // The sum is taken as int, so 250 and 250 average to 250; in eight bits the sum
                // would have wrapped first.
                predicted = (a + b) / 2;
            } else if (filter == 4) {
                // The neighbour closest to a + b - c predicts the byte, and ties go to a, then b.
                // With a = 10, b = 20, c = 12, p is 18, the distances are 8, 2 and 6, and b is
                // taken.
                const int p = a + b - c;
                const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            // The difference is kept modulo 256. A byte of 5 predicted as 250 is stored as 11, and
            // the reader gets 11 + 250 = 261, which wraps back to 5.
            raw.push_back(static_cast<char>(row[i] - predicted));
        }
    }
    const std::string stream = engine::Zlib::Compress(raw);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    Put32(header, static_cast<std::uint32_t>(_w));
    Put32(header, static_cast<std::uint32_t>(_h));
    const char colourType = _form.channels == 4 ? 6 : _form.channels == 3 ? 2 : 0;
    // Eight bits a channel, the colour type, then zero for compression, filter method and no
    // interlace. The list of characters keeps the zeros, at which a plain literal would end.
    header += std::string{'\x08', colourType, '\0', '\0', '\0'};
    Chunk(png, "IHDR", header);
    // The added 1 rounds up and keeps the step above zero. A stream of 100 bytes in three parts is
    // cut into 34, 34 and 32; the cuts ignore row borders.
    const std::size_t part = stream.size() / _form.idatParts + 1;
    for (std::size_t at = 0; at < stream.size(); at += part) {
        Chunk(png, "IDAT", stream.substr(at, part));
    }
    Chunk(png, "IEND", "");
    return png;
}

std::vector<std::uint8_t> Bytes(const Png::Picture& _picture) {
    return {_picture.pixels.get(), _picture.pixels.get() + _picture.Size()};
}

// What the pixels should read as: four bytes a pixel in the order asked for.
std::vector<std::uint8_t> Expected(const std::vector<std::uint8_t>& _pixels, int _channels,
                                   Png::Order _order) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < _pixels.size(); i += _channels) {
        const std::uint8_t r = _pixels[i];
        const std::uint8_t g = _channels >= 3 ? _pixels[i + 1] : r;
        const std::uint8_t b = _channels >= 3 ? _pixels[i + 2] : r;
        // Grey and RGB carry no alpha, so their pixels must come out fully opaque.
        const std::uint8_t a = _channels == 4 ? _pixels[i + 3] : 255;
        if (_order == Png::Order::RGBA) {
            out.insert(out.end(), {r, g, b, a});
        } else {
            out.insert(out.end(), {b, g, r, a});
        }
    }
    return out;
}

TEST(Png, OwnReaderUndoesEveryFilterInEitherByteOrderAsTheImageLibraryDoes) {
    struct Case {
        const char* what;
        Form form;
    };
    const Case cases[] = {
        {"RGBA, the five filters by turns", {4, -1, 1}},
        {"RGB, the five filters by turns", {3, -1, 1}},
        {"RGBA, left on every row", {4, 1, 1}},
        {"RGBA, average on every row", {4, 3, 1}},
        {"RGBA, nearest on every row", {4, 4, 1}},
        {"RGBA over three pixel chunks", {4, -1, 3}},
    };
    // Eleven rows let each of the five filters come up at least twice when they take turns, and
    // row 2 holds the transparent pixel of Pattern.
    const int w = 13;
    const int h = 11;
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> pixels = Pattern(w, h, c.form.channels);
        const std::string png = MakePng(w, h, pixels, c.form);
        for (const Png::Order order : {Png::Order::RGBA, Png::Order::BGRA}) {
            const Png::Picture own = Png::DecodeOwn(png, order);
            ASSERT_TRUE(own) << c.what << ": " << own.error;
            EXPECT_EQ(own.width, w);
            EXPECT_EQ(own.height, h);
            EXPECT_EQ(Bytes(own), Expected(pixels, c.form.channels, order)) << c.what;
            EXPECT_EQ(own.opaque, c.form.channels == 3) << c.what;

            // A second decoder also guards the test itself: a file that MakePng wrote wrongly
            // would have to mislead both in the same way to pass.
            const Png::Picture library = Png::DecodeWithSdlImage(png, order);
            ASSERT_TRUE(library) << c.what << ": " << library.error;
            EXPECT_EQ(Bytes(library), Bytes(own)) << c.what;
            EXPECT_EQ(library.opaque, own.opaque) << c.what;
        }
    }
}

TEST(Png, PicturesTheOwnReaderDoesNotTakeGoToTheImageLibrary) {
    const std::vector<std::uint8_t> grey = Pattern(6, 5, 1);
    const std::string png = MakePng(6, 5, grey, {1, -1, 1});
    // The own reader must refuse grey with an error instead of guessing, since Decode can then
    // still hand the picture on.
    EXPECT_FALSE(Png::DecodeOwn(png, Png::Order::RGBA));
    EXPECT_EQ(Png::DecodeOwn(png, Png::Order::RGBA).error,
              "only 8-bit RGBA or RGB without interlace is read here");
    const Png::Picture picture = Png::Decode(png, Png::Order::RGBA);
    ASSERT_TRUE(picture) << picture.error;
    EXPECT_EQ(Bytes(picture), Expected(grey, 1, Png::Order::RGBA));
    EXPECT_TRUE(picture.opaque);
}

TEST(Png, DamagedPicturesFailWithWhatIsWrong) {
    const std::vector<std::uint8_t> pixels = Pattern(8, 8, 4);
    const std::string good = MakePng(8, 8, pixels, {});
    const std::size_t idat = good.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    struct Case {
        const char* what;
        std::string bytes;
        std::string error;
    };
    std::string flipped = good;
    // The data starts four bytes after the type, so this hits its third byte. The checksum stays
    // as it was and no longer fits.
    flipped[idat + 6] = static_cast<char>(flipped[idat + 6] ^ 0x40);
    std::string wrongSize = good;
    wrongSize[19] = 9;  // a width of 9 in the header, and a checksum to match
    {
        // The checksum covers the type and the 13 header bytes, 12 to 28, and is stored at 29 to
        // 32. With it renewed the header passes, and only the pixel data disagrees: eight rows of
        // 33 bytes where a width of 9 needs 37 each.
        const std::uint32_t crc = engine::Zlib::Crc32(wrongSize.substr(12, 17));
        for (int i = 0; i < 4; ++i) {
            wrongSize[29 + i] = static_cast<char>((crc >> (24 - 8 * i)) & 0xff);
        }
    }
    const Case cases[] = {
        {"not a PNG", "GIF89a and more", "not a PNG file"},
        {"cut short", good.substr(0, idat + 20), "truncated chunk"},
        {"a flipped bit", flipped, "bad checksum in chunk IDAT"},
        {"a header of another size", wrongSize,
         "damaged pixel data, or pixel data of the wrong size"},
    };
    for (const Case& c : cases) {
        const Png::Picture picture = Png::DecodeOwn(c.bytes, Png::Order::RGBA);
        EXPECT_FALSE(picture) << c.what;
        EXPECT_EQ(picture.error, c.error) << c.what;
        // Decode must fail as well: falling back to the image library may not turn a damaged file
        // into a picture.
        EXPECT_FALSE(Png::Decode(c.bytes, Png::Order::RGBA)) << c.what;
    }
}

}  // namespace
