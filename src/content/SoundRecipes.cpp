/*
 * Describes the game's sounds as data and turns them into sample buffers. An effect is a list of
 * synthesiser layers built with the small helpers at the top; a track is a chord progression plus
 * step patterns, from which Render works out lead, bass, arpeggio and drums. Both tables are built
 * on first use and then shared. Chance comes from fixed seeds alone, so a recipe makes the same
 * choices on every run; changing a seed, an effect's cue id or the order of dice rolls can change
 * the sound.
 */
#include "content/SoundRecipes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace kw {

namespace {

using Layer = SoundSynth::Layer;
using Wave = SoundSynth::Wave;

double Note(double _midi) {
    return SoundSynth::MidiToHz(_midi);
}

// Shorthands for the effect tables below.
Layer Tone(Wave _wave, double _start, double _duration, double _from, double _to,
           double _amplitude) {
    Layer layer;
    layer.wave = _wave;
    layer.start = _start;
    layer.duration = _duration;
    layer.freqStart = _from;
    layer.freqEnd = _to;
    layer.amplitude = _amplitude;
    return layer;
}

Layer Hit(Wave _wave, double _start, double _duration, double _from, double _to, double _amplitude,
          double _lowpass = 0.0) {
    Layer layer = Tone(_wave, _start, _duration, _from, _to, _amplitude);
    layer.percussive = true;
    layer.attack = 0.002;
    layer.release = std::min(0.02, _duration / 4.0);
    layer.lowpassHz = _lowpass;
    return layer;
}

// Takes the layer by value and returns the changed copy, as Vibrato and Shape do, so the helpers
// can be nested in one expression.
Layer Duty(Layer _layer, double _duty) {
    _layer.duty = _duty;
    return _layer;
}

Layer Vibrato(Layer _layer, double _hz, double _semitones) {
    _layer.vibratoHz = _hz;
    _layer.vibratoSemitones = _semitones;
    return _layer;
}

// Overwrites the low-pass as well: leaving out _lowpass sets it to 0, even if the layer had one.
// Around a Hit, it replaces the short attack and release but keeps the percussive flag.
Layer Shape(Layer _layer, double _attack, double _release, double _lowpass = 0.0) {
    _layer.attack = _attack;
    _layer.release = _release;
    _layer.lowpassHz = _lowpass;
    return _layer;
}

// Notes of an arpeggio or a phrase, _gap seconds apart.
void Run(std::vector<Layer>& _layers, Wave _wave, double _start, double _gap, double _duration,
         std::initializer_list<double> _midis, double _amplitude, double _duty = 0.5) {
    // The gap runs from start to start, so notes overlap when _duration is longer than _gap.
    double at = _start;
    for (const double midi : _midis) {
        _layers.push_back(
            Duty(Hit(_wave, at, _duration, Note(midi), Note(midi), _amplitude), _duty));
        at += _gap;
    }
}

// The order of the entries does not matter to the package, which sorts them by id. The id also
// seeds the effect's layers in Render, so renumbering an effect can change how its noise sounds.
std::vector<SoundRecipes::Effect> MakeEffects() {
    std::vector<SoundRecipes::Effect> effects;
    auto add = [&effects](int _id, const char* _name, double _volume, std::vector<Layer> _layers) {
        effects.push_back(SoundRecipes::Effect{_id, _name, _volume, std::move(_layers)});
    };
    const Wave N = Wave::NOISE;
    const Wave S = Wave::SINE;
    const Wave Q = Wave::SQUARE;
    const Wave T = Wave::TRIANGLE;
    const Wave W = Wave::SAW;

    // Interface.
    add(1, "open_scene", 0.6,
        {Shape(Tone(N, 0, 0.45, 6000, 6000, 0.5), 0.2, 0.2, 2500),
         Shape(Tone(S, 0, 0.45, 300, 900, 0.3), 0.15, 0.2)});
    // The mirror of open_scene: the sine falls from 900 to 300 instead of rising.
    add(2, "close_scene", 0.6,
        {Shape(Tone(N, 0, 0.45, 6000, 6000, 0.5), 0.2, 0.2, 2000),
         Shape(Tone(S, 0, 0.45, 900, 300, 0.3), 0.15, 0.2)});
    // The second tone starts at 0.06, just where the first ends. window_close plays the same two
    // pitches in the opposite order.
    add(3, "window_open", 0.5,
        {Duty(Tone(Q, 0, 0.06, 660, 660, 0.4), 0.25),
         Duty(Tone(Q, 0.06, 0.09, 990, 990, 0.4), 0.25)});
    add(4, "window_close", 0.5,
        {Duty(Tone(Q, 0, 0.06, 990, 990, 0.4), 0.25),
         Duty(Tone(Q, 0.06, 0.09, 660, 660, 0.4), 0.25)});
    add(5, "button_press", 0.5,
        {Shape(Tone(Q, 0, 0.045, 1200, 1000, 0.4), 0.002, 0.02), Hit(T, 0, 0.02, 2400, 2400, 0.3)});
    add(6, "button_long_press", 0.5,
        {Vibrato(Duty(Tone(Q, 0, 0.25, 500, 700, 0.4), 0.25), 12, 0.5)});
    {
        std::vector<Layer> layers;
        // The notes start at 0, 0.07, 0.14 and 0.21, so the sine added next doubles the last one
        // and rings on after it.
        Run(layers, Q, 0, 0.07, 0.25, {84, 88, 91, 96}, 0.35, 0.25);
        layers.push_back(Hit(S, 0.21, 0.6, Note(96), Note(96), 0.4));
        add(20, "title_tap", 0.7, layers);
    }
    // The player and items.
    add(22, "player_walk", 0.35,
        {Hit(N, 0, 0.07, 3000, 3000, 0.8, 900), Hit(S, 0, 0.06, 120, 70, 0.6)});
    {
        std::vector<Layer> layers;
        // Three notes of 0.24 s, 0.25 s apart, leave a tiny gap between them. The fourth note
        // fills 0.75 to 1.25 and the fifth 1.25 to 2.35, which is also the length of the low
        // triangle under them all.
        Run(layers, Q, 0, 0.25, 0.24, {79, 77, 75}, 0.35, 0.5);
        layers.push_back(Shape(Tone(Q, 0.75, 0.5, Note(74), Note(74), 0.35), 0.005, 0.05));
        layers.push_back(
            Vibrato(Shape(Tone(Q, 1.25, 1.1, Note(72), Note(72), 0.35), 0.005, 0.5), 5, 0.2));
        layers.push_back(Shape(Tone(T, 0, 2.35, Note(48), Note(48), 0.45), 0.02, 0.6));
        add(24, "player_dad_fanfare", 0.8, layers);
    }
    add(25, "item_drop", 0.6,
        {Hit(S, 0, 0.18, 900, 200, 0.6), Hit(N, 0.15, 0.06, 2000, 2000, 0.5, 600)});
    // Two equal noise bursts 0.12 s apart, followed by a rising square at 0.22.
    add(26, "item_eat", 0.6,
        {Hit(N, 0, 0.06, 4000, 4000, 0.6, 1500), Hit(N, 0.12, 0.06, 4000, 4000, 0.6, 1500),
         Duty(Shape(Tone(Q, 0.22, 0.12, 400, 800, 0.35), 0.005, 0.04), 0.25)});
    {
        std::vector<Layer> layers;
        // Six notes 0.06 s apart start from 0 to 0.30; the sine at 0.36 takes the seventh place in
        // the same rhythm.
        Run(layers, Q, 0, 0.06, 0.18, {72, 76, 79, 84, 88, 91}, 0.3, 0.125);
        layers.push_back(Vibrato(Hit(S, 0.36, 0.5, Note(96), Note(96), 0.35), 6, 0.3));
        add(28, "item_rankup", 0.7, layers);
    }
    {
        std::vector<Layer> layers;
        // Triangle and a quieter square play the same three notes together. The last hit at 0.3
        // falls where a fourth note would start.
        Run(layers, T, 0, 0.1, 0.3, {72, 76, 79}, 0.5);
        Run(layers, Q, 0, 0.1, 0.3, {72, 76, 79}, 0.15, 0.25);
        layers.push_back(Hit(T, 0.3, 0.5, Note(84), Note(84), 0.5));
        add(29, "good_status", 0.6, layers);
    }
    add(30, "bad_status", 0.6,
        {Vibrato(Shape(Tone(Q, 0, 0.5, Note(64), Note(58), 0.35), 0.005, 0.15), 8, 0.6),
         Shape(Tone(W, 0, 0.5, 200, 120, 0.4), 0.01, 0.2, 800)});
    {
        std::vector<Layer> layers;
        // Twelve bursts 0.05 s apart grow from amplitude 0.2 to 0.64, and the last ends at 0.60.
        // The notes then start at 0.62, 0.70 and 0.78, with the closing sine at 0.86 keeping the
        // 0.08 s spacing.
        for (int i = 0; i < 12; ++i) {
            layers.push_back(Hit(N, 0.05 * i, 0.05, 9000, 9000, 0.2 + 0.04 * i, 5000));
        }
        Run(layers, Q, 0.62, 0.08, 0.4, {84, 91, 96}, 0.3, 0.25);
        layers.push_back(Hit(S, 0.86, 0.8, Note(100), Note(100), 0.35));
        add(31, "gacha", 0.8, layers);
    }
    add(661, "transform_out", 0.6,
        {Vibrato(Duty(Shape(Tone(Q, 0, 0.4, 200, 1600, 0.3), 0.005, 0.1), 0.25), 20, 1),
         Shape(Tone(N, 0, 0.4, 10000, 10000, 0.3), 0.3, 0.1, 5000)});

    // Effects of actions (the action-effect table names them).
    add(101, "punch", 0.7, {Hit(N, 0, 0.09, 5000, 5000, 0.7, 2500), Hit(S, 0, 0.12, 180, 60, 0.8)});
    add(102, "pebble", 0.6,
        {Hit(S, 0, 0.05, 1400, 600, 0.6), Hit(N, 0.05, 0.04, 8000, 8000, 0.5, 4000)});
    {
        std::vector<Layer> layers{Shape(Tone(N, 0, 0.45, 2500, 2500, 0.7), 0.03, 0.2, 1800),
                                  Shape(Tone(W, 0, 0.4, 90, 60, 0.4), 0.02, 0.2, 400)};
        // Five short crackles between 0.04 and 0.34, inside the 0.45 s of the noise below them.
        for (int i = 0; i < 5; ++i) {
            layers.push_back(Hit(N, 0.04 + 0.07 * i, 0.02, 12000, 12000, 0.3));
        }
        add(103, "fire", 0.7, layers);
    }
    add(104, "ice", 0.6,
        {Hit(S, 0, 0.3, 2600, 3200, 0.4), Hit(S, 0.05, 0.35, 3900, 3900, 0.3),
         Hit(T, 0, 0.08, 5200, 5200, 0.2), Hit(N, 0, 0.15, 14000, 14000, 0.2, 9000)});
    {
        std::vector<Layer> layers;
        Run(layers, S, 0, 0.08, 0.4, {72, 76, 79, 84}, 0.35);
        layers.push_back(
            Vibrato(Shape(Tone(T, 0.1, 0.5, Note(88), Note(88), 0.2), 0.1, 0.3), 6, 0.2));
        add(105, "heal", 0.6, layers);
    }
    // The sweep up to 1200 lasts until 0.35 and the sweep back down starts at 0.3, so the two
    // overlap for 0.05 s.
    add(106, "warp", 0.6,
        {Vibrato(Shape(Tone(Q, 0, 0.35, 300, 1200, 0.3), 0.01, 0.05), 18, 2),
         Shape(Tone(S, 0.3, 0.35, 1200, 300, 0.4), 0.01, 0.15)});
    add(107, "seed", 0.6,
        {Hit(S, 0, 0.06, 400, 1200, 0.6), Hit(N, 0, 0.03, 6000, 6000, 0.4, 3000)});
    add(111, "bite", 0.7,
        {Hit(N, 0, 0.05, 7000, 7000, 0.6, 3500), Hit(N, 0.07, 0.05, 7000, 7000, 0.6, 3500),
         Hit(Q, 0, 0.08, 220, 110, 0.4)});
    add(112, "enemy_fire", 0.7,
        {Shape(Tone(N, 0, 0.5, 1800, 1800, 0.7), 0.03, 0.25, 1200),
         Shape(Tone(W, 0, 0.45, 70, 45, 0.4), 0.02, 0.2, 300)});
    add(113, "enemy_ice", 0.6,
        {Hit(S, 0, 0.35, 2000, 1500, 0.5), Hit(N, 0, 0.2, 12000, 12000, 0.3, 7000)});
    {
        std::vector<Layer> layers;
        // The notes start at 0, 0.05 and 0.10, and the triangle at 0.15 continues the run.
        Run(layers, S, 0, 0.05, 0.3, {91, 98, 103}, 0.3);
        layers.push_back(Hit(T, 0.15, 0.2, Note(107), Note(107), 0.15));
        add(121, "sparkle", 0.6, layers);
    }
    add(122, "thorn", 0.6,
        {Hit(N, 0, 0.05, 9000, 9000, 0.6, 6000), Hit(W, 0, 0.08, 600, 200, 0.4)});

    // The deeper regions' effects: a bell, a drum, a thief's snatch, digging, slime, a pinch, a
    // gust.
    {
        std::vector<Layer> layers;
        // Three sines struck together: a base note, 7 semitones above it and 12 above it. A
        // release of 1.2 s out of 1.6 s makes the long fading tail.
        for (const double midi : {76.0, 83.0, 88.0}) {
            layers.push_back(
                Vibrato(Shape(Tone(S, 0, 1.6, Note(midi), Note(midi), 0.3), 0.003, 1.2), 4, 0.05));
        }
        add(136, "bell", 0.6, layers);
    }
    {
        std::vector<Layer> layers;
        // Four beats at 0, 0.12, 0.24 and 0.36, each a falling sine with a noise burst on top. The
        // longer noise at 0.5 closes the roll.
        for (int i = 0; i < 4; ++i) {
            layers.push_back(Hit(S, 0.12 * i, 0.25, 110, 55, 0.7));
            layers.push_back(Hit(N, 0.12 * i, 0.08, 3000, 3000, 0.4, 1500));
        }
        layers.push_back(Hit(N, 0.5, 0.5, 20000, 20000, 0.5));
        add(137, "drum", 0.7, layers);
    }
    // The first sine climbs to 3600 and ends at 0.16, exactly where the second takes over at 3600
    // and falls.
    add(138, "snatch", 0.6,
        {Hit(N, 0, 0.05, 8000, 8000, 0.5, 5000), Hit(S, 0.04, 0.12, 1800, 3600, 0.4),
         Hit(S, 0.16, 0.1, 3600, 1200, 0.3)});
    add(139, "dig", 0.7,
        {Hit(N, 0, 0.12, 2500, 2500, 0.7, 1200), Hit(S, 0, 0.1, 160, 80, 0.6),
         Hit(N, 0.18, 0.1, 2000, 2000, 0.5, 900)});
    add(140, "slime", 0.6,
        {Vibrato(Shape(Tone(S, 0, 0.3, 300, 120, 0.5), 0.01, 0.1), 14, 2),
         Hit(N, 0, 0.2, 1200, 1200, 0.3, 600)});
    add(141, "pinch", 0.6,
        {Hit(N, 0, 0.04, 9000, 9000, 0.6, 7000), Hit(T, 0.02, 0.06, 900, 700, 0.4)});
    add(142, "gust", 0.6,
        {Shape(Tone(N, 0, 0.6, 3000, 3000, 0.6), 0.15, 0.3, 2200),
         Shape(Tone(S, 0, 0.6, 400, 700, 0.15), 0.2, 0.3)});

    // Scenario cues.
    {
        std::vector<Layer> layers{Shape(Tone(N, 0, 1.4, 1500, 1500, 0.35), 0.5, 0.6, 700)};
        // Three chirps at 0.35, 0.57 and 0.79. Each rises for 0.09 s and, after a gap of 0.01 s,
        // falls again; the last is over at 0.96, well inside the 1.4 s of noise.
        for (int i = 0; i < 3; ++i) {
            const double at = 0.35 + 0.22 * i;
            layers.push_back(Shape(Tone(S, at, 0.09, 2800, 4200, 0.35), 0.005, 0.04));
            layers.push_back(Shape(Tone(S, at + 0.1, 0.07, 4000, 3000, 0.3), 0.005, 0.03));
        }
        add(201, "woods_arrival", 0.6, layers);
    }

    // A region's first arrival: the crags' wind, the fen's bubbles, the caverns' drips, the
    // heights' embers.
    add(202, "crags_arrival", 0.6,
        {Shape(Tone(N, 0, 1.8, 1800, 1800, 0.5), 0.6, 0.8, 1400),
         Vibrato(Shape(Tone(S, 0.2, 1.4, 520, 600, 0.12), 0.4, 0.6), 0.7, 1)});
    {
        std::vector<Layer> layers{Shape(Tone(N, 0, 1.5, 600, 600, 0.3), 0.4, 0.6, 400)};
        // Each bubble starts 0.23 s after the one before and sweeps higher: the first from 300 to
        // 700, the fifth from 540 to 1020.
        for (int i = 0; i < 5; ++i) {
            layers.push_back(Hit(S, 0.2 + 0.23 * i, 0.09, 300 + 60 * i, 700 + 80 * i, 0.35));
        }
        add(203, "fen_arrival", 0.6, layers);
    }
    {
        std::vector<Layer> layers{Shape(Tone(S, 0, 1.6, 110, 110, 0.2), 0.5, 0.8)};
        // i % 2 makes the starting note alternate between 88 and 91, while all four drips slide
        // down to 84. The last one ends at 1.55, just before the background sine stops at 1.6.
        for (int i = 0; i < 4; ++i) {
            layers.push_back(Hit(S, 0.3 + 0.35 * i, 0.2, Note(88 + 3 * (i % 2)), Note(84), 0.3));
        }
        add(204, "caverns_arrival", 0.6, layers);
    }
    {
        std::vector<Layer> layers{Shape(Tone(N, 0, 1.6, 2500, 2500, 0.4), 0.3, 0.8, 1600),
                                  Shape(Tone(W, 0, 1.6, 55, 50, 0.3), 0.5, 0.8, 300)};
        // Eight crackles from 0.15 to 1.34, 0.17 s apart, so they stop before the 1.6 s layers do.
        for (int i = 0; i < 8; ++i) {
            layers.push_back(Hit(N, 0.15 + 0.17 * i, 0.02, 12000, 12000, 0.25));
        }
        add(205, "ashen_arrival", 0.6, layers);
    }

    // One hit for each element, for effects still to come.
    add(130, "hit", 0.7, {Hit(N, 0, 0.08, 4500, 4500, 0.7, 2200), Hit(S, 0, 0.1, 200, 70, 0.8)});
    // In the last layer Shape is wrapped around Hit, so its slower attack, longer release and 500
    // low-pass win over the values Hit sets.
    add(131, "hit_thunder", 0.7,
        {Hit(N, 0, 0.35, 20000, 20000, 0.6), Hit(Q, 0, 0.35, 60, 40, 0.4),
         Shape(Hit(N, 0, 0.5, 1200, 1200, 0.5), 0.02, 0.1, 500)});
    add(132, "hit_fire", 0.7,
        {Hit(N, 0, 0.3, 3000, 3000, 0.6, 2000), Hit(W, 0, 0.25, 120, 60, 0.5, 600)});
    add(133, "hit_ice", 0.6,
        {Hit(S, 0, 0.25, 3000, 2400, 0.4), Hit(S, 0.04, 0.2, 4500, 4500, 0.3),
         Hit(N, 0, 0.1, 15000, 15000, 0.3, 10000)});
    add(134, "hit_dark", 0.7,
        {Vibrato(Shape(Tone(W, 0, 0.5, 110, 55, 0.5), 0.01, 0.2, 500), 5, 1),
         Duty(Hit(Q, 0, 0.5, 55, 55, 0.3), 0.25)});
    add(135, "hit_light", 0.6,
        {Hit(S, 0, 0.4, Note(96), Note(96), 0.4), Hit(S, 0.03, 0.4, Note(103), Note(103), 0.3),
         Hit(T, 0, 0.15, Note(76), Note(88), 0.3)});
    return effects;
}

// How Render reads the fields: progression has one scale degree per bar, counted from 0, and
// sections one letter per four bars. Pattern characters are sixteenth steps: the lead pattern
// starts over with each four-bar phrase, the others with each bar. A pattern shorter than its span
// repeats, and one left empty is silent. A field not set here keeps the default of the struct.
std::vector<SoundRecipes::Track> MakeTracks() {
    std::vector<SoundRecipes::Track> tracks;
    {
        SoundRecipes::Track t;
        t.cueId = 1;
        t.name = "title";
        t.volume = 0.7;
        t.bpm = 120;
        t.root = 60;
        // Sixteen bars make four phrases, one for each letter of "ABAC". At 120 bpm that is 16 *
        // 16 * 15 / 120 = 32 seconds.
        t.progression = {0, 4, 5, 3, 0, 4, 5, 3, 3, 4, 2, 5, 1, 4, 0, 4};
        t.sections = "ABAC";
        // 'x' starts a note, '-' holds it and '.' is silence. The last note here lasts six steps
        // and is followed by two silent ones.
        t.lead = "x-x-x---x-x-x-x-x---x-x-x-----..";
        t.bass = "R---R-R-F---R-O-";
        t.arpeggio = "0.1.2.1.0.1.2.3.";
        t.kick = "k.......k.k.....";
        t.snare = "....s.......s...";
        t.hat = "h.h.h.h.h.h.h.h.";
        t.seed = 11;
        tracks.push_back(t);
    }
    {
        SoundRecipes::Track t;
        t.cueId = 2;
        t.name = "dungeon";
        t.volume = 0.6;
        t.bpm = 100;
        t.root = 57;
        t.minor = true;
        // Twelve bars go with three section letters; a longer progression would start again at the
        // first letter.
        t.progression = {0, 5, 6, 0, 0, 3, 4, 0, 5, 6, 4, 4};
        t.sections = "ABC";
        t.lead = "x-----x-x-------x---x---x-x-----";
        t.leadWave = SoundSynth::Wave::TRIANGLE;
        t.bass = "R-------F---R---";
        t.arpeggio = "0..1..2..1..0...";
        t.kick = "k.......k.......";
        t.hat = "....h.......h...";
        t.seed = 23;
        tracks.push_back(t);
    }
    {
        SoundRecipes::Track t;
        t.cueId = 3;
        t.name = "sound_room";
        t.volume = 0.6;
        t.bpm = 90;
        t.root = 65;
        t.progression = {0, 5, 3, 4, 0, 2, 3, 4};
        t.sections = "AB";
        t.lead = "x---x-x-x-------x-x-x---x-------";
        t.leadWave = SoundSynth::Wave::TRIANGLE;
        t.bass = "R-----F-R-----3-";
        t.arpeggio = "0.1.2.3.2.1.0.1.";
        t.hat = "..h...h...h...h.";
        t.seed = 37;
        tracks.push_back(t);
    }
    {
        SoundRecipes::Track t;
        t.cueId = 4;
        t.name = "guide_tune";
        t.volume = 0.7;
        t.bpm = 140;
        t.root = 62;
        // The two A phrases use the same dice and differ only in their fourth chord (0, then 4),
        // so their melodies are equal for the first three bars.
        t.progression = {0, 3, 4, 0, 0, 3, 4, 4, 5, 3, 4, 0};
        t.sections = "AAB";
        t.lead = "x-xxx-x-x-xxx---x-x-x-xxx-x-x---";
        t.leadDuty = 0.5;
        t.bass = "R---F---R---F---";
        t.arpeggio = "..0...1...2...1.";
        t.kick = "k.......k.......";
        t.snare = "....s.......s...";
        t.hat = "h.hhh.hhh.hhh.hh";
        t.seed = 41;
        tracks.push_back(t);
    }
    {
        SoundRecipes::Track t;
        t.cueId = 5;
        t.name = "boss";
        t.volume = 0.75;
        t.bpm = 150;
        t.root = 52;
        t.minor = true;
        t.progression = {0, 0, 5, 6, 0, 0, 3, 4, 5, 6, 0, 0, 3, 4, 4, 4};
        t.sections = "ABAC";
        t.lead = "x-x-x-x-x---x-x-x-xxx-x-x-x-x---";
        t.leadWave = SoundSynth::Wave::SAW;
        // The bass letters are degrees above the bar's chord: R the chord itself, 3 two degrees
        // up, F four and O seven.
        t.bass = "RORORORORORORFRO";
        t.arpeggio = "0120012001200120";
        t.kick = "k...k...k...k...";
        t.snare = "....s.......s.s.";
        t.hat = "hhhhhhhhhhhhhhhh";
        t.seed = 53;
        tracks.push_back(t);
    }
    {
        SoundRecipes::Track t;
        t.cueId = 6;
        t.name = "base_camp";
        t.volume = 0.6;
        t.bpm = 96;
        t.root = 55;
        t.progression = {0, 3, 0, 4, 5, 3, 1, 4, 3, 4};
        t.sections = "ABC";
        t.lead = "x---x-x-x---x---x-x-x-x-x-------";
        t.leadDuty = 0.125;
        t.bass = "R-----F-R---F---";
        t.arpeggio = "0.2.1.2.0.2.1.2.";
        t.kick = "k.......k.......";
        t.hat = "....h.......h...";
        t.seed = 67;
        tracks.push_back(t);
    }
    {
        SoundRecipes::Track t;
        t.cueId = 7;
        t.name = "crags";
        t.volume = 0.6;
        t.bpm = 112;
        t.root = 59;
        t.minor = true;
        // The third phrase has letter A again but other chords than the first. It gets the same
        // dice rolls, yet its notes on the beats can land elsewhere.
        t.progression = {0, 6, 5, 6, 0, 3, 6, 4, 5, 3, 6, 0};
        t.sections = "ABA";
        t.lead = "x---x-x-x---x-x-x-----x-x-x-x---";
        t.leadWave = SoundSynth::Wave::SQUARE;
        t.leadDuty = 0.5;
        t.bass = "R---R---F---O---";
        t.arpeggio = "0.2.0.2.1.2.1.2.";
        t.kick = "k.....k.k.......";
        t.snare = "........s.......";
        t.hat = "h...h...h...h...";
        t.seed = 71;
        tracks.push_back(t);
    }
    {
        SoundRecipes::Track t;
        t.cueId = 8;
        t.name = "fen";
        t.volume = 0.6;
        t.bpm = 84;
        t.root = 55;
        t.minor = true;
        t.progression = {0, 5, 3, 4, 0, 5, 1, 4};
        t.sections = "AB";
        t.lead = "x-------x---x---x-------x-------";
        t.leadWave = SoundSynth::Wave::TRIANGLE;
        // The '3' asks for the chord's third, and the '-' after it holds the note up to the end of
        // the bar.
        t.bass = "R-------R---3---";
        t.arpeggio = "0...1...2...1...";
        t.kick = "k...............";
        t.hat = "......h.......h.";
        t.seed = 83;
        tracks.push_back(t);
    }
    {
        SoundRecipes::Track t;
        t.cueId = 9;
        t.name = "caverns";
        t.volume = 0.6;
        t.bpm = 96;
        t.root = 53;
        t.minor = true;
        t.progression = {0, 0, 5, 4, 0, 0, 6, 4, 3, 5, 4, 4};
        t.sections = "ABC";
        t.lead = "x-x-----x-x-----x---x---x-------";
        t.leadWave = SoundSynth::Wave::TRIANGLE;
        t.bass = "R-R-----F-F-----";
        t.arpeggio = "0.1.2.3.2.1.0...";
        t.kick = "k.......k...k...";
        t.hat = "..h...h...h...h.";
        t.seed = 97;
        tracks.push_back(t);
    }
    {
        SoundRecipes::Track t;
        t.cueId = 10;
        t.name = "ashen";
        t.volume = 0.65;
        t.bpm = 128;
        t.root = 50;
        t.minor = true;
        t.progression = {0, 5, 6, 4, 0, 5, 6, 6, 3, 4, 5, 4};
        t.sections = "ABA";
        t.lead = "x-x-x---x-x-x---x-x-x-x-x-------";
        t.leadWave = SoundSynth::Wave::SAW;
        t.bass = "R-R-O-R-F-F-O-F-";
        // Digits without dots give a new arpeggio note on every sixteenth step.
        t.arpeggio = "0120012001200120";
        t.kick = "k...k...k...k...";
        t.snare = "....s.......s...";
        t.hat = "h.h.h.h.h.h.h.h.";
        t.seed = 109;
        tracks.push_back(t);
    }
    {
        SoundRecipes::Track t;
        t.cueId = 11;
        t.name = "heart";
        t.volume = 0.6;
        t.bpm = 76;
        t.root = 60;
        t.progression = {0, 4, 5, 3, 0, 3, 4, 4, 5, 3, 0, 4};
        t.sections = "AAB";
        t.lead = "x-------x---x---x-------x---x---";
        t.leadWave = SoundSynth::Wave::TRIANGLE;
        t.bass = "R-------F-------";
        t.arpeggio = "0.1.2.3.2.1.2.1.";
        // No kick or snare is set, so the hat in the middle of the bar is the one drum written
        // here.
        t.hat = "........h.......";
        t.seed = 127;
        tracks.push_back(t);
    }
    return tracks;
}

// Semitones above the root for the seven degrees of each scale; DegreeToMidi adds the octaves.
constexpr std::array<int, 7> kMajor{0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> kMinor{0, 2, 3, 5, 7, 8, 10};

// MIDI note of scale degree _degree (any integer: 7 is the octave) above _track.root.
int DegreeToMidi(const SoundRecipes::Track& _track, int _degree) {
    const auto& scale = _track.minor ? kMinor : kMajor;
    // Rounds down for negative degrees as well, where plain division would round towards zero.
    // Degree -1 gives octave -1 and index 6, so in major it is root - 12 + 11, one semitone below
    // the root; degree 9 gives octave 1 and index 2, root + 16.
    const int octave = _degree >= 0 ? _degree / 7 : -((-_degree + 6) / 7);
    const int index = _degree - octave * 7;
    return _track.root + 12 * octave + scale[static_cast<size_t>(index)];
}

// A small deterministic generator for the melodies (the game's own generator is not used, so
// the content build never depends on it).
class Dice {
public:
    // A state of zero would stay zero through the shifts below; the + 1 keeps seed 0 from starting
    // there.
    explicit Dice(std::uint32_t _seed) : m_state(_seed * 2654435761u + 1u) {}
    // Returns 0 to _count - 1, and _count has to be positive. Each call moves the state on, so one
    // roll more or less changes all the rolls after it.
    int Below(int _count) {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return static_cast<int>(m_state % static_cast<std::uint32_t>(_count));
    }

private:
    std::uint32_t m_state;
};

// Wraps round at the end of the pattern: step 40 of a 32-step lead reads step 8. An empty pattern
// reads as silence.
char StepOf(const std::string& _pattern, size_t _step) {
    return _pattern.empty() ? '.' : _pattern[_step % _pattern.size()];
}

// How many steps a note starting at _step lasts: it goes on over the '-' that follow.
int Length(const std::string& _pattern, size_t _step, size_t _end) {
    // For "R---R-R-" at step 0 this gives 4. _end stops the count at the end of the bar or phrase,
    // because StepOf would otherwise wrap and go on counting at the pattern's start.
    int length = 1;
    while (_step + static_cast<size_t>(length) < _end &&
           StepOf(_pattern, _step + static_cast<size_t>(length)) == '-') {
        ++length;
    }
    return length;
}

void AddNote(std::vector<float>& _buffer, Wave _wave, double _duty, double _start, double _duration,
             int _midi, double _amplitude, bool _percussive) {
    Layer layer;
    layer.wave = _wave;
    layer.duty = _duty;
    layer.start = _start;
    layer.duration = _duration;
    // Start and end frequency are equal, so the note holds its pitch without a slide.
    layer.freqStart = layer.freqEnd = SoundSynth::MidiToHz(_midi);
    layer.amplitude = _amplitude;
    layer.attack = 0.004;
    // A third of the note but at most 0.05 s: a 0.09 s note gets 0.03 s, and notes from 0.15 s on
    // get the full 0.05 s.
    layer.release = std::min(0.05, _duration / 3.0);
    layer.percussive = _percussive;
    // Only longer sustained notes get vibrato. At 120 bpm a two-step lead note lasts 0.2375 s and
    // stays plain, while a four-step one lasts 0.475 s and gets it.
    if (_duration > 0.3 && !_percussive) {
        layer.vibratoHz = 5.5;
        layer.vibratoSemitones = 0.12;
    }
    SoundSynth::Render(_buffer, layer, 1, true);
}

}  // namespace

const std::vector<SoundRecipes::Effect>& SoundRecipes::Effects() {
    // Built once, on the first call. The vector is never changed afterwards, so pointers to its
    // elements, such as those the package sorts, stay good.
    static const std::vector<Effect> effects = MakeEffects();
    return effects;
}

const std::vector<SoundRecipes::Track>& SoundRecipes::Tracks() {
    static const std::vector<Track> tracks = MakeTracks();
    return tracks;
}

std::vector<float> SoundRecipes::Render(const Effect& _effect) {
    std::vector<float> buffer;
    // Spreads the seeds so that layers of different effects do not share one: effect 1 uses 7920,
    // 7921 and so on, effect 2 starts at 15839.
    std::uint32_t seed = static_cast<std::uint32_t>(_effect.cueId) * 7919u;
    for (const Layer& layer : _effect.layers) {
        SoundSynth::Render(buffer, layer, ++seed);
    }
    return buffer;
}

double SoundRecipes::Seconds(const Track& _track) {
    // Sixteen steps to a bar and 15 / bpm seconds to a step, as a beat lasts 60 / bpm and has four
    // steps. bpm must not be zero.
    return static_cast<double>(_track.progression.size()) * 16.0 * 15.0 / _track.bpm;
}

std::vector<float> SoundRecipes::Render(const Track& _track) {
    const double step = 15.0 / _track.bpm;  // a sixteenth note
    const size_t bars = _track.progression.size();
    const size_t steps = bars * 16;
    // Sized for the whole track up front, unlike an effect's buffer, which starts out empty.
    std::vector<float> buffer(SoundSynth::Samples(Seconds(_track)), 0.0f);
    if (buffer.empty()) {
        return buffer;
    }

    // Lead: each phrase's melody comes from its letter's dice, walking the scale, landing on
    // chord tones on the beats.
    for (size_t phrase = 0; phrase * 4 < bars; ++phrase) {
        const char letter =
            _track.sections.empty() ? 'A' : _track.sections[phrase % _track.sections.size()];
        // The dice start afresh for each phrase from seed and letter, so phrases with the same
        // letter get the same rolls. For the title's A (65) the seed is 11 * 131 + 65 = 1506.
        Dice dice(_track.seed * 131u + static_cast<std::uint32_t>(letter));
        // Each phrase sets out from the octave above the root, wherever the one before it ended.
        int degree = 7;
        const size_t begin = phrase * 64;
        const size_t end = std::min(steps, begin + 64);
        for (size_t s = begin; s < end; ++s) {
            const char mark = StepOf(_track.lead, s - begin);
            // Held and silent steps roll no dice, so changing where the 'x' marks stand also
            // changes the notes that follow.
            if (mark != 'x') {
                continue;
            }
            const int chord = _track.progression[s / 16];
            if (s % 4 == 0) {
                // The roll is 0 to 4, so the aim lies at most two degrees from the last note.
                const int aim = degree + dice.Below(5) - 2;
                int best = degree;
                int bestDistance = 100;
                for (int tone = chord - 7; tone <= chord + 14; tone += 2) {
                    // Brings the distance from the chord into 0 to 6 even when it is negative: -5
                    // becomes 2. The values 0, 2 and 4 are root, third and fifth.
                    const int normalized = ((tone - chord) % 7 + 7) % 7;
                    if (normalized != 0 && normalized != 2 && normalized != 4) {
                        continue;
                    }
                    // With chord 0 and an aim of 8, tones 7 and 9 are equally near; the strict <
                    // keeps the first one found, 7. If no tone fits the range 4 to 14, the melody
                    // stays on its last degree.
                    if (tone >= 4 && tone <= 14 && std::abs(tone - aim) < bestDistance) {
                        best = tone;
                        bestDistance = std::abs(tone - aim);
                    }
                }
                degree = best;
            } else {
                // Between the beats four of the six moves are single steps and two are jumps of
                // two degrees. The clamp holds the line within 3 to 14, so a move up from 14
                // repeats the note.
                static constexpr std::array<int, 6> kMoves{-1, 1, -1, 1, -2, 2};
                degree = std::clamp(degree + kMoves[static_cast<size_t>(dice.Below(6))], 3, 14);
            }
            // Counted from the start of the phrase, so a held note cannot run into the next one.
            // The factor 0.95 leaves a small gap before the following note, and the + 12 lifts the
            // lead an octave.
            const int length = Length(_track.lead, s - begin, end - begin);
            AddNote(buffer, _track.leadWave, _track.leadDuty, s * step, length * step * 0.95,
                    DegreeToMidi(_track, degree) + 12, 0.26, false);
        }
    }

    for (size_t s = 0; s < steps; ++s) {
        const int chord = _track.progression[s / 16];
        const double at = s * step;
        const size_t inBar = s % 16;
        // Bass, two octaves below the arpeggio.
        const char bass = StepOf(_track.bass, inBar);
        // -1 means that no bass note starts on this step, which is why the chords in a progression
        // must not be negative.
        int bassDegree = -1;
        switch (bass) {
            case 'R':
                bassDegree = chord;
                break;
            case '3':
                bassDegree = chord + 2;
                break;
            case 'F':
                bassDegree = chord + 4;
                break;
            case 'O':
                bassDegree = chord + 7;
                break;
            // '-' ends up here too: its time was already counted in the length of the note it
            // holds.
            default:
                break;
        }
        if (bassDegree >= 0) {
            // The count stops at the bar line, because the next bar may have another chord.
            const int length = Length(_track.bass, inBar, 16);
            AddNote(buffer, Wave::TRIANGLE, 0.5, at, length * step * 0.9,
                    DegreeToMidi(_track, bassDegree) - 24, 0.34, false);
        }
        const char arp = StepOf(_track.arpeggio, inBar);
        if (arp >= '0' && arp <= '3') {
            // 0, 1 and 2 are the chord's root, third and fifth. 3 is the root an octave up, seven
            // degrees rather than the six that the formula would give.
            const int tone = arp == '3' ? chord + 7 : chord + 2 * (arp - '0');
            AddNote(buffer, Wave::SQUARE, 0.125, at, step * 0.9, DegreeToMidi(_track, tone), 0.09,
                    true);
        }
        if (StepOf(_track.kick, inBar) == 'k') {
            // The fast drop from 150 to 45 makes the thump, and the seed is the same for every
            // kick.
            Layer kick = Hit(Wave::SINE, at, 0.15, 150, 45, 0.5);
            SoundSynth::Render(buffer, kick, 3, true);
        }
        if (StepOf(_track.snare, inBar) == 's') {
            // The step number goes into the seed, so the noise differs from one snare to the next.
            // The short triangle below adds the body of the drum.
            SoundSynth::Render(buffer, Hit(Wave::NOISE, at, 0.14, 9000, 9000, 0.22, 6000),
                               static_cast<std::uint32_t>(s) + 5, true);
            SoundSynth::Render(buffer, Hit(Wave::TRIANGLE, at, 0.08, 190, 160, 0.15), 7, true);
        }
        if (StepOf(_track.hat, inBar) == 'h') {
            // Seeded by step like the snare but with another offset, so the two do not use the
            // same seed when they fall on the same step.
            SoundSynth::Render(buffer, Hit(Wave::NOISE, at, 0.04, 16000, 16000, 0.06),
                               static_cast<std::uint32_t>(s) + 11, true);
        }
    }
    // The mix is returned as summed, without levelling; SoundPackage hands it to ToPcm together
    // with the target peak.
    return buffer;
}

}  // namespace kw
