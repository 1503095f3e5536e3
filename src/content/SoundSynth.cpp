/*
 * Turns layer recipes into samples. Render adds one layer into a float buffer, so a sound is built
 * by repeated calls on the same buffer, and ToPcm comes last because it sets the level from the
 * finished mix. Oscillator phase, filter memory and noise state start afresh in every Render call;
 * the buffer is all that calls share.
 */
#include "content/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kw {

namespace {

// xorshift32: small, fast and the same everywhere.
std::uint32_t NextNoise(std::uint32_t& _state) {
    // A state of zero would stay zero through all three shifts, which is why Render swaps a zero
    // seed for a constant.
    _state ^= _state << 13;
    _state ^= _state >> 17;
    _state ^= _state << 5;
    return _state;
}

// Expects a phase in [0, 1), which the caller wraps. Noise is made in Render, since it needs a
// state between samples.
double Oscillator(SoundSynth::Wave _wave, double _phase, double _duty) {
    switch (_wave) {
        case SoundSynth::Wave::SINE:
            return std::sin(2.0 * std::numbers::pi * _phase);
        case SoundSynth::Wave::SQUARE:
            return _phase < _duty ? 1.0 : -1.0;
        case SoundSynth::Wave::TRIANGLE:
            return _phase < 0.5 ? 4.0 * _phase - 1.0 : 3.0 - 4.0 * _phase;
        case SoundSynth::Wave::SAW:
            return 2.0 * _phase - 1.0;
        case SoundSynth::Wave::NOISE:
            break;
    }
    return 0.0;
}

double Envelope(const SoundSynth::Layer& _layer, double _t) {
    double level = 1.0;
    if (_layer.attack > 0.0 && _t < _layer.attack) {
        level = _t / _layer.attack;
    }
    if (_layer.percussive) {
        // The decay reaches exp(-5), about 0.7 %, at the end of the duration, so the release has
        // little left to fade.
        level *= std::exp(-5.0 * _t / _layer.duration);
    }
    const double left = _layer.duration - _t;
    if (_layer.release > 0.0 && left < _layer.release) {
        level *= std::max(0.0, left / _layer.release);
    }
    return level;
}

}  // namespace

std::size_t SoundSynth::Samples(double _seconds) {
    return static_cast<std::size_t>(std::llround(std::max(0.0, _seconds) * kSampleRate));
}

double SoundSynth::MidiToHz(double _midi) {
    return 440.0 * std::pow(2.0, (_midi - 69.0) / 12.0);
}

void SoundSynth::Render(std::vector<float>& _buffer, const Layer& _layer, std::uint32_t _seed,
                        bool _wrap) {
    const std::size_t first = Samples(_layer.start);
    const std::size_t count = Samples(_layer.duration);
    if (count == 0) {
        return;
    }
    if (!_wrap && _buffer.size() < first + count) {
        _buffer.resize(first + count, 0.0f);
    }
    if (_wrap && _buffer.empty()) {
        return;
    }
    std::uint32_t noiseState = _seed == 0 ? 0x9E3779B9u : _seed;
    double noiseValue = 0.0;
    double phase = 0.0;
    double filtered = 0.0;
    // The sweep is a ratio, so freqStart must not be zero and both frequencies need the same sign.
    const double ratio = _layer.freqEnd / _layer.freqStart;
    // One-pole low-pass: a coefficient of 1 makes the filter follow its input exactly, which is
    // the unfiltered case.
    const double filterCoefficient =
        _layer.lowpassHz > 0.0
            ? 1.0 - std::exp(-2.0 * std::numbers::pi * _layer.lowpassHz / kSampleRate)
            : 1.0;
    // The sweep advances by a fixed factor per sample (no pow per sample: music has many notes).
    const double sweep = std::pow(ratio, 1.0 / static_cast<double>(count));
    double swept = _layer.freqStart;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        double frequency = swept;
        swept *= sweep;
        if (_layer.vibratoHz > 0.0) {
            frequency *= std::pow(2.0, _layer.vibratoSemitones / 12.0 *
                                           std::sin(2.0 * std::numbers::pi * _layer.vibratoHz * t));
        }
        phase += frequency / kSampleRate;
        double value = 0.0;
        if (_layer.wave == Wave::NOISE) {
            // The phase is wrapped only after this test, so a new value is drawn each time it
            // passes 1; the first sample draws one as well, or the noise would open with silence.
            if (phase >= 1.0 || i == 0) {
                noiseValue = static_cast<double>(NextNoise(noiseState)) / 2147483648.0 - 1.0;
            }
            value = noiseValue;
        } else {
            value = Oscillator(_layer.wave, phase - std::floor(phase), _layer.duty);
        }
        phase -= std::floor(phase);
        filtered += filterCoefficient * (value - filtered);
        const double sample = filtered * _layer.amplitude * Envelope(_layer, t);
        std::size_t at = first + i;
        if (_wrap) {
            at %= _buffer.size();
        }
        _buffer[at] += static_cast<float>(sample);
    }
}

std::vector<std::int16_t> SoundSynth::ToPcm(const std::vector<float>& _buffer, double _peak,
                                            double _rms) {
    float loudest = 0.0f;
    double power = 0.0;
    for (const float sample : _buffer) {
        loudest = std::max(loudest, std::fabs(sample));
        power += static_cast<double>(sample) * sample;
    }
    double scale = loudest > 0.0f ? _peak / loudest : 0.0;
    const double rms =
        _buffer.empty() ? 0.0 : std::sqrt(power / static_cast<double>(_buffer.size()));
    // For example, a loudest sample of 0.5 with _peak 0.8 gives scale 1.6; an RMS of 0.25 would
    // become 0.4, so with _rms 0.2 the scale drops to 0.8.
    if (_rms > 0.0 && rms * scale > _rms) {
        scale = _rms / rms;
    }
    scale *= 32767.0;
    std::vector<std::int16_t> pcm;
    pcm.reserve(_buffer.size());
    for (const float sample : _buffer) {
        const long value = std::lround(static_cast<double>(sample) * scale);
        pcm.push_back(static_cast<std::int16_t>(std::clamp(value, -32767L, 32767L)));
    }
    return pcm;
}

}  // namespace kw
