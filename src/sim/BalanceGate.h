#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/BalanceSheet.h"
#include "sim/BalanceSim.h"

namespace kw {

// Holds the content to its balance sheet: every region of the sheet is played over the given
// seeds by each player the sheet names (one set of runs per region and player, shared by all
// its measures), and each measure is compared with its range.
class BalanceGate {
public:
    struct Result {
        BalanceSheet::Target target;
        double value = 0.0;
        int32_t runs = 0;  // the runs the value is taken over (boss: those reaching the floor)
        bool ok = false;
    };
    struct Report {
        std::vector<Result> results;
        // How the auto mode's runs ended, per region: "woods auto: retire 28, no-way 7, ...".
        std::vector<std::string> autoEnds;
        // Floors of a region the skilled player stood on in some seed and never left by an
        // exit in any: "woods floor 4: stood on in 40 skilled runs, its exit reached in none".
        std::vector<std::string> deadFloors;
        bool Ok() const;
    };

    // The value of one measure over a set of runs of the target's region.
    static Result Measure(const BalanceSheet::Target& _target,
                          const std::vector<BalanceSim::Run>& _runs);
    // The floors of _runs (except _untilMap, where a region's runs arrive) that some run stood
    // on and none went on from, each as a deadFloors line of _region, in the order first met.
    static std::vector<std::string> DeadFloors(const std::string& _region, int32_t _untilMap,
                                               const std::vector<BalanceSim::Run>& _runs);
    // Plays and measures every target; nothing with *_error when a run cannot be played.
    static std::optional<Report> Run(const std::vector<BalanceSheet::Target>& _targets,
                                     const std::filesystem::path& _shippedDir,
                                     const std::filesystem::path& _dataDir,
                                     const std::vector<int32_t>& _seeds, std::string* _error);
    // The table: one line per target ("woods  skilled  clear  72.0  [50, 95]  ok"), then the
    // auto mode's ends and the dead floors.
    static std::vector<std::string> Table(const Report& _report);
};

}  // namespace kw
