#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/BoardCallbacks.h"
#include "data/ScenarioData.h"
#include "engine/scene/Component.h"
#include "engine/tasks/Task.h"
#include "engine/tasks/WeakRef.h"

namespace kw {

class GameCore;
class MasterData;

// The sandbox's scenario player: it has no scenario screen, so of a script it plays only what
// happens on the board. The "core" and "camera" rows go to the board controller in order, "wait"
// rows with "command" wait for the staging started since the last wait and those with "time" for
// their seconds; messages, music, sound and the rest are passed over. One line for every staging
// command run. A component of its own node, which owns the playing scripts.
class SandboxStaging final : public engine::Component {
public:
    using NoteFunc = std::function<void(const std::string& _line)>;

    // A "wait,command" gives up after this long (a camera command the board does not know never
    // finishes), so that the sandbox goes on.
    static constexpr double kWaitCommandLimitSeconds = 30.0;

    SandboxStaging() = default;

    void Setup(GameCore& _core, const MasterData& _master, NoteFunc _note);
    // Plays the staging of scenario _scenarioId, then _finish; at once, with a line, when the
    // scenario has no script.
    void Play(int32_t _scenarioId, FinishCallback _finish);
    // Whether a script is still playing.
    bool IsPlaying() const { return m_playing > 0; }

private:
    engine::Task<> PlayCoroutine(int32_t _scenarioId, std::vector<ScenarioData::Command> _commands,
                                 FinishCallback _finish);
    void Note(const std::string& _line) const;

    engine::WeakRef<GameCore> m_core;
    const MasterData* m_master = nullptr;
    NoteFunc m_note;
    int32_t m_playing = 0;
};

}  // namespace kw
