// kindlewood-sim: the balance simulator. Plays auto-mode or skilled-player runs headless from the
// given seeds on the shipped content and prints one line per run, a total line, then the wall-time
// lines (kept apart so that two reports of the same seeds compare equal line by line above them).
#include <CLI/CLI.hpp>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "data/BalanceSheet.h"
#include "engine/base/Log.h"
#include "sim/BalanceGate.h"
#include "sim/BalanceSim.h"

namespace {

// Runs the --gate mode and returns the program's exit status: 2 when the sheet cannot be read, 1
// when the plays cannot be carried out or the report is not Ok, 0 otherwise. Of _options only the
// two folders and the seeds are used, so --map, --player, --until and the turn, frame and clock
// settings have no effect here.
int RunGate(const std::string& _sheet, const kw::BalanceSim::Options& _options) {
    const kw::BalanceSheet::ReadResult sheet = kw::BalanceSheet::Read(_sheet, nullptr);
    if (!sheet.ok) {
        std::cerr << "kindlewood-sim: " << sheet.error << "\n";
        return 2;
    }
    const std::vector<kw::BalanceSheet::Target>& targets = sheet.targets;
    std::string error;
    const auto report = kw::BalanceGate::Run(targets, _options.shippedDir, _options.dataDir,
                                             _options.seeds, &error);
    if (!report) {
        std::cerr << "kindlewood-sim: " << error << "\n";
        return 1;
    }
    std::cout << "balance over " << _options.seeds.size() << " seeds per region\n";
    for (const std::string& line : kw::BalanceGate::Table(*report)) {
        std::cout << line << "\n";
    }
    // The table is already out by now, so a failed gate still shows its figures. Status 1 is
    // shared with a run that broke off, which prints an error and no table.
    return report->Ok() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Kindlewood balance simulator"};
    kw::BalanceSim::Options options;
    std::string shippedDir;
    std::string dataDir;
    std::string seeds;
    std::string logLevel;
    std::string player = "auto";
    app.add_option("--shipped-dir", shippedDir, "Folder of the shipped content packages")
        ->required();
    app.add_option("--data-dir", dataDir,
                   "Folder the runs may write to (default: a temporary one)");
    std::string gate;
    app.add_option("--gate", gate,
                   "Balance sheet to hold the content to: plays every region it names over the "
                   "seeds, prints the table and fails outside a range (instead of --map)");
    // Not marked required, since --gate stands in for it; the check for one of the two comes after
    // parsing.
    app.add_option("--map", options.mapId, "Map id every run starts on");
    app.add_option("--seeds", seeds, "Seeds to play: N, FIRST-LAST or a comma list of both")
        ->required();
    app.add_option("--player", player,
                   "Who plays: auto (the game's auto mode, default) or skilled");
    app.add_option("--until", options.untilMap,
                   "A run that arrives on this map ends there (end word \"arrive\")");
    app.add_option("--budget", options.budget, "Turns a run may take (default 1000)");
    app.add_option("--max-frames", options.maxFrames,
                   "Frames a run may take before it counts as stopped (default: 600 per turn)");
    app.add_option("--frame-time", options.frameTime,
                   "Seconds per frame of the virtual clock (default 10: every wait ends in a "
                   "frame; 0: the game's 1/60)");
    app.add_option("--log", logLevel, "Log level: trace, debug, info, warn, error or off");
    // Returns from main on --help or a bad command line, with CLI11's own exit status. The bound
    // variables hold the user's values only below this line.
    CLI11_PARSE(app, argc, argv);

    // An empty level means none was asked for, and the logger keeps the level it has.
    if (!logLevel.empty() && !engine::Log::SetLevel(logLevel)) {
        std::cerr << "kindlewood-sim: unknown log level \"" << logLevel
                  << "\" (debug, info, warn, error or off)\n";
        return 2;
    }
    // Checked before the gate branch, so an unknown player ends with 2 even together with --gate.
    if (const auto chosen = kw::BalanceSim::ParsePlayer(player)) {
        options.player = *chosen;
    } else {
        std::cerr << "kindlewood-sim: --player \"" << player << "\": auto or skilled\n";
        return 2;
    }
    std::string error;
    const auto parsed = kw::BalanceSim::ParseSeeds(seeds, &error);
    if (!parsed) {
        std::cerr << "kindlewood-sim: " << error << "\n";
        return 2;
    }
    options.seeds = *parsed;
    options.shippedDir = shippedDir;
    options.dataDir = dataDir;
    // Has to come before the --map check, or a gate call without a map would be refused.
    if (!gate.empty()) {
        return RunGate(gate, options);
    }
    // Counts the flag instead of looking at mapId, so a map id equal to the default still counts
    // as given.
    if (app.count("--map") == 0) {
        std::cerr << "kindlewood-sim: --map or --gate is required\n";
        return 2;
    }
    error = kw::BalanceSim::Check(options);
    if (!error.empty()) {
        std::cerr << "kindlewood-sim: " << error << "\n";
        return 2;
    }

    // One simulator plays all the seeds, in the order given.
    std::unique_ptr<kw::BalanceSim> sim = kw::BalanceSim::Create(options, &error);
    if (!sim) {
        std::cerr << "kindlewood-sim: " << error << "\n";
        return 1;
    }
    std::vector<kw::BalanceSim::Run> runs;
    for (const int32_t seed : options.seeds) {
        // The first seed that fails ends the program: lines of earlier seeds stay printed, but no
        // total or time lines follow.
        const auto run = sim->Play(seed, &error);
        if (!run) {
            std::cerr << "kindlewood-sim: seed " << seed << ": " << error << "\n";
            return 1;
        }
        // std::endl flushes, so each line shows as soon as its run ends, even through a pipe.
        std::cout << kw::BalanceSim::RunLine(*run) << std::endl;
        runs.push_back(*run);
    }
    std::cout << kw::BalanceSim::TotalLine(runs) << "\n";
    for (const std::string& line : kw::BalanceSim::TimeLines(runs)) {
        std::cout << line << "\n";
    }
    // Adding 0.5 before the cast cuts off the fraction rounds to the nearest millisecond: 0.0126 s
    // gives 12.6 + 0.5 = 13.1, printed as 13.
    std::cout << "content-load " << static_cast<long>(1000.0 * sim->LoadSeconds() + 0.5) << " ms\n";
    return 0;
}
