#pragma once

#include <string>
#include <vector>

namespace kw {

// The layout of the sound package, shared by the sound system that reads it and the content
// build that writes it (which knows the game only down to these tables and names).
class SoundFiles {
public:
    // Files the sound system writes into the data folder (the cache clearing deletes them), each
    // copied from the package entry of the same name.
    static constexpr const char* kConfigFileName = "SoundConfig.json";
    static constexpr const char* kBgmSheetFileName = "BGM.json";
    static constexpr const char* kSeSheetFileName = "SE.json";
    // The sound object template entry and its two players.
    static constexpr const char* kSoundObjectName = "SoundObject";
    static constexpr const char* kBgmChildName = "BGM";
    static constexpr const char* kSeChildName = "SE";

    static std::vector<std::string> DataFileNames() {
        return {kConfigFileName, kBgmSheetFileName, kSeSheetFileName};
    }
};

}  // namespace kw
