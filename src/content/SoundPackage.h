#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/files/ZipWriter.h"

namespace kw {

// The "sounddata" package: the audio configuration, the cue sheets "BGM" and "SE", the sound
// object template and one synthesised WAV file per cue. The package depends on nothing but the
// recipes, so every build gives the same bytes.
class SoundPackage {
public:
    struct CueInfo {
        std::string sheet;  // "BGM" or "SE"
        int id = 0;
        std::string name;
        std::string path;  // the WAV's entry path in the package
    };

    // Every cue of both sheets, music first, each sheet in id order.
    static std::vector<CueInfo> Cues();
    // The sound object template: children "BGM" and "SE" carrying the two players.
    static std::string SoundObjectTemplate();
    // The whole package as bytes; throws std::runtime_error if the zip cannot be made.
    static std::string Build();
    // Writes the package to the file _outPath through a temporary file. False with _error.
    static bool WriteFile(const std::filesystem::path& _outPath, std::string& _error);

private:
    static engine::ZipWriter Writer();
};

// The content tool's entry point: writes the package to the file _outPath (through a temporary
// file, so a reader never sees half of it). False with the reason in *_error (when given).
bool BuildSoundPackage(const std::filesystem::path& _outPath, std::string* _error);

}  // namespace kw
