#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A named list of cues: what the game plays by integer id. Stored as JSON:
//   {"name": "SE", "cues": [{"id": 5, "name": "button_press", "file": "se_005.wav",
//                            "kind": "effect", "volume": 0.8, "loop": false}, ...]}
// "name", "volume" (default 1) and "loop" (default false) may be left out of a cue.
class CueSheet {
public:
    enum class Kind { MUSIC, EFFECT };

    struct Cue {
        int id = 0;
        std::string name;
        std::string file;  // sound file name, as the audio system's sound reader knows it
        Kind kind = Kind::EFFECT;
        double volume = 1.0;  // 0 to 1
        bool loop = false;
    };

    // False with "<fileName>: <JSON path>: <what is wrong>" in _error.
    static bool Parse(std::string_view _text, const std::string& _fileName, CueSheet& _sheet,
                      std::string& _error);
    // The same document as text (the content build writes sheets with it).
    std::string ToJson() const;

    const std::string& Name() const { return m_name; }
    const std::vector<Cue>& Cues() const { return m_cues; }
    // Null when the sheet has no cue of that id (no log line: the caller knows the context).
    const Cue* Find(int _id) const;

    void SetName(std::string _name) { m_name = std::move(_name); }
    // False (and nothing added) when the id is already taken.
    bool Add(Cue _cue);

private:
    std::string m_name;
    std::vector<Cue> m_cues;
};

}  // namespace engine
