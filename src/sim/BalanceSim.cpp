/*
 * Plays whole dungeon runs without a picture and reports how they went. Create loads the host and
 * the content once; Play then builds a new board for its seed, runs frames until an end condition
 * holds, and copies the outcome into a Run before removing the board. Nothing but the host and the
 * content is carried from one run to the next. ParseSeeds, ParsePlayer and Check deal with the
 * settings without loading anything. RunLine, TotalLine and TimeLines turn finished runs into
 * text, with timings in the last alone.
 */
#include "sim/BalanceSim.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

#include "app/AppHost.h"
#include "app/BoardContent.h"
#include "app/LaunchChecks.h"
#include "data/MasterData.h"
#include "debug/BoardSandbox.h"
#include "save/SaveData.h"
#include "sim/SkilledPlayer.h"

namespace kw {

namespace {

// A seed: digits only, 0 to BalanceSim::kMaxSeed; nothing with *_error for anything else.
std::optional<int32_t> Seed(const std::string& _text, std::string* _error) {
    // Refusing everything but digits shuts out signs and blanks, and it means the conversions
    // below find a number to read.
    if (_text.empty() || _text.find_first_not_of("0123456789") != std::string::npos) {
        *_error = "\"" + _text + "\" is not a seed (a seed N or a range FIRST-LAST, e.g. 1-100)";
        return std::nullopt;
    }
    // Leading zeros are skipped before the length is judged, so "0000000000007" is seed 7. The
    // length test stands first because stoll would throw on a very long number; ten digits fit it
    // easily.
    const std::size_t digits = _text.find_first_not_of('0');
    if (digits != std::string::npos &&
        (_text.size() - digits > 10 || std::stoll(_text.substr(digits)) > BalanceSim::kMaxSeed)) {
        *_error = "seed " + _text + " is past the largest, " + std::to_string(BalanceSim::kMaxSeed);
        return std::nullopt;
    }
    // Text made of zeros alone has no first other digit and is seed 0.
    return static_cast<int32_t>(digits == std::string::npos ? 0 : std::stol(_text));
}

std::string Fixed(double _value, int _decimals) {
    char text[64];
    std::snprintf(text, sizeof(text), "%.*f", _decimals, _value);
    return text;
}

// Map changes stamp the next map's random seed from the board's clock: a run must not depend on
// when it was played, so each run gets a clock of its own seed.
std::function<int32_t()> SeededClock(int32_t _seed) {
    // Unsigned arithmetic wraps by definition, so large seeds are no problem here.
    uint32_t state = static_cast<uint32_t>(_seed) * 2654435761u + 1u;
    // The state lives inside the lambda, so a copy of the function carries on from its own state.
    return [state]() mutable {
        state = state * 1664525u + 1013904223u;
        // Dropping the lowest bit leaves 31 bits, so the result is not negative. Seed 0 starts
        // with state 1, moves to 1015568748 and returns 507784374.
        return static_cast<int32_t>(state >> 1);
    };
}

}  // namespace

std::optional<std::vector<int32_t>> BalanceSim::ParseSeeds(const std::string& _text,
                                                           std::string* _error) {
    const std::string flag = "--seeds \"" + _text + "\": ";
    std::vector<int32_t> seeds;
    std::size_t start = 0;
    // The <= lets an empty entry at the very end be seen: "1," leaves start at 2, equal to the
    // size, and entry 2 is refused. Empty text fails in the same way as entry 1. _error must not
    // be null, since the failures below write straight through it.
    for (int entry = 1; start <= _text.size(); ++entry) {
        // Without a further comma find returns npos, which min turns into the end of the text.
        // "1-3,7" is cut into "1-3" and "7" and gives 1, 2, 3, 7.
        const std::size_t comma = std::min(_text.find(',', start), _text.size());
        const std::string part = _text.substr(start, comma - start);
        start = comma + 1;
        if (part.empty()) {
            *_error = flag + "entry " + std::to_string(entry) +
                      " is empty (a seed N or a range FIRST-LAST between commas)";
            return std::nullopt;
        }
        const std::size_t dash = part.find('-');
        std::string problem;
        const auto first = Seed(part.substr(0, dash), &problem);
        // Without a dash the entry is a range of one seed. If the first number was bad the second
        // is not read, so the message about the first is kept. For "1-2-3" the second part is
        // "2-3", which Seed refuses.
        const auto last =
            !first || dash == std::string::npos ? first : Seed(part.substr(dash + 1), &problem);
        if (!first || !last) {
            *_error = flag + problem;
            return std::nullopt;
        }
        if (*last < *first) {
            *_error = flag + "the range " + part + " ends before it starts";
            return std::nullopt;
        }
        // Counted before anything is kept: a range of a billion seeds is a typing slip.
        const std::int64_t count = std::int64_t{*last} - *first + 1;
        // seeds.size() brings in the earlier entries, so several ranges cannot pass the limit
        // together either.
        if (static_cast<std::int64_t>(seeds.size()) + count > kMaxSeedCount) {
            *_error = flag + "more than the " + std::to_string(kMaxSeedCount) +
                      " seeds one report plays (" + part + " alone has " + std::to_string(count) +
                      ")";
            return std::nullopt;
        }
        // The 64-bit counter can step past the last seed even if that is the largest int32_t.
        // Repeated seeds are kept: "5,5" plays seed 5 twice.
        for (std::int64_t seed = *first; seed <= *last; ++seed) {
            seeds.push_back(static_cast<int32_t>(seed));
        }
    }
    return seeds;
}

std::string BalanceSim::Check(const Options& _options) {
    // The first problem found is the one returned; empty means the options can be used.
    if (_options.seeds.empty()) {
        return "no seeds to play (--seeds, e.g. 1-100)";
    }
    if (_options.mapId <= 0) {
        return "--map " + std::to_string(_options.mapId) + ": map ids start at 1";
    }
    // Zero is allowed and means that there is no map to arrive on; Play tests for that.
    if (_options.untilMap < 0) {
        return "--until " + std::to_string(_options.untilMap) + ": map ids start at 1";
    }
    if (_options.budget <= 0) {
        return "--budget " + std::to_string(_options.budget) + ": a run needs at least one turn";
    }
    if (std::string problem = LaunchChecks::FrameTime(_options.frameTime); !problem.empty()) {
        return problem;
    }
    // Zero is allowed here too: Play then works out the limit from the budget.
    if (_options.maxFrames < 0) {
        return "--max-frames " + std::to_string(_options.maxFrames) + ": cannot be negative";
    }
    return {};
}

const char* BalanceSim::EndName(End _end) {
    switch (_end) {
        case End::EXIT:
            return "exit";
        case End::RETIRE:
            return "retire";
        case End::BUDGET:
            return "budget";
        case End::ARRIVE:
            return "arrive";
        case End::STOPPED:
            // Leaves the switch for the return below, which also gives the function a result for a
            // value outside the enumeration. With no default case, a compiler can warn when a new
            // End is left out.
            break;
    }
    return "stopped";
}

std::optional<BalanceSim::Player> BalanceSim::ParsePlayer(const std::string& _text) {
    if (_text == "auto") {
        return Player::AUTO;
    }
    if (_text == "skilled") {
        return Player::SKILLED;
    }
    return std::nullopt;
}

std::unique_ptr<BalanceSim> BalanceSim::Create(const Options& _options, std::string* _error) {
    // Started before the host is made, so m_loadSeconds covers the host, the content and the check
    // of the start.
    const auto began = std::chrono::steady_clock::now();
    std::unique_ptr<BalanceSim> sim(new BalanceSim(_options));
    AppHost::Options hostOptions;
    hostOptions.headless = true;
    hostOptions.draw = false;
    hostOptions.frameTime = _options.frameTime;
    // The picture is never drawn; its size is only the scene's screen size.
    hostOptions.width = 90;
    hostOptions.height = 160;
    hostOptions.shippedDir = _options.shippedDir;
    hostOptions.dataDir = _options.dataDir.empty()
                              ? std::filesystem::temp_directory_path() / "kindlewood-sim"
                              : _options.dataDir;
    // The host comes first because the content is loaded through it. On each early return the
    // unique_ptr frees what was built so far.
    sim->m_host = AppHost::Create(hostOptions, _error);
    if (!sim->m_host) {
        return nullptr;
    }
    sim->m_content = BoardContent::Load(*sim->m_host, _error);
    if (!sim->m_content) {
        return nullptr;
    }
    // Every run starts on the map's first start, as a fresh save does.
    std::string problem =
        LaunchChecks::MapStart(sim->m_content->Master(), _options.mapId, 1,
                               (sim->m_host->ShippedDir() / "masterdata").string());
    if (!problem.empty()) {
        if (_error != nullptr) {
            *_error = std::move(problem);
        }
        return nullptr;
    }
    sim->m_loadSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    return sim;
}

BalanceSim::BalanceSim(const Options& _options) : m_options(_options) {}

BalanceSim::~BalanceSim() = default;

std::optional<BalanceSim::Run> BalanceSim::PlayRun(const Options& _options, int32_t _seed,
                                                   std::string* _error) {
    // Loads everything for a single run. For several seeds, call Create once and then Play for
    // each.
    std::unique_ptr<BalanceSim> sim = Create(_options, _error);
    if (!sim) {
        return std::nullopt;
    }
    return sim->Play(_seed, _error);
}

std::optional<BalanceSim::Run> BalanceSim::Play(int32_t _seed, std::string* _error) {
    const auto building = std::chrono::steady_clock::now();
    BoardSandbox::Options board;
    board.mapId = m_options.mapId;
    board.seed = _seed;
    board.clock = SeededClock(_seed);
    std::unique_ptr<BoardSandbox> sandbox = BoardSandbox::Create(*m_host, m_content, board, _error);
    if (!sandbox) {
        return std::nullopt;
    }
    // Building is timed apart from playing; the removal at the end is added to it.
    std::chrono::duration<double> boardTime = std::chrono::steady_clock::now() - building;

    bool retired = false;
    // A fresh run counts from nothing (a fresh save has no counts yet).
    SaveData::Parameter::DungeonRecode& recode = sandbox->Save().Param().m_dungeonRecode;
    recode.m_totalTurn = 0;
    recode.m_killEnemyCount = 0;
    // Turns are the dungeon turns the save counts: auto turns raise no turn-end event, and the
    // save's count is the one the game keeps. A retirement files it as the lowest so far.
    const auto turns = [&] { return retired ? recode.m_totalTurnMin : recode.m_totalTurn; };

    Run run;
    run.seed = _seed;
    // The life the run ended with: the next map's start gives a retired player a new run's life.
    int32_t endLife = 0;
    int32_t endLifeMax = 0;
    bool noNextMap = false;
    bool arrived = false;
    bool startAuto = true;
    std::unique_ptr<SkilledPlayer> skilled;
    if (m_options.player == Player::SKILLED) {
        skilled = std::make_unique<SkilledPlayer>(*sandbox, m_content->Master());
    }
    run.endMap = m_options.mapId;
    run.maps.push_back(m_options.mapId);
    // The handler notes what happened and leaves ending the run to the loop, which reads the flags
    // at the top of its next pass. It captures this function's variables by reference, so it must
    // not be called once Play has returned.
    sandbox->SetMapChangeHandler([&](int32_t _mapId, int32_t) {
        const SaveData::Parameter& param = sandbox->Save().Param();
        // A retirement starts the player over: it is the only change that forgets the life cap.
        if (param.m_lifeMax < 0) {
            // Returns before the exit is counted: a retirement changes the map too, but the player
            // took no exit.
            retired = true;
            endLife = param.m_life;
            endLifeMax = param.m_lifeMax;
            return;
        }
        ++run.exitsTaken;
        // If the save does not stand on the announced map, the exit led nowhere. With 9 announced
        // and the save still at 8, the exit is counted, but 9 is not added to the maps and endMap
        // stays 8.
        noNextMap = param.m_mapId != _mapId;
        if (!noNextMap) {
            run.endMap = param.m_mapId;
            run.maps.push_back(param.m_mapId);
        }
        arrived = !noNextMap && m_options.untilMap > 0 && param.m_mapId == m_options.untilMap;
        if (skilled) {
            skilled->OnMapChange();
        }
        // The path to the old exit means nothing on the new map: the mode starts afresh there.
        startAuto = true;
    });

    // The budget is widened before the multiplication, so a large one does not overflow 32 bits.
    const std::int64_t maxFrames =
        m_options.maxFrames > 0 ? m_options.maxFrames
                                : static_cast<std::int64_t>(m_options.budget) * kFramesPerTurn;
    const auto began = std::chrono::steady_clock::now();
    std::int64_t frame = 0;
    for (;; ++frame) {
        // The order decides ties. A player who retires or arrives on the very turn that uses up
        // the budget is recorded as retired or arrived, not as out of budget.
        if (retired) {
            run.end = End::RETIRE;
            break;
        }
        if (noNextMap) {
            run.end = End::EXIT;
            break;
        }
        if (arrived) {
            run.end = End::ARRIVE;
            break;
        }
        if (turns() >= m_options.budget) {
            run.end = End::BUDGET;
            break;
        }
        // Catches a board that keeps running frames without counting turns, which the budget alone
        // would not end. autoStop stays empty, so the lines say "stopped".
        if (frame >= maxFrames) {
            run.end = End::STOPPED;
            break;
        }
        // A new move is asked for only when the board is idle; otherwise the pass just runs the
        // next frame of what is going on.
        if (sandbox->IsIdle() && skilled) {
            // False means the player has no turn to make. The reason goes into autoStop, which the
            // run line prints in place of "stopped".
            if (!skilled->PlayTurn()) {
                run.end = End::STOPPED;
                run.autoStop = skilled->StopName();
                break;
            }
        } else if (sandbox->IsIdle()) {
            if (startAuto) {
                startAuto = false;
                // Switched off first so that switching it on is a new start, even if it was still
                // on from the map before.
                sandbox->SetAutoMode(false);
                sandbox->SetAutoMode(true);
            } else if (sandbox->AutoModeEnded()) {
                run.end = End::STOPPED;
                run.autoStop = sandbox->AutoStopName();
                break;
            }
        }
        m_host->RunFrame();
    }
    // The pass that breaks out does not run a frame, so this is exactly the number of frames run.
    run.frames = frame;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();

    const SaveData::Parameter& param = sandbox->Save().Param();
    // A retirement files the run's count as the best so far (the save is fresh, so it is this
    // run's) and clears the running one.
    run.kills = std::max(retired ? recode.m_killEnemyCountMax : recode.m_killEnemyCount, 0);
    run.turns = turns();
    // After a retirement the save already holds the next run's life, so the values kept by the
    // handler are used. The cap it kept is below zero by its own test, so a retired run reports a
    // cap of 0.
    run.life = retired ? endLife : param.m_life;
    run.lifeMax = std::max(retired ? endLifeMax : param.m_lifeMax, 0);
    const auto removing = std::chrono::steady_clock::now();
    // Removed here and not at the end of the function, so that its time can be measured. param and
    // recode point into the board, so all reading of the save has to come before this.
    sandbox.reset();
    boardTime += std::chrono::steady_clock::now() - removing;
    run.boardSeconds = boardTime.count();
    return run;
}

std::string BalanceSim::RunLine(const Run& _run) {
    // For example "seed 7 turns 120 kills 9 life 30/50 exits-taken 2 end arrive map 3". A reason
    // in autoStop replaces the general name of the end.
    return "seed " + std::to_string(_run.seed) + " turns " + std::to_string(_run.turns) +
           " kills " + std::to_string(_run.kills) + " life " + std::to_string(_run.life) + "/" +
           std::to_string(_run.lifeMax) + " exits-taken " + std::to_string(_run.exitsTaken) +
           " end " + (_run.autoStop.empty() ? std::string(EndName(_run.end)) : _run.autoStop) +
           " map " + std::to_string(_run.endMap);
}

std::string BalanceSim::TotalLine(const std::vector<Run>& _runs) {
    int64_t turns = 0;
    int64_t kills = 0;
    int64_t life = 0;
    int64_t exitsTaken = 0;
    // Indexed by the value of End, so the values must lie within 0 to 4; a further End needs
    // another slot here.
    int counts[5] = {0, 0, 0, 0, 0};
    for (const Run& run : _runs) {
        turns += run.turns;
        kills += run.kills;
        life += run.life;
        exitsTaken += run.exitsTaken;
        ++counts[static_cast<int>(run.end)];
    }
    // With no runs the sums are zero, and dividing by 1 gives means of 0.0 instead of an undefined
    // 0/0. Runs of 100 and 151 turns give mean-turns 125.5.
    const double count = _runs.empty() ? 1.0 : static_cast<double>(_runs.size());
    return "total runs " + std::to_string(_runs.size()) + " mean-turns " +
           Fixed(static_cast<double>(turns) / count, 1) + " kills " + std::to_string(kills) +
           " exits-taken " + std::to_string(exitsTaken) + " exits " +
           std::to_string(counts[static_cast<int>(End::EXIT)]) + " retires " +
           std::to_string(counts[static_cast<int>(End::RETIRE)]) + " budgets " +
           std::to_string(counts[static_cast<int>(End::BUDGET)]) + " stopped " +
           std::to_string(counts[static_cast<int>(End::STOPPED)]) + " mean-life " +
           Fixed(static_cast<double>(life) / count, 1) +
           (counts[static_cast<int>(End::ARRIVE)] > 0
                ? " arrivals " + std::to_string(counts[static_cast<int>(End::ARRIVE)])
                : std::string());
}

std::vector<std::string> BalanceSim::TimeLines(const std::vector<Run>& _runs) {
    double seconds = 0.0;
    int64_t turns = 0;
    int64_t frames = 0;
    double boardSeconds = 0.0;
    for (const Run& run : _runs) {
        seconds += run.seconds;
        turns += run.turns;
        frames += run.frames;
        boardSeconds += run.boardSeconds;
    }
    // Also covers an empty list: past this point there is at least one run, so dividing by the
    // number of runs further down is defined.
    if (turns == 0) {
        return {"time " + Fixed(seconds, 3) + " s, no turns played"};
    }
    // Divides totals by total turns, so long runs weigh more than short ones. 2 s over 400 turns
    // give 5.000 ms per turn and 200.0 turns per second; board set-up is not in those seconds and
    // has its own line.
    const auto perTurn = [turns](double _value) { return _value / static_cast<double>(turns); };
    return {
        "time-per-turn " + Fixed(1000.0 * perTurn(seconds), 3) + " ms",
        "turns-per-second " + Fixed(seconds > 0.0 ? static_cast<double>(turns) / seconds : 0.0, 1),
        "frames-per-turn " + Fixed(perTurn(static_cast<double>(frames)), 2),
        "board-setup-per-run " +
            Fixed(1000.0 * boardSeconds / static_cast<double>(_runs.size()), 3) + " ms"};
}

}  // namespace kw
