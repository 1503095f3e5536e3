// Cost of the frame loop and of resuming tasks. Also counts heap allocations per frame: a frame
// whose tasks only wait must allocate nothing.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/tasks/FrameLoop.h"
#include "support/AllocationCounter.h"

namespace {

using engine::FrameLoop;
using engine::Task;
using engine::TaskOwner;

Task<> EveryFrame(long* _count) {
    while (true) {
        ++*_count;
        co_await engine::NextFrame{};
    }
}

Task<> Sleeper() {
    while (true) {
        co_await engine::Seconds{3600.0};
    }
}

Task<int> Step(int _value) {
    co_await engine::NextFrame{};
    co_return _value + 1;
}

Task<> Chain(long* _count) {
    int value = 0;
    while (true) {
        value = co_await Step(value);
        ++*_count;
    }
}

void ReportAllocations(benchmark::State& _state, long _before) {
    _state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(kwbench::AllocationCount() - _before) /
                           static_cast<double>(_state.iterations()));
}

// Frames whose tasks wait on long timers: the per-frame overhead of the loop itself.
void BM_IdleFrame(benchmark::State& _state) {
    FrameLoop loop;
    TaskOwner owner;
    for (int i = 0; i < _state.range(0); ++i) {
        loop.Start(owner, Sleeper());
    }
    loop.RunFrame();
    const long before = kwbench::AllocationCount();
    for (auto _ : _state) {
        loop.RunFrame();
    }
    ReportAllocations(_state, before);
}
BENCHMARK(BM_IdleFrame)->Arg(0)->Arg(1000);

// Every task resumes once per frame.
void BM_ResumeEveryFrame(benchmark::State& _state) {
    FrameLoop loop;
    TaskOwner owner;
    long count = 0;
    for (int i = 0; i < _state.range(0); ++i) {
        loop.Start(owner, EveryFrame(&count));
    }
    const long before = kwbench::AllocationCount();
    for (auto _ : _state) {
        loop.RunFrame();
    }
    ReportAllocations(_state, before);
    _state.SetItemsProcessed(count);
}
BENCHMARK(BM_ResumeEveryFrame)->Arg(1000);

// Each frame every task finishes one awaited child and starts the next (one frame allocation).
void BM_ChildPerFrame(benchmark::State& _state) {
    FrameLoop loop;
    TaskOwner owner;
    long count = 0;
    for (int i = 0; i < _state.range(0); ++i) {
        loop.Start(owner, Chain(&count));
    }
    for (auto _ : _state) {
        loop.RunFrame();
    }
    _state.SetItemsProcessed(count);
}
BENCHMARK(BM_ChildPerFrame)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
