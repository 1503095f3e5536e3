// kindlewood: the game. For now it opens the shipped master data, loads every table on the frame
// loop exactly as start-up will, and reports what it found: a self-check of the shipped folder.
#include <CLI/CLI.hpp>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "data/MasterData.h"
#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/Package.h"
#include "engine/TaskOwner.h"

namespace {

// Generous: the store reads one entry per frame, and a shipped package has a few dozen.
constexpr std::int64_t kMaxLoadFrames = 100000;

std::string Rows(size_t _count) {
    return std::to_string(_count) + (_count == 1 ? " row" : " rows");
}

template <class Table>
void PrintCount(const char* _name, const Table* _table) {
    std::cout << "  " << _name << ": ";
    if (_table == nullptr) {
        std::cout << "missing\n";
    } else {
        std::cout << Rows(_table->Tables().size()) << "\n";
    }
}

template <class Dictionary>
void PrintNames(const char* _name, const Dictionary& _dictionary) {
    std::cout << "  " << _name << ": " << _dictionary.size()
              << (_dictionary.size() == 1 ? " entry" : " entries");
    const char* separator = " (";
    for (const auto& [name, table] : _dictionary) {
        std::cout << separator << name;
        separator = ", ";
    }
    std::cout << (_dictionary.empty() ? "" : ")") << "\n";
}

void PrintReport(const kw::MasterData& _master) {
    PrintCount("MapData", _master.MapData());
    PrintNames("MapWalkDatas", _master.MapWalkDatas());
    PrintNames("MapOptionDatas", _master.MapOptionDatas());
    PrintCount("MapRandomData", _master.MapRandomData());
    PrintCount("ActionEffectData", _master.ActionEffectData());
    PrintCount("EnemyData", _master.EnemyData());
    PrintCount("EnemyDropData", _master.EnemyDropData());
    PrintCount("GimmickData", _master.GimmickData());
    PrintCount("GimmickDropData", _master.GimmickDropData());
    PrintCount("ItemData", _master.ItemData());
    PrintCount("ItemDropData", _master.ItemDropData());
    PrintCount("ItemLevelData", _master.ItemLevelData());
    PrintCount("PlayerData", _master.PlayerData());
    PrintCount("StatusData", _master.StatusData());
    PrintCount("MinorData", _master.MinorData());
    PrintNames("ScenarioDatas", _master.ScenarioDatas());
    PrintCount("ScenarioInfoData", _master.ScenarioInfoData());
    PrintCount("LocalizeData", _master.LocalizeData());
    std::cout << "  CommonSettingData: ";
    if (_master.CommonSettingData() == nullptr) {
        std::cout << "missing\n";
    } else {
        std::cout << Rows(_master.CommonSettingData()->Datas().size()) << "\n";
    }
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Kindlewood"};
    std::string shippedDir = "data";
    bool headless = false;
    std::string logLevel;
    app.add_option("--shipped-dir", shippedDir, "Folder of the shipped content packages");
    app.add_flag("--headless", headless, "Run on a virtual clock without a window");
    app.add_option("--log", logLevel, "Log level: debug, info, warn, error or off");
    CLI11_PARSE(app, argc, argv);

    if (logLevel.empty()) {
        if (const char* fromEnvironment = std::getenv("KINDLEWOOD_LOG")) {
            logLevel = fromEnvironment;
        }
    }
    if (!logLevel.empty() && !engine::Log::SetLevel(logLevel)) {
        std::cerr << "kindlewood: unknown log level \"" << logLevel
                  << "\" (debug, info, warn, error or off)\n";
        return 2;
    }

    const std::string file = shippedDir + "/masterdata";
    engine::PackageOpenResult opened = engine::Package::OpenFile(file);
    if (!opened.package) {
        std::cerr << "self-check: " << opened.error << "\n";
        return 1;
    }

    engine::FrameLoop loop(headless ? engine::FrameLoop::Mode::VIRTUAL
                                    : engine::FrameLoop::Mode::REAL);
    kw::MasterData master;
    bool succeeded = false;
    bool failed = false;
    {
        engine::TaskOwner owner;
        loop.Start(owner, master.Load(
                              opened.package, [&succeeded] { succeeded = true; },
                              [&failed] { failed = true; }));
        loop.RunUntil([&] { return succeeded || failed; }, kMaxLoadFrames);
    }
    if (!succeeded) {
        std::cerr << "self-check: " << file << ": "
                  << (failed ? master.LastError() : "the master data did not finish loading")
                  << "\n";
        return 1;
    }
    std::cout << "master data from " << file << " (" << loop.FrameCount() << " frames):\n";
    PrintReport(master);
    std::cout << "self-check: ok\n";
    return 0;
}
