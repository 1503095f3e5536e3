#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/SoundSynth.h"

namespace kw {

// Every sound the game plays, as recipes for the synthesiser: effects are fixed layer lists,
// music tracks are a key, a tempo, a chord progression and step patterns from which the lead,
// bass, arpeggio and drum parts are composed.
class SoundRecipes {
public:
    struct Effect {
        int cueId = 0;
        std::string name;
        double volume = 1.0;  // the cue's volume in the sheet
        std::vector<SoundSynth::Layer> layers;
    };

    // Patterns have 16 steps per bar (sixteenth notes) and repeat over the bars.
    struct Track {
        int cueId = 0;
        std::string name;
        double volume = 1.0;
        double bpm = 120.0;
        int root = 60;  // MIDI note of the key's first degree (the arpeggio's octave)
        bool minor = false;
        // Scale degree (0 to 6) of each bar's chord; the track loops after the last bar.
        std::vector<int> progression;
        // One letter per four-bar phrase: phrases of the same letter share their melody.
        std::string sections;
        // Lead rhythm: 'x' a new note, '-' the note goes on, '.' silence.
        std::string lead;
        SoundSynth::Wave leadWave = SoundSynth::Wave::SQUARE;
        double leadDuty = 0.25;
        // Bass: 'R' root, '3' third, 'F' fifth, 'O' octave, '-' goes on, '.' silence.
        std::string bass;
        // Arpeggio: '0' '1' '2' the chord's tones, '3' the root an octave up, '.' silence.
        std::string arpeggio;
        std::string kick;   // 'k' a hit
        std::string snare;  // 's' a hit
        std::string hat;    // 'h' a hit
        std::uint32_t seed = 1;
    };

    static const std::vector<Effect>& Effects();
    static const std::vector<Track>& Tracks();

    static std::vector<float> Render(const Effect& _effect);
    // Exactly the track's bars long; tails past the end continue at the start, so it loops.
    static std::vector<float> Render(const Track& _track);
    static double Seconds(const Track& _track);
};

}  // namespace kw
