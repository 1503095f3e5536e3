#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kw {

class MasterData;

// The balance targets of the campaign, read by the content lint and the simulator alike
// (content/balance/BalanceSheet.csv): per region, the ranges that runs over a fixed seed set must
// land in, for the skilled player and for the game's auto mode. A region is played from its first
// map until a run arrives on the map after its last floor. Measures:
//   clear        share of runs (percent) that arrive at the region's end
//   death        share of runs that end in a fall
//   turns        median turns of the runs that clear the region (0 when none does)
//   boss:M       of the runs that reach map M (a guardian's floor), the share that leave it
//   first-floor  share of runs that take at least one exit
class BalanceSheet {
public:
    struct Target {
        std::string region;
        int32_t firstMap = 0;
        int32_t untilMap = 0;
        std::string player;   // "skilled" or "auto"
        std::string measure;  // as above; "boss" with bossMap for boss:M
        int32_t bossMap = 0;
        double low = 0.0;
        double high = 0.0;
        int line = 0;  // of the sheet, for messages
    };

    static constexpr const char* kRelativePath = "balance/BalanceSheet.csv";

    // The targets, or the first fault naming the file, row and column.
    struct ReadResult {
        bool ok = false;
        std::string error;
        std::vector<Target> targets;
    };

    // Reads and checks the sheet. With _master, the maps must be dungeon floors of the content.
    static ReadResult Read(const std::filesystem::path& _file, const MasterData* _master);
    // "boss:5" or the plain measure.
    static std::string MeasureName(const Target& _target);

private:
    static std::vector<Target> ReadTargets(const std::filesystem::path& _file,
                                           const MasterData* _master);
};

}  // namespace kw
