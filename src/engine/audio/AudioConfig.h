#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The audio system's configuration file: how many voices may sound at once and which cue-sheet
// files to load beside it.
//   {"name": "Kindlewood", "voices": 32,
//    "cueSheets": [{"name": "BGM", "file": "BGM.json"}, {"name": "SE", "file": "SE.json"}]}
struct AudioConfig {
    struct SheetFile {
        std::string name;
        std::string file;
    };

    static constexpr int kDefaultVoices = 32;

    std::string name;
    int voices = kDefaultVoices;
    std::vector<SheetFile> cueSheets;

    // False with "<fileName>: <JSON path>: <what is wrong>" in _error.
    static bool Parse(std::string_view _text, const std::string& _fileName, AudioConfig& _config,
                      std::string& _error);
    std::string ToJson() const;
};

}  // namespace engine
