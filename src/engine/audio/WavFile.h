#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The one sound file form we ship: RIFF WAVE with 16-bit PCM samples. The audio layer reads the
// header for a sound's length (the silent backend's timing depends on it); the content build
// writes the files.
class WavFile {
public:
    struct Info {
        int sampleRate = 0;
        int channels = 0;
        int bitsPerSample = 0;
        std::uint32_t frames = 0;  // samples per channel

        double Duration() const {
            return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0.0;
        }
    };

    // Reads the header of a 16-bit PCM file. False with "<label>: ..." in _error when the bytes
    // are not one.
    static bool Parse(std::string_view _bytes, const std::string& _label, Info& _info,
                      std::string& _error);

    // A complete file of interleaved samples (_samples.size() must be a multiple of _channels).
    static std::string Encode(const std::vector<std::int16_t>& _samples, int _sampleRate,
                              int _channels);
};

}  // namespace engine
