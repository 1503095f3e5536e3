#pragma once

#include <cstdint>
#include <vector>

namespace kw {

// The content build's synthesiser: sounds are sums of layers (an oscillator or noise with a
// pitch sweep, an envelope and an optional low-pass), rendered into float buffers and written as
// 16-bit PCM. Everything is computed from the recipe and fixed seeds, so a recipe always gives
// the same samples.
class SoundSynth {
public:
    static constexpr int kSampleRate = 44100;

    enum class Wave { SINE, SQUARE, TRIANGLE, SAW, NOISE };

    struct Layer {
        Wave wave = Wave::SQUARE;
        double start = 0.0;     // seconds
        double duration = 0.1;  // seconds
        // Hz; the pitch sweeps exponentially from the first to the second. For NOISE: how often
        // the noise value changes (a low rate rumbles, a high rate hisses).
        double freqStart = 440.0;
        double freqEnd = 440.0;
        double amplitude = 0.5;
        double attack = 0.005;    // seconds of rise
        double release = 0.02;    // seconds of fall at the end of the duration
        bool percussive = false;  // exponential decay over the duration instead of a plateau
        double duty = 0.5;        // SQUARE: share of the period that is high
        double vibratoHz = 0.0;
        double vibratoSemitones = 0.0;
        double lowpassHz = 0.0;  // 0: no filter
    };

    // Adds _layer into _buffer (growing it as needed). With _wrap the buffer is a loop of fixed
    // length and what runs past its end continues at its start, so loops join without a click.
    static void Render(std::vector<float>& _buffer, const Layer& _layer, std::uint32_t _seed,
                       bool _wrap = false);
    // Scales the buffer so its loudest sample reaches _peak (of full scale), or less when that
    // would make its RMS level louder than _rms (of full scale; 0: no limit), and converts it.
    // The RMS limit keeps bright square-wave blips from drowning out softer sounds.
    static std::vector<std::int16_t> ToPcm(const std::vector<float>& _buffer, double _peak,
                                           double _rms = 0.0);
    static double MidiToHz(double _midi);
    static std::size_t Samples(double _seconds);
};

}  // namespace kw
