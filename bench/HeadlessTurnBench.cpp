// Turns played with nothing drawn, as the balance simulator plays them.
//
// BM_StepTurnWith30ChasingEnemies: the real turn engine and managers on an open room where 30
// enemies that never lose sight of the player (and have no attack, so the player never dies)
// chase the player, who walks away from them to the right. They move as fast as the player, so
// the whole pack stays in pursuit; before the player reaches the far wall the board is built
// afresh (not timed). Measured per step turn, every frame of it; the argument is the frame time
// in milliseconds (10000: the simulator's long frames, 16: the game's 1/60 s). Counters: frames
// per turn, heap allocations per turn, and the enemies' mean distance from the player just
// before a board is rebuilt.
//
// BM_SimulatedTurnsPerSecond: whole auto-mode runs of the shipped map 2 through BalanceSim, on
// content loaded once, one fresh board per run, seeds 1, 2, 3, ... in turn; "turns" is the rate
// of simulated turns per second, board set-up and removal included.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include "actors/enemy/EnemyManager.h"
#include "actors/player/PlayerManager.h"
#include "app/AppHost.h"
#include "app/BoardContent.h"
#include "board/GameCommonFunc.h"
#include "board/GameCore.h"
#include "content/ContentBuilder.h"
#include "debug/BoardSandbox.h"
#include "engine/tasks/FrameLoop.h"
#include "sim/BalanceSim.h"
#include "support/AllocationCounter.h"
#include "support/FixtureContent.h"

namespace {

namespace fs = std::filesystem;

constexpr int kEnemyCount = 30;
constexpr int kPursuitMap = 50;
constexpr int kStartColumn = 8;
// Steps right from the start column before the wall at column 31 is near.
constexpr int kStepsPerBoard = 20;

// The shipped content plus map 50: a 30x30 open room, the player at (8, 15), 30 enemies of
// kind 900 in five columns of six on the left (columns 1 to 5, rows 3 to 28). Kind 900 notices
// the player 40 cells away (the whole board) and chases one cell a turn; it has no attack.
struct Content {
    Content() {
        content.Append(
            "EnemyData.csv",
            "900,enemy_mossling,50,-1,-1,P_R_C_40,GROUND+ENEMY,-1,-1,-1,false,-1,0,4001,4101\n");
        std::string options = "0,PLAYER_BASIC,1," + std::to_string(kStartColumn) + ",15\n";
        for (int i = 0; i < kEnemyCount; ++i) {
            options += "0,ENEMY_BASIC,900," + std::to_string(1 + i % 5) + "," +
                       std::to_string(3 + (i / 5) * 5) + "\n";
        }
        content.AddOpenRoom(kPursuitMap, "Bench_Option", options);
        kw::ContentBuilder::Build(
            content.Source(), content.Shipped(),
            kw::ContentBuilder::MASTER | kw::ContentBuilder::BUNDLE | kw::ContentBuilder::ART);
    }

    fs::path Shipped() const { return content.Shipped(); }
    fs::path Save() const { return content.Path() / "save"; }

    kwtest::FixtureContent content;
};

Content& SharedContent() {
    static Content content;
    return content;
}

// The pursuit board on a host that never draws, its content loaded once.
struct Pursuit {
    explicit Pursuit(double _frameTime) {
        const Content& content = SharedContent();
        kw::AppHost::Options host;
        host.headless = true;
        host.draw = false;
        host.frameTime = _frameTime;
        host.shippedDir = content.Shipped();
        host.dataDir = content.Save();
        std::string error;
        app = kw::AppHost::Create(host, &error);
        if (!app) {
            throw std::runtime_error(error);
        }
        loaded = kw::BoardContent::Load(*app, &error);
        if (!loaded) {
            throw std::runtime_error(error);
        }
        Rebuild();
    }
    ~Pursuit() {
        sandbox.reset();
        loaded.reset();
    }

    // A fresh board with the pack on the left and the player at its start.
    void Rebuild() {
        sandbox.reset();
        kw::BoardSandbox::Options board;
        board.mapId = kPursuitMap;
        std::string error;
        sandbox = kw::BoardSandbox::Create(*app, loaded, board, &error);
        if (!sandbox) {
            throw std::runtime_error(error);
        }
        enemies = dynamic_cast<const kw::EnemyManager*>(
            sandbox->Core().GetManager(kw::ObjectType::ENEMY));
        players = dynamic_cast<const kw::PlayerManager*>(
            sandbox->Core().GetManager(kw::ObjectType::PLAYER));
        if (enemies == nullptr || players == nullptr || RunUntilIdle() < 0) {
            throw std::runtime_error("the pursuit board did not set up");
        }
        if (enemies->Enemies().size() != static_cast<std::size_t>(kEnemyCount)) {
            throw std::runtime_error("the pursuit board has " +
                                     std::to_string(enemies->Enemies().size()) + " enemies");
        }
    }

    // Frames until the turn is over; -1 when it never ends.
    int RunUntilIdle() {
        int frames = 0;
        while (!sandbox->IsIdle()) {
            if (++frames > kw::BoardSandbox::kIdleFrameCap) {
                return -1;
            }
            app->RunFrame();
        }
        return frames;
    }

    // A step to the right; false when it did not start a turn.
    bool StepRight() {
        const int32_t turns = sandbox->TurnCount();
        sandbox->Step(2, false);
        return !sandbox->IsIdle() || sandbox->TurnCount() != turns;
    }

    double MeanDistance() const {
        const kw::Grid player = players->PlayerGrid();
        double sum = 0.0;
        for (const kw::EnemyBase* enemy : enemies->Enemies()) {
            sum += kw::GameCommonFunc::GetDistanceCount(enemy->Basic()->Grid(), player);
        }
        return sum / static_cast<double>(enemies->Enemies().size());
    }

    std::unique_ptr<kw::AppHost> app;
    std::shared_ptr<kw::BoardContent> loaded;
    std::unique_ptr<kw::BoardSandbox> sandbox;
    const kw::EnemyManager* enemies = nullptr;
    const kw::PlayerManager* players = nullptr;
};

void BM_StepTurnWith30ChasingEnemies(benchmark::State& _state) {
    Pursuit pursuit(static_cast<double>(_state.range(0)) / 1000.0);
    std::int64_t frames = 0;
    long allocations = 0;
    int stepsOnBoard = 0;
    double distance = 0.0;
    for (auto _ : _state) {
        if (stepsOnBoard == kStepsPerBoard) {
            _state.PauseTiming();
            distance = pursuit.MeanDistance();
            pursuit.Rebuild();
            stepsOnBoard = 0;
            _state.ResumeTiming();
        }
        const long before = kwbench::AllocationCount();
        if (!pursuit.StepRight()) {
            _state.SkipWithError("the step did not start a turn");
            break;
        }
        const int turnFrames = pursuit.RunUntilIdle();
        allocations += kwbench::AllocationCount() - before;
        if (turnFrames < 0) {
            _state.SkipWithError("a turn did not end");
            break;
        }
        frames += turnFrames;
        ++stepsOnBoard;
    }
    const double turns = static_cast<double>(_state.iterations());
    _state.counters["frames"] = static_cast<double>(frames) / turns;
    _state.counters["allocs"] = static_cast<double>(allocations) / turns;
    _state.counters["distance"] = distance > 0.0 ? distance : pursuit.MeanDistance();
}
BENCHMARK(BM_StepTurnWith30ChasingEnemies)->Arg(10000)->Arg(16)->Unit(benchmark::kMicrosecond);

void BM_SimulatedTurnsPerSecond(benchmark::State& _state) {
    kw::BalanceSim::Options options;
    options.shippedDir = SharedContent().Shipped();
    options.dataDir = SharedContent().Save();
    options.mapId = 2;
    options.seeds = {1};
    std::string error;
    const auto sim = kw::BalanceSim::Create(options, &error);
    if (!sim) {
        _state.SkipWithError(error.c_str());
        return;
    }
    std::int64_t turns = 0;
    std::int64_t frames = 0;
    int32_t seed = 0;
    for (auto _ : _state) {
        const auto run = sim->Play(++seed, &error);
        if (!run) {
            _state.SkipWithError(error.c_str());
            break;
        }
        turns += run->turns;
        frames += run->frames;
    }
    _state.counters["turns"] =
        benchmark::Counter(static_cast<double>(turns), benchmark::Counter::kIsRate);
    _state.counters["turns_per_run"] =
        static_cast<double>(turns) / static_cast<double>(_state.iterations());
    _state.counters["frames_per_turn"] =
        turns > 0 ? static_cast<double>(frames) / static_cast<double>(turns) : 0.0;
}
BENCHMARK(BM_SimulatedTurnsPerSecond)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
