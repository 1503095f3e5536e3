// Whole turns through the turn engine with the real map, player and item managers on the virtual
// clock, nothing drawn: a step on a map with 30 items (every item takes part in the item pass),
// and a punch whose DAMAGE request is resolved through all six managers. Besides the time per
// turn (every frame of it, animations included) the counters give the frames a turn lasts, the
// cost of one frame of the board at rest, and "engine_us": the turn's time less that many frames
// at rest, i.e. the engine's own work per turn without the waits for animations.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "app/AppHost.h"
#include "content/ContentBuilder.h"
#include "debug/BoardSandbox.h"
#include "engine/base/Log.h"
#include "engine/tasks/FrameLoop.h"
#include "support/FixtureContent.h"

namespace {

namespace fs = std::filesystem;

// The shipped content plus map 50: an open room, the player at (5, 15), 30 items along the
// top rows, far from where the player walks.
struct Board {
    Board() {
        std::string options = "0,PLAYER_BASIC,1,5,15\n";
        for (int i = 0; i < 30; ++i) {
            options += "0,ITEM_BASIC," + std::to_string(10 + i % 6) + "," +
                       std::to_string(1 + i % 15 * 2) + "," + std::to_string(1 + i / 15) + "\n";
        }
        content.AddOpenRoom(50, "Bench_Option", options);
        kw::ContentBuilder::Build(
            content.Source(), content.Shipped(),
            kw::ContentBuilder::MASTER | kw::ContentBuilder::BUNDLE | kw::ContentBuilder::ART);

        kw::AppHost::Options host;
        host.headless = true;
        host.shippedDir = content.Shipped();
        host.dataDir = content.Path() / "save";
        std::string error;
        app = kw::AppHost::Create(host, &error);
        if (!app) {
            throw std::runtime_error(error);
        }
        kw::BoardSandbox::Options board;
        board.mapId = 50;
        sandbox = kw::BoardSandbox::Create(*app, board, &error);
        if (!sandbox) {
            throw std::runtime_error(error);
        }
        RunFramesUntilIdle();
    }
    ~Board() {
        sandbox.reset();
        app.reset();
    }

    // Frames of the loop (tasks, scene update) without drawing; the frame count.
    int RunFramesUntilIdle() {
        int frames = 0;
        while (!sandbox->IsIdle() && frames < kw::BoardSandbox::kIdleFrameCap) {
            app->Loop().RunFrame();
            ++frames;
        }
        return frames;
    }

    // Microseconds of one frame with the board at rest.
    double RestFrameMicros() {
        constexpr int kFrames = 300;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kFrames; ++i) {
            app->Loop().RunFrame();
        }
        const std::chrono::duration<double, std::micro> spent =
            std::chrono::steady_clock::now() - start;
        return spent.count() / kFrames;
    }

    kwtest::FixtureContent content;
    std::unique_ptr<kw::AppHost> app;
    std::unique_ptr<kw::BoardSandbox> sandbox;
};

Board& Shared() {
    static Board board;
    return board;
}

void Report(benchmark::State& _state, Board& _board, double _restMicros, std::int64_t _frames,
            double _turnMicros) {
    const double turns = static_cast<double>(_state.iterations());
    const double framesPerTurn = static_cast<double>(_frames) / turns;
    const double perTurn = _turnMicros / turns;
    _state.counters["frames"] = framesPerTurn;
    _state.counters["us_per_frame"] = perTurn / framesPerTurn;
    _state.counters["rest_frame_us"] = _restMicros;
    _state.counters["engine_us"] = perTurn - framesPerTurn * _restMicros;
    (void)_board;
}

void BM_StepTurnWith30Items(benchmark::State& _state) {
    Board& board = Shared();
    const double rest = board.RestFrameMicros();
    std::int64_t frames = 0;
    double micros = 0.0;
    int direction = 2;  // right, then left, back and forth on row 15
    for (auto _ : _state) {
        const auto start = std::chrono::steady_clock::now();
        board.sandbox->Step(direction, false);
        frames += board.RunFramesUntilIdle();
        micros +=
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count();
        direction = direction == 2 ? 6 : 2;
    }
    Report(_state, board, rest, frames, micros);
}
BENCHMARK(BM_StepTurnWith30Items)->Unit(benchmark::kMicrosecond);

void BM_PunchDamageThroughSixManagers(benchmark::State& _state) {
    Board& board = Shared();
    const double rest = board.RestFrameMicros();
    std::int64_t frames = 0;
    double micros = 0.0;
    for (auto _ : _state) {
        const auto start = std::chrono::steady_clock::now();
        board.sandbox->Attack();
        frames += board.RunFramesUntilIdle();
        micros +=
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count();
    }
    Report(_state, board, rest, frames, micros);
}
BENCHMARK(BM_PunchDamageThroughSixManagers)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
