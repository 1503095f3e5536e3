// Start-up to the first frame, next to what reading the package files alone costs: the game's
// own start (a headless host of 540x960, the application on the shipped folder, its first frame:
// the start-up screen under the curtain), and the start of a board (the shipped content loaded:
// master data, bundle, sprite animations, sound; map 2 set up, its first frame drawn and
// presented, which decodes the pictures it shows). The raw read
// reads every package file of the same folder into memory in one sized read each. Both run on
// content built once from the repository's content. Beside them, what parsing every sprite
// template would add if start-up still read them all.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/AppHost.h"
#include "app/Application.h"
#include "data/Settings.h"
#include "engine/files/Package.h"
#include "engine/spriteanim/SpriteAnimDocument.h"
#include "spriteanim/SpriteAnimData.h"
#include "support/ShippedContent.h"
#include "support/TempDir.h"

namespace {

const kwtest::FixtureContent& Content() {
    return kwbench::ShippedContent();
}

void BM_RawReadOfThePackages(benchmark::State& _state) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(Content().Shipped())) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    std::size_t bytes = 0;
    for (auto _ : _state) {
        bytes = 0;
        for (const auto& file : files) {
            std::ifstream in(file, std::ios::binary | std::ios::ate);
            std::string data(static_cast<std::size_t>(in.tellg()), '\0');
            in.seekg(0);
            in.read(data.data(), static_cast<std::streamsize>(data.size()));
            bytes += data.size();
            benchmark::DoNotOptimize(data.data());
        }
    }
    _state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_RawReadOfThePackages)->Unit(benchmark::kMillisecond);

void BM_GameToItsFirstFrame(benchmark::State& _state) {
    Content();  // built before the clock runs
    for (auto _ : _state) {
        kwtest::TempDir data;
        kw::AppHost::Options options;
        options.headless = true;
        options.width = 540;
        options.height = 960;
        options.shippedDir = Content().Shipped();
        options.dataDir = data.Path();
        std::string error;
        std::unique_ptr<kw::AppHost> host = kw::AppHost::Create(options, &error);
        const kw::Settings settings = kw::Settings::Load(
            options.shippedDir, [](const char*) -> const char* { return nullptr; }, {}, &error);
        std::unique_ptr<kw::Application> game =
            host ? kw::Application::Create(*host, settings, &error) : nullptr;
        if (!game) {
            _state.SkipWithError(error.c_str());
            return;
        }
        host->RunFrame();
        _state.PauseTiming();
        game.reset();
        host.reset();
        _state.ResumeTiming();
    }
}
BENCHMARK(BM_GameToItsFirstFrame)->Unit(benchmark::kMillisecond);

void BM_StartToTheFirstFrame(benchmark::State& _state) {
    Content();  // built before the clock runs
    kwtest::TempDir data;
    using Clock = std::chrono::steady_clock;
    Clock::duration loading{};
    Clock::duration drawing{};
    for (auto _ : _state) {
        std::string error;
        const Clock::time_point start = Clock::now();
        kwbench::Board board = kwbench::StartBoard(data.Path(), 540, 960, error);
        if (!board.sandbox) {
            _state.SkipWithError(error.c_str());
            return;
        }
        const Clock::time_point loaded = Clock::now();
        board.host->RunFrame();
        drawing += Clock::now() - loaded;
        loading += loaded - start;
        _state.PauseTiming();
        board.sandbox.reset();
        board.host.reset();
        _state.ResumeTiming();
    }
    // The two halves: loading the content and setting up the map, and the first frame, which
    // decodes the pictures it shows.
    const auto ms = [&](Clock::duration _d) {
        return std::chrono::duration<double, std::milli>(_d).count() /
               static_cast<double>(_state.iterations());
    };
    _state.counters["load_ms"] = ms(loading);
    _state.counters["frame_ms"] = ms(drawing);
}
BENCHMARK(BM_StartToTheFirstFrame)->Unit(benchmark::kMillisecond);

// What reading every sprite template up front would cost (start-up reads only those a board
// shows): all the templates of the shipped ssdata parsed from their entries.
void BM_ParseEverySpriteTemplate(benchmark::State& _state) {
    auto opened = engine::Package::OpenFile((Content().Shipped() / "ssdata").string());
    if (!opened.package) {
        _state.SkipWithError(opened.error.c_str());
        return;
    }
    std::vector<std::pair<std::string, std::string>> templates;
    std::size_t bytes = 0;
    for (const std::string& path : opened.package->EntryPaths()) {
        if (kw::SpriteAnimData::TemplateName(path).empty()) {
            continue;
        }
        auto read = opened.package->ReadNow(engine::Package::EntryName(path),
                                            engine::Package::EntryType(path));
        if (read.entry) {
            templates.emplace_back(path, std::string(read.entry->Bytes()));
            bytes += templates.back().second.size();
        }
    }
    for (auto _ : _state) {
        for (const auto& [path, text] : templates) {
            auto parsed = engine::SpriteAnimDocument::Parse(text, path);
            benchmark::DoNotOptimize(parsed.document);
        }
    }
    _state.counters["templates"] = static_cast<double>(templates.size());
    _state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_ParseEverySpriteTemplate)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
