#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/LaunchChecks.h"

namespace kw {

class AppHost;
class BoardContent;

// The balance simulator: plays auto-mode or skilled-player runs headless on the virtual clock, one
// fresh board (BoardSandbox) per seed on content loaded once, and sums up how they went. A run
// carries on through every exit to the next map until the player retires, the content has no next
// map, the turn budget is spent, or the auto mode gives up (or the frame cap is hit). Nothing is
// drawn.
class BalanceSim {
public:
    // Who plays: the game's own auto mode, or the skilled player (SkilledPlayer), the yardstick
    // of whether the content can be won.
    enum class Player { AUTO, SKILLED };

    struct Options {
        std::filesystem::path shippedDir;
        // Where the sound system may write; empty: a folder under the system's temporary one.
        std::filesystem::path dataDir;
        int32_t mapId = 1;
        std::vector<int32_t> seeds;
        Player player = Player::AUTO;
        // A run that arrives on this map ends there ("arrive"): the end of a region. 0: none.
        int32_t untilMap = 0;
        int32_t budget = 1000;       // turns a run may take
        std::int64_t maxFrames = 0;  // frames a run may take; 0: budget * kFramesPerTurn
        // Seconds per frame of the virtual clock; 0 for the game's 1/60.
        double frameTime = kFrameTime;
    };

    enum class End { EXIT, RETIRE, BUDGET, STOPPED, ARRIVE };

    struct Run {
        int32_t seed = 0;
        int32_t turns = 0;
        int32_t kills = 0;
        int32_t life = 0;
        int32_t lifeMax = 0;
        int32_t exitsTaken = 0;
        End end = End::STOPPED;
        int32_t endMap = 0;         // the map the run was on when it ended
        std::vector<int32_t> maps;  // every map the run stood on, in order
        // Why the player gave up ("no-way", ...), reported in place of "stopped"; empty when
        // the frame cap stopped the run.
        std::string autoStop;
        std::int64_t frames = 0;
        double seconds = 0.0;       // wall time of the frames played
        double boardSeconds = 0.0;  // wall time of building and removing the board
    };

    // A stuck board (no turn ends) is given up after this many frames per budgeted turn.
    static constexpr std::int64_t kFramesPerTurn = 600;
    // Nobody watches a run, so its frames are long: every wait and tween of the board (moves,
    // damage displays, the enemies' appearance waits of up to 2 s, camera moves) ends in the
    // first frame it sees, and a turn takes two or three frames instead of forty. The rules
    // count turns and seconds, never frames, so the reports match those of 1/60 s frames.
    static constexpr double kFrameTime = 10.0;

    // Seeds are 0 to kMaxSeed, and one report plays at most kMaxSeedCount of them.
    static constexpr int32_t kMaxSeed = static_cast<int32_t>(LaunchChecks::kMaxSeed);
    static constexpr std::int64_t kMaxSeedCount = 100000;

    // "7", "1-100" or "1,5,9-12" to the seeds in order; nothing with *_error naming the fault
    // and the limit it broke.
    static std::optional<std::vector<int32_t>> ParseSeeds(const std::string& _text,
                                                          std::string* _error);
    // Empty, or what is wrong with the options.
    static std::string Check(const Options& _options);

    static const char* EndName(End _end);
    // "auto" or "skilled" to the player; nothing for anything else.
    static std::optional<Player> ParsePlayer(const std::string& _text);

    // Opens a host that never draws and loads the content for every run; null with *_error.
    static std::unique_ptr<BalanceSim> Create(const Options& _options, std::string* _error);
    ~BalanceSim();
    BalanceSim(const BalanceSim&) = delete;
    BalanceSim& operator=(const BalanceSim&) = delete;

    // Plays one run on a fresh board and save; a seed gives the same run whatever was played
    // before it. Nothing with *_error when the board cannot be built.
    std::optional<Run> Play(int32_t _seed, std::string* _error);
    // Wall time of opening the host and loading the content.
    double LoadSeconds() const { return m_loadSeconds; }

    // One run on a host and content of its own (Create, then Play).
    static std::optional<Run> PlayRun(const Options& _options, int32_t _seed, std::string* _error);

    // "seed 3 turns 120 kills 4 life 12/30 exits-taken 1 end exit map 3": the same for the same
    // seed; a run the auto mode gave up ends with its reason ("end no-way").
    static std::string RunLine(const Run& _run);
    // "total runs .. mean-turns .. kills .. exits-taken .. exits .. retires .. budgets ..
    // stopped .. mean-life ..": exits counts the runs that ended at an exit with nowhere to go;
    // " arrivals N" follows when runs ended on their --until map.
    static std::string TotalLine(const std::vector<Run>& _runs);
    // The wall-time lines, which vary from one machine and moment to the next.
    static std::vector<std::string> TimeLines(const std::vector<Run>& _runs);

private:
    explicit BalanceSim(const Options& _options);

    Options m_options;
    std::unique_ptr<AppHost> m_host;
    // After the host: the content's textures and sound go before the host's renderer and audio.
    std::shared_ptr<BoardContent> m_content;
    double m_loadSeconds = 0.0;
};

}  // namespace kw
