#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kw {

// Which of the game's mechanics the content puts to use, and where: every effect value type and
// reach shape (by effect row), every status type (by status row and the effects that give it),
// every gimmick and minor kind, every behaviour selector and movement code (by enemy or
// gimmick row), every boss (by the map option sheets that place it), every scenario command
// (by script) and every sound cue (by effect row, map, script, or the code's own cue list for
// the cues the code plays by itself). A mechanic that nothing uses is a gap: the game has it,
// no player ever meets it.
class ContentCoverage {
public:
    struct Mechanic {
        std::string group;  // "value-type", "form", "status", "gimmick", "minor", ...
        std::string name;
        std::vector<std::string> uses;  // where, e.g. "effect 12", "Arena01_Option"
    };
    struct Report {
        std::vector<Mechanic> mechanics;
        // One line per mechanic nothing uses.
        std::vector<std::string> gaps;
        bool Ok() const { return gaps.empty(); }
    };

    // Throws ContentError when the content cannot be read or a table does not load.
    static Report Run(const std::filesystem::path& _source);
    // "status POISON: StatusData 50, effect 107, ..." (the first uses, then how many more).
    static std::string Line(const Mechanic& _mechanic);
};

}  // namespace kw
