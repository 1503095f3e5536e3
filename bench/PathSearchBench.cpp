// Cost of the auto mode's path search: across an open board, and through a zigzag maze that
// runs the search into its expansion cap. Each is measured into a fresh record (what a decision
// does) and into a reused one (the buffers kept).
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "board/GameCommonFunc.h"
#include "engine/files/Csv.h"
#include "support/AllocationCounter.h"

namespace {

using kw::Grid;
using kw::ObjectStatus;
using kw::ObjectType;
using AStarData = kw::GameCommonFunc::AStarData;

constexpr int kBoardSize = 32;

std::vector<Grid> ShippedPriorityGrid() {
    // The board's first nine offsets, as the shipped content lists them.
    const std::string text = "x,y\n0,0\n0,-1\n1,0\n0,1\n-1,0\n1,-1\n1,1\n-1,1\n-1,-1\n";
    return kw::GameCommonFunc::LoadPriorityGrid(engine::Csv::Parse(text, "PriorityGrid").sheet);
}

// Walls of the map kind on a 32x32 board; every other kind reports nothing, as on a board
// without characters, so every free candidate asks all six kinds.
struct Walls {
    std::array<bool, kBoardSize * kBoardSize> closed{};

    AStarData::GetObjectStatusFunc Status() const {
        return [this](ObjectType _type, Grid _grid) {
            if (_type == ObjectType::MAP &&
                closed[static_cast<size_t>(_grid.y * kBoardSize + _grid.x)]) {
                return ObjectStatus::CLOSE;
            }
            return ObjectStatus::NOT_EXIST;
        };
    }
};

// Every odd row a wall with one gap, at the right end and the left end in turn.
Walls Maze() {
    Walls walls;
    for (int y = 1; y < kBoardSize; y += 2) {
        const int gap = (y / 2) % 2 == 0 ? kBoardSize - 1 : 0;
        for (int x = 0; x < kBoardSize; ++x) {
            walls.closed[static_cast<size_t>(y * kBoardSize + x)] = x != gap;
        }
    }
    return walls;
}

struct Route {
    Walls walls;
    Grid start;
    Grid goal;
};

Route OpenBoard() {
    return {Walls(), {0, 0}, {31, 31}};
}

Route MazeBoard() {
    return {Maze(), {0, 0}, {0, 30}};
}

void Report(benchmark::State& _state, const AStarData& _data, long _allocations) {
    _state.counters["expansions"] = static_cast<double>(_data.CloseList().size());
    _state.counters["path"] = static_cast<double>(_data.RootGrids().size());
    _state.counters["allocs/search"] =
        benchmark::Counter(static_cast<double>(_allocations), benchmark::Counter::kAvgIterations);
}

void FreshRecord(benchmark::State& _state, const Route& _route) {
    kw::GameCommonFunc common(ShippedPriorityGrid());
    const AStarData::GetObjectStatusFunc status = _route.walls.Status();
    long allocations = 0;
    for (auto _ : _state) {
        const long before = kwbench::AllocationCount();
        AStarData data = AStarData::Create(common, _route.start, _route.goal, status);
        allocations += kwbench::AllocationCount() - before;
        benchmark::DoNotOptimize(data.RootGrids().data());
    }
    Report(_state, AStarData::Create(common, _route.start, _route.goal, status), allocations);
}

void ReusedRecord(benchmark::State& _state, const Route& _route) {
    kw::GameCommonFunc common(ShippedPriorityGrid());
    const AStarData::GetObjectStatusFunc status = _route.walls.Status();
    AStarData data;
    data.Search(common, _route.start, _route.goal, status);
    long allocations = 0;
    for (auto _ : _state) {
        const long before = kwbench::AllocationCount();
        data.Search(common, _route.start, _route.goal, status);
        allocations += kwbench::AllocationCount() - before;
        benchmark::DoNotOptimize(data.RootGrids().data());
    }
    Report(_state, data, allocations);
}

void BM_PathSearchOpenBoard(benchmark::State& _state) {
    FreshRecord(_state, OpenBoard());
}
void BM_PathSearchOpenBoardReused(benchmark::State& _state) {
    ReusedRecord(_state, OpenBoard());
}
void BM_PathSearchMaze(benchmark::State& _state) {
    FreshRecord(_state, MazeBoard());
}
void BM_PathSearchMazeReused(benchmark::State& _state) {
    ReusedRecord(_state, MazeBoard());
}

BENCHMARK(BM_PathSearchOpenBoard);
BENCHMARK(BM_PathSearchOpenBoardReused);
BENCHMARK(BM_PathSearchMaze);
BENCHMARK(BM_PathSearchMazeReused);

}  // namespace

BENCHMARK_MAIN();
