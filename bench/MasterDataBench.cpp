// Start-up cost of the master data: open the shipped package file and read every table through
// the store on a virtual frame loop (frames run back to back, no sleeping).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "content/ContentBuilder.h"
#include "data/MasterData.h"
#include "engine/files/Package.h"
#include "engine/tasks/FrameLoop.h"
#include "engine/tasks/TaskOwner.h"

namespace {

namespace fs = std::filesystem;

// The real content, built once into a folder of its own.
const fs::path& ShippedFolder() {
    static const fs::path folder = [] {
        const fs::path out = fs::temp_directory_path() / "kindlewood-bench-masterdata";
        kw::ContentBuilder::Build(fs::path(KW_SOURCE_DIR) / "content", out,
                                  kw::ContentBuilder::MASTER | kw::ContentBuilder::BUNDLE);
        return out;
    }();
    return folder;
}

void LoadMasterData(benchmark::State& _state) {
    const std::string file = (ShippedFolder() / "masterdata").string();
    for (auto _ : _state) {
        engine::PackageOpenResult opened = engine::Package::OpenFile(file);
        if (!opened.package) {
            _state.SkipWithError(opened.error.c_str());
            return;
        }
        engine::FrameLoop loop(engine::FrameLoop::Mode::VIRTUAL);
        kw::MasterData master;
        bool done = false;
        bool succeeded = false;
        {
            engine::TaskOwner owner;
            loop.Start(owner, master.Load(
                                  opened.package,
                                  [&] {
                                      done = true;
                                      succeeded = true;
                                  },
                                  [&] { done = true; }));
            loop.RunUntil([&done] { return done; }, 100000);
        }
        if (!succeeded) {
            _state.SkipWithError(master.LastError().c_str());
            return;
        }
        benchmark::DoNotOptimize(master.LocalizeData());
        _state.counters["frames"] = static_cast<double>(loop.FrameCount());
    }
}
BENCHMARK(LoadMasterData)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
