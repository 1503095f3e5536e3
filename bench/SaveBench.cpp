// The cost of keeping the player's progress: UserData writing a full save (JSON, AES, Base64,
// temporary file, fsync, rename, folder fsync), next to the same work without the disk, so the
// share of the flushes shows. The save folder is on the system's temporary file system.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/tasks/FrameLoop.h"
#include "engine/tasks/TaskOwner.h"
#include "save/SaveData.h"
#include "save/UserData.h"
#include "support/TempDir.h"

namespace {

using Parameter = kw::SaveData::Parameter;

// As much as a long game gathers: a full bag, the most statuses, every kind of memory well
// filled, records set.
kw::SaveData FullSave() {
    kw::SaveData save;
    Parameter& param = save.m_param;
    param.m_mapId = 12;
    param.m_mapStartId = 2;
    param.m_life = 180;
    param.m_lifeMax = 200;
    for (int32_t index = 0; index < 20; ++index) {
        param.m_playerStatuses.emplace_back(100 + index, 30);
    }
    for (int32_t index = 0; index < 100; ++index) {
        param.m_userItems.emplace_back(index, 1000 + index % 60, index * 7, -1, index);
    }
    param.m_specialItems = {{1, 99999}, {2, 1}};
    for (auto type : {Parameter::Memory::Type::ENEMY, Parameter::Memory::Type::ITEM,
                      Parameter::Memory::Type::SCENARIO}) {
        Parameter::Memory memory(type);
        for (int32_t id = 1; id <= 150; ++id) {
            memory.m_ids.push_back(id * 3);
        }
        param.m_memories.push_back(memory);
    }
    param.m_dungeonRecode = {412, 388, 95, 140};
    param.m_randomSeed = 517;
    return save;
}

// Encrypt and encode only: what a save costs before it reaches the disk.
void EncodeFullSave(benchmark::State& _state) {
    const kw::UserData userData(std::filesystem::path("/unused"));
    const kw::SaveData save = FullSave();
    size_t bytes = 0;
    for (auto _ : _state) {
        const std::string file = userData.Encode(save);
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    _state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(EncodeFullSave);

// The whole write, done at once.
void SaveNowFullSave(benchmark::State& _state) {
    kwtest::TempDir dir;
    kw::UserData userData(dir.Path());
    const kw::SaveData save = FullSave();
    for (auto _ : _state) {
        if (!userData.SaveNow(save).empty()) {
            _state.SkipWithError(userData.LastSaveError().c_str());
            return;
        }
    }
}
BENCHMARK(SaveNowFullSave)->Unit(benchmark::kMicrosecond);

// The game's own step sequence: one step per frame on a virtual loop (frames back to back), so
// the time is the work of the steps plus a few empty frames.
void SaveStepsFullSave(benchmark::State& _state) {
    kwtest::TempDir dir;
    kw::UserData userData(dir.Path());
    userData.m_saveData = FullSave();
    engine::FrameLoop loop(engine::FrameLoop::Mode::VIRTUAL);
    engine::TaskOwner owner;
    int64_t frames = 0;
    for (auto _ : _state) {
        bool saved = false;
        const int64_t start = loop.FrameCount();
        loop.Start(owner, userData.Save([&saved] { saved = true; }));
        loop.RunUntil([&saved] { return saved; }, 100);
        frames = loop.FrameCount() - start;
        if (!saved || !userData.LastSaveError().empty()) {
            _state.SkipWithError("the save did not end cleanly");
            return;
        }
    }
    _state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(SaveStepsFullSave)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
