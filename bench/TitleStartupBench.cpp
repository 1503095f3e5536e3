// Start-up from the shipped packages to the first frame in which the title takes touches, on the
// virtual clock (frames back to back, each one drawn offscreen), next to a plain read of the same
// five package files: the game's cost of opening its content against the disk's.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/AppHost.h"
#include "app/Application.h"
#include "content/ContentBuilder.h"
#include "data/Settings.h"
#include "engine/tasks/FrameLoop.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPackages[] = {"versiondata", "bundledata", "masterdata", "ssdata",
                                     "sounddata"};

// The real content with its storage folder, built once.
const fs::path& ContentFolder() {
    static const fs::path folder = [] {
        const fs::path out = fs::temp_directory_path() / "kindlewood-bench-startup";
        kw::ContentBuilder::Build(fs::path(KW_SOURCE_DIR) / "content", out / "data",
                                  kw::ContentBuilder::ALL, out / "storage");
        return out;
    }();
    return folder;
}

// Arg 1: every frame drawn, as a player sees it; 0: the frames run undrawn, which leaves the
// loading and the screens' own work.
void StartupToTitle(benchmark::State& _state) {
    const fs::path& content = ContentFolder();
    const bool draw = _state.range(0) != 0;
    for (auto _ : _state) {
        kwtest::TempDir data;
        kw::AppHost::Options options;
        options.headless = true;
        options.draw = draw;
        options.shippedDir = content / "data";
        options.dataDir = data.Path();
        std::string error;
        std::unique_ptr<kw::AppHost> host = kw::AppHost::Create(options, &error);
        const kw::Settings settings = kw::Settings::Load(
            options.shippedDir, [](const char*) -> const char* { return nullptr; },
            {{"storage", "file://" + (content / "storage").string()}}, &error);
        std::unique_ptr<kw::Application> game =
            host ? kw::Application::Create(*host, settings, &error) : nullptr;
        if (!game) {
            _state.SkipWithError(error.c_str());
            return;
        }
        if (!game->RunUntilTitle(20000)) {
            _state.SkipWithError(("the title did not come: " + game->TopName()).c_str());
            return;
        }
        _state.counters["frames"] = static_cast<double>(host->Loop().FrameCount());
        _state.PauseTiming();
        game.reset();
        host.reset();
        _state.ResumeTiming();
    }
}
BENCHMARK(StartupToTitle)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void RawPackageRead(benchmark::State& _state) {
    const fs::path shipped = ContentFolder() / "data";
    for (auto _ : _state) {
        std::size_t bytes = 0;
        for (const char* name : kPackages) {
            std::ifstream in(shipped / name, std::ios::binary);
            std::ostringstream content;
            content << in.rdbuf();
            bytes += content.str().size();
        }
        benchmark::DoNotOptimize(bytes);
        _state.counters["bytes"] = static_cast<double>(bytes);
    }
}
BENCHMARK(RawPackageRead)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
