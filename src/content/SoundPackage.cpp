/*
 * Renders the sound recipes to WAV data and packs it with the audio configuration, two cue sheets
 * and the sound object template into one zip. Writer does the work; WriteFile and Build differ in
 * where its result goes, and BuildSoundPackage wraps WriteFile. Cues lists the same sounds without
 * rendering them, so it and Writer have to form the paths in the same way.
 */
#include "content/SoundPackage.h"

#include <algorithm>
#include <cstdio>

#include "content/SoundRecipes.h"
#include "content/SoundSynth.h"
#include "data/SoundFiles.h"
#include "engine/audio/AudioConfig.h"
#include "engine/audio/CueSheet.h"
#include "engine/audio/WavFile.h"
#include "engine/files/ZipWriter.h"

namespace kw {

namespace {

constexpr double kPeak = 0.85;

// FileName("se", 5) gives "se_005.wav". The buffer holds 31 characters and snprintf cuts off
// anything beyond that.
std::string FileName(const char* _prefix, int _id) {
    char name[32];
    std::snprintf(name, sizeof name, "%s_%03d.wav", _prefix, _id);
    return name;
}

// Sorts pointers rather than copies; they stay valid because Tracks returns a reference to a
// static vector.
std::vector<const SoundRecipes::Track*> SortedTracks() {
    std::vector<const SoundRecipes::Track*> tracks;
    for (const auto& track : SoundRecipes::Tracks()) {
        tracks.push_back(&track);
    }
    std::sort(tracks.begin(), tracks.end(),
              [](auto* _a, auto* _b) { return _a->cueId < _b->cueId; });
    return tracks;
}

// The recipe table is not in id order (661 stands before 101), so the order is made here.
std::vector<const SoundRecipes::Effect*> SortedEffects() {
    std::vector<const SoundRecipes::Effect*> effects;
    for (const auto& effect : SoundRecipes::Effects()) {
        effects.push_back(&effect);
    }
    std::sort(effects.begin(), effects.end(),
              [](auto* _a, auto* _b) { return _a->cueId < _b->cueId; });
    return effects;
}

// Effects are levelled by loudness as well as by peak; music by peak only.
constexpr double kEffectRms = 0.22;

std::string Wav(const std::vector<float>& _samples, double _rms) {
    return engine::WavFile::Encode(SoundSynth::ToPcm(_samples, kPeak, _rms),
                                   SoundSynth::kSampleRate, 1);
}

}  // namespace

bool SoundPackage::WriteFile(const std::filesystem::path& _outPath, std::string& _error) {
    return Writer().WriteFile(_outPath, _error);
}

std::vector<SoundPackage::CueInfo> SoundPackage::Cues() {
    std::vector<CueInfo> cues;
    for (const auto* track : SortedTracks()) {
        cues.push_back(
            {"BGM", track->cueId, track->name, "sound/bgm/" + FileName("bgm", track->cueId)});
    }
    for (const auto* effect : SortedEffects()) {
        cues.push_back(
            {"SE", effect->cueId, effect->name, "sound/se/" + FileName("se", effect->cueId)});
    }
    return cues;
}

std::string SoundPackage::SoundObjectTemplate() {
    // The child names are pasted in unescaped, so they must not contain characters that JSON
    // requires to be escaped.
    return std::string(R"({
  "name": "SoundObject",
  "children": [
    {"name": ")") +
           SoundFiles::kBgmChildName +
           R"(", "widgets": [{"type": "SoundSource", "cueSheet": "BGM"}]},
    {"name": ")" +
           SoundFiles::kSeChildName + R"(", "widgets": [{"type": "SoundSource", "cueSheet": "SE"}]}
  ]
}
)";
}

engine::ZipWriter SoundPackage::Writer() {
    engine::CueSheet bgm;
    bgm.SetName("BGM");
    engine::CueSheet se;
    se.SetName("SE");
    // The WAVs wait here until both sheets are filled, because the configuration and the sheets go
    // into the zip ahead of them.
    std::vector<std::pair<std::string, std::string>> sounds;
    for (const auto* track : SortedTracks()) {
        const std::string file = FileName("bgm", track->cueId);
        // The sheet gets the bare file name, while the zip entry adds the folder:
        // "sound/bgm/bgm_001.wav" for track 1.
        bgm.Add(
            {track->cueId, track->name, file, engine::CueSheet::Kind::MUSIC, track->volume, true});
        sounds.emplace_back("sound/bgm/" + file, Wav(SoundRecipes::Render(*track), 0.0));
    }
    for (const auto* effect : SortedEffects()) {
        const std::string file = FileName("se", effect->cueId);
        se.Add({effect->cueId, effect->name, file, engine::CueSheet::Kind::EFFECT, effect->volume,
                false});
        sounds.emplace_back("sound/se/" + file, Wav(SoundRecipes::Render(*effect), kEffectRms));
    }
    engine::AudioConfig config;
    config.name = "Kindlewood";
    config.cueSheets = {{"BGM", SoundFiles::kBgmSheetFileName},
                        {"SE", SoundFiles::kSeSheetFileName}};

    const std::string folder = "sound/";
    engine::ZipWriter writer;
    writer.Add(folder + SoundFiles::kConfigFileName, config.ToJson());
    writer.Add(folder + SoundFiles::kBgmSheetFileName, bgm.ToJson());
    writer.Add(folder + SoundFiles::kSeSheetFileName, se.ToJson());
    writer.Add(folder + SoundFiles::kSoundObjectName + ".json", SoundObjectTemplate());
    for (auto& [path, bytes] : sounds) {
        writer.Add(path, std::move(bytes));
    }
    return writer;
}

std::string SoundPackage::Build() {
    return Writer().ToBytes();
}

bool BuildSoundPackage(const std::filesystem::path& _outPath, std::string* _error) {
    // WriteFile needs a string to write to but _error may be null, so the reason passes through a
    // local. On success *_error is left as it was.
    std::string error;
    if (SoundPackage::WriteFile(_outPath, error)) {
        return true;
    }
    if (_error != nullptr) {
        *_error = error;
    }
    return false;
}

}  // namespace kw
