/*
 * Reads and writes RIFF WAVE data held in memory. Parse walks the chunks until it reaches the
 * sample data, taking the format on the way and working out the frame count from the data size
 * without reading a sample. Encode writes a 44-byte header, format before data as Parse requires,
 * and then the samples. Numbers are handled byte by byte, lowest first, so the machine's own byte
 * order does not matter.
 */
#include "engine/audio/WavFile.h"

#include <cstring>

namespace engine {

namespace {

// Bytes 44 AC 00 00 (hex) give 0xAC44 = 44100. Reading through unsigned char keeps bytes above 7F
// from turning negative. There is no bounds check: the caller makes sure four bytes are there.
std::uint32_t ReadU32(std::string_view _bytes, size_t _at) {
    const auto* p = reinterpret_cast<const unsigned char*>(_bytes.data() + _at);
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t ReadU16(std::string_view _bytes, size_t _at) {
    const auto* p = reinterpret_cast<const unsigned char*>(_bytes.data() + _at);
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

void PutU32(std::string& _out, std::uint32_t _value) {
    for (int i = 0; i < 4; ++i) {
        _out.push_back(static_cast<char>((_value >> (8 * i)) & 0xFF));
    }
}

void PutU16(std::string& _out, std::uint16_t _value) {
    _out.push_back(static_cast<char>(_value & 0xFF));
    _out.push_back(static_cast<char>((_value >> 8) & 0xFF));
}

}  // namespace

bool WavFile::Parse(std::string_view _bytes, const std::string& _label, Info& _info,
                    std::string& _error) {
    // The length test comes first so that both tags can be cut out. Bytes 4 to 7, the RIFF size,
    // are not compared with the real size.
    if (_bytes.size() < 12 || _bytes.substr(0, 4) != "RIFF" || _bytes.substr(8, 4) != "WAVE") {
        _error = _label + ": not a WAV file (no RIFF WAVE header)";
        return false;
    }
    bool haveFormat = false;
    size_t at = 12;
    // A chunk header takes 8 bytes; a shorter tail ends the walk.
    while (at + 8 <= _bytes.size()) {
        const std::string_view id = _bytes.substr(at, 4);
        const std::uint32_t size = ReadU32(_bytes, at + 4);
        const size_t body = at + 8;
        // Compared with what is left instead of adding size to body, which could overflow where
        // size_t has 32 bits. The loop condition keeps body within the file, so the subtraction
        // cannot wrap.
        if (size > _bytes.size() - body) {
            _error =
                _label + ": WAV chunk \"" + std::string(id) + "\" runs past the end of the file";
            return false;
        }
        if (id == "fmt ") {
            // A longer format chunk is fine: the fields used lie in its first 16 bytes.
            if (size < 16) {
                _error = _label + ": WAV format chunk too short";
                return false;
            }
            const std::uint16_t format = ReadU16(_bytes, body);
            _info.channels = ReadU16(_bytes, body + 2);
            // A rate too large for int turns negative and is refused by the check below.
            _info.sampleRate = static_cast<int>(ReadU32(_bytes, body + 4));
            _info.bitsPerSample = ReadU16(_bytes, body + 14);
            if (format != 1 || _info.bitsPerSample != 16 || _info.channels < 1 ||
                _info.sampleRate <= 0) {
                _error = _label + ": WAV must be 16-bit PCM (format " + std::to_string(format) +
                         ", " + std::to_string(_info.bitsPerSample) + " bits, " +
                         std::to_string(_info.channels) + " channels, " +
                         std::to_string(_info.sampleRate) + " Hz)";
                return false;
            }
            haveFormat = true;
        } else if (id == "data") {
            // The frame count divides by the channel count, which is known to be at least 1 only
            // after the format chunk passed.
            if (!haveFormat) {
                _error = _label + ": WAV data chunk comes before the format chunk";
                return false;
            }
            // Two bytes per sample and channel: 176400 bytes of stereo are 44100 frames. An
            // incomplete last frame is dropped.
            _info.frames = size / (2u * static_cast<std::uint32_t>(_info.channels));
            return true;
        }
        // Chunks are padded to an even size.
        at = body + size + (size & 1u);
    }
    _error = _label + (haveFormat ? ": WAV has no data chunk" : ": WAV has no format chunk");
    return false;
}

std::string WavFile::Encode(const std::vector<std::int16_t>& _samples, int _sampleRate,
                            int _channels) {
    const auto dataSize = static_cast<std::uint32_t>(_samples.size() * 2);
    std::string out;
    out.reserve(44 + dataSize);
    out += "RIFF";
    // The RIFF size leaves out its own tag and size field: 44 - 8 = 36, plus the samples.
    PutU32(out, 36 + dataSize);
    out += "WAVE";
    out += "fmt ";
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, static_cast<std::uint16_t>(_channels));
    PutU32(out, static_cast<std::uint32_t>(_sampleRate));
    // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
    PutU32(out, static_cast<std::uint32_t>(_sampleRate * _channels * 2));
    PutU16(out, static_cast<std::uint16_t>(_channels * 2));
    PutU16(out, 16);
    out += "data";
    PutU32(out, dataSize);
    for (const std::int16_t sample : _samples) {
        // The cast keeps the bit pattern: -2 becomes FFFE and is written as FE FF.
        PutU16(out, static_cast<std::uint16_t>(sample));
    }
    return out;
}

}  // namespace engine
