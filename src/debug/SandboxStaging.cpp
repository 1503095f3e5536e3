/*
 * Plays the board side of a scenario script. Play finds the script by its padded name and starts a
 * coroutine on the component's node, which walks the rows in order: staging rows go to the board
 * and are counted in a shared counter, and wait rows suspend until that counter is back at zero or
 * a time has passed. Setup has to come before Play, which reads the master data through a pointer
 * that is null until then. The board is held weakly and looked up again for each row.
 */
#include "debug/SandboxStaging.h"

#include <utility>

#include "board/GameCore.h"
#include "data/MasterData.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/FrameLoop.h"
#include "engine/tasks/Invoke.h"
#include "engine/tasks/Seconds.h"
#include "engine/tasks/Until.h"

namespace kw {

namespace {

using CommandType = ScenarioData::Command::Type;

// Scripts are named after their scenario with five digits: 90902, 00042.
std::string ScriptName(int32_t _scenarioId) {
    // 42 has two digits, so three zeros go in front: "00042"; 90902 stays as it is. A negative
    // number is not padded, since the zeros would land before its minus sign.
    std::string name = std::to_string(_scenarioId);
    if (_scenarioId >= 0 && name.size() < 5) {
        name.insert(0, 5 - name.size(), '0');
    }
    return name;
}

// A row's cells as the log shows them; the empty cells a short row is padded with are left out.
std::string JoinParams(const std::vector<std::string>& _params) {
    size_t count = _params.size();
    // Counts back from the end only, so an empty cell between two filled ones stays and shows as a
    // double space.
    while (count > 0 && _params[count - 1].empty()) {
        --count;
    }
    std::string text;
    for (size_t index = 0; index < count; ++index) {
        text += (index == 0 ? "" : " ") + _params[index];
    }
    return text;
}

// True only when the whole text is a number: "1.5" passes, while "1.5s" fails because three of its
// four characters were used. std::stod throws on empty or out-of-range text, which also gives
// false. _seconds is written on success only.
bool ParseSeconds(const std::string& _text, double& _seconds) {
    try {
        size_t used = 0;
        const double value = std::stod(_text, &used);
        if (used != _text.size()) {
            return false;
        }
        _seconds = value;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Counts a playing script for as long as its sequence lives, also when it is cancelled.
class PlayingGuard {
public:
    // A count rather than a flag, because several scripts may overlap. The guard keeps a
    // reference, so the counter must outlive it.
    explicit PlayingGuard(int32_t& _playing) : m_playing(_playing) { ++m_playing; }
    ~PlayingGuard() { --m_playing; }
    PlayingGuard(const PlayingGuard&) = delete;
    PlayingGuard& operator=(const PlayingGuard&) = delete;

private:
    int32_t& m_playing;
};

}  // namespace

void SandboxStaging::Setup(GameCore& _core, const MasterData& _master, NoteFunc _note) {
    m_core = engine::WeakRef<GameCore>(&_core);
    // Kept by address: the master data must outlive this component's use of it.
    m_master = &_master;
    m_note = std::move(_note);
}

void SandboxStaging::Play(int32_t _scenarioId, FinishCallback _finish) {
    const auto& scripts = m_master->ScenarioDatas();
    const auto found = scripts.find(ScriptName(_scenarioId));
    if (found == scripts.end()) {
        Note("sandbox: scenario " + std::to_string(_scenarioId) + " has no script");
        // The callback runs even without a script, so a caller waiting for the end is not left
        // hanging.
        engine::Invoke(_finish);
        return;
    }
    // The coroutine takes the rows and the callback by value, so both stay valid while it is
    // suspended.
    GetNode().StartTask(PlayCoroutine(_scenarioId, found->second.Commands(), std::move(_finish)));
}

engine::Task<> SandboxStaging::PlayCoroutine(int32_t _scenarioId,
                                             std::vector<ScenarioData::Command> _commands,
                                             FinishCallback _finish) {
    const PlayingGuard guard(m_playing);
    const std::string prefix = "sandbox: scenario " + std::to_string(_scenarioId) + " ";
    // Staging commands still running, shared with their callbacks, which may come after the
    // script has ended.
    auto waiting = std::make_shared<int32_t>(0);
    for (const ScenarioData::Command& command : _commands) {
        // Frames may have passed in a wait, so the board is checked afresh. Leaving the loop
        // instead of returning still reaches the finish callback below.
        GameCore* core = m_core.Get();
        if (core == nullptr) {
            break;
        }
        const std::vector<std::string>& params = command.Params();
        const CommandType type = command.CommandType();
        if (type == CommandType::CORE || type == CommandType::CAMERA) {
            const bool isCore = type == CommandType::CORE;
            Note(prefix + (isCore ? "core " : "camera ") + JoinParams(params));
            // Counted before the call, so a board that finishes at once cannot bring the counter
            // below zero.
            ++*waiting;
            const FinishCallback done = [waiting] { --*waiting; };
            if (isCore) {
                core->SetupScenarioCore(params, done);
            } else {
                core->SetupScenarioCamera(params, done);
            }
        } else if (type == CommandType::WAIT && !params.empty() && params[0] == "command") {
            const engine::FrameLoop& loop = GetNode().GetScene()->Loop();
            const double start = loop.Time();
            // With two stagings running the counter is 2, and the wait ends when both have called
            // done or the limit is reached. With none running it holds at the first check.
            const auto finished = [waiting, &loop, start] {
                return *waiting <= 0 || loop.Time() - start >= kWaitCommandLimitSeconds;
            };
            co_await engine::Until(finished);
            // Zeroing the old counter would not do: a late finisher would take it to -1, the next
            // staging back to 0, and the next wait would end too early.
            if (*waiting > 0) {
                engine::Log::Warn(prefix + "gave up waiting for " + std::to_string(*waiting) +
                                  " staging commands");
                // Late finishers count down a counter nobody waits on.
                waiting = std::make_shared<int32_t>(0);
            }
        } else if (type == CommandType::WAIT && params.size() > 1 && params[0] == "time") {
            double seconds = 0.0;
            if (ParseSeconds(params[1], seconds)) {
                co_await engine::Seconds{seconds};
            } else {
                engine::Log::Error(prefix + command.Name() + ": bad seconds \"" + params[1] + "\"");
            }
        }
    }
    // The guard is still alive here, so IsPlaying() reads true for a callback that runs inside
    // this call.
    engine::Invoke(_finish);
}

void SandboxStaging::Note(const std::string& _line) const {
    if (m_note) {
        m_note(_line);
    } else {
        engine::Log::Info(_line);
    }
}

}  // namespace kw
