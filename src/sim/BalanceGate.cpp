/*
 * Judges simulated dungeon runs against target ranges and writes the verdicts as a text table. Run
 * groups the targets by first map, end map and player, has BalanceSim play the seeds once for each
 * group, then hands the shared runs to Measure for each target, and to DeadFloors for the skilled
 * player. Report gathers the outcomes; its Ok gives the verdict and Table the lines to print.
 * Measure and DeadFloors read nothing but their arguments, so they work on runs from any source.
 */
#include "sim/BalanceGate.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <tuple>

namespace kw {

namespace {

std::string Fixed(double _value) {
    char text[32];
    // Rounds for display only: Measure compares the full value, so 49.96 is printed as 50.0 and
    // still lies outside a range that starts at 50.
    std::snprintf(text, sizeof(text), "%.1f", _value);
    return text;
}

std::string Padded(std::string _text, std::size_t _width) {
    // Text that already fills the width comes back whole, with no space added, so nothing is cut
    // off but the columns after it shift.
    if (_text.size() < _width) {
        _text.append(_width - _text.size(), ' ');
    }
    return _text;
}

double Percent(int32_t _count, int32_t _of) {
    // Starting with 100.0 makes the whole expression floating point: 28 of 40 gives 70.0. No runs
    // at all gives 0.0 instead of a division by zero.
    return _of > 0 ? 100.0 * _count / _of : 0.0;
}

// How a run ended, as the run lines name it.
std::string EndWord(const BalanceSim::Run& _run) {
    return _run.autoStop.empty() ? BalanceSim::EndName(_run.end) : _run.autoStop;
}

// Whether the run, having stood on the map at _at of its maps, went on from it: to a later map,
// or out by the exit of its last one.
bool WentOn(const BalanceSim::Run& _run, std::vector<int32_t>::const_iterator _at) {
    // For maps 3, 4, 5 and a retirement, 3 and 4 were left because an entry follows them, and 5
    // was not. _at must point at an entry, not at the end.
    return _at + 1 != _run.maps.end() || _run.end == BalanceSim::End::ARRIVE ||
           _run.end == BalanceSim::End::EXIT;
}

}  // namespace

bool BalanceGate::Report::Ok() const {
    // The auto mode's ends are information and do not count here. With no results all_of is true,
    // so the dead floors alone decide.
    return deadFloors.empty() &&
           std::all_of(results.begin(), results.end(), [](const Result& _r) { return _r.ok; });
}

std::vector<std::string> BalanceGate::DeadFloors(const std::string& _region, int32_t _untilMap,
                                                 const std::vector<BalanceSim::Run>& _runs) {
    struct Floor {
        int32_t map;
        int32_t stood = 0;  // runs, each counted once however often it came back
        bool left = false;
        const BalanceSim::Run* lastRun = nullptr;
    };
    // A vector searched in line, not a map, because the lines are to come out in the order the
    // floors were first met.
    std::vector<Floor> floors;
    for (const BalanceSim::Run& run : _runs) {
        for (auto at = run.maps.begin(); at != run.maps.end(); ++at) {
            // Runs stop on arriving here, so it would look like a floor nobody leaves.
            if (*at == _untilMap) {
                continue;
            }
            auto floor = std::find_if(floors.begin(), floors.end(),
                                      [&](const Floor& _floor) { return _floor.map == *at; });
            if (floor == floors.end()) {
                // insert may move the whole vector, so the iterator is taken from its result.
                floor = floors.insert(floors.end(), Floor{*at});
            }
            // One departure in one run is enough and is not undone. For maps 1, 2, 1 and then a
            // retirement, floor 1 counts as left by its first visit, though the last visit went
            // nowhere.
            floor->left = floor->left || WentOn(run, at);
            // Runs are gone through one after another, so remembering the last one's address is
            // enough to count a run once. In the example above floor 1 gets one for stood, not
            // two.
            if (floor->lastRun != &run) {
                floor->lastRun = &run;
                ++floor->stood;
            }
        }
    }
    std::vector<std::string> lines;
    for (const Floor& floor : floors) {
        if (!floor.left) {
            lines.push_back(_region + " floor " + std::to_string(floor.map) + ": stood on in " +
                            std::to_string(floor.stood) +
                            " skilled runs, its exit reached in none");
        }
    }
    return lines;
}

BalanceGate::Result BalanceGate::Measure(const BalanceSheet::Target& _target,
                                         const std::vector<BalanceSim::Run>& _runs) {
    Result result;
    result.target = _target;
    result.runs = static_cast<int32_t>(_runs.size());
    const auto count = [&_runs](auto _predicate) {
        return static_cast<int32_t>(std::count_if(_runs.begin(), _runs.end(), _predicate));
    };
    const auto cleared = [](const BalanceSim::Run& _run) {
        return _run.end == BalanceSim::End::ARRIVE;
    };
    if (_target.measure == "clear") {
        result.value = Percent(count(cleared), result.runs);
    } else if (_target.measure == "death") {
        // Runs that ended by budget or by stopping still count in the total, so the clear and
        // death percentages need not add up to 100.
        result.value = Percent(
            count([](const BalanceSim::Run& _run) { return _run.end == BalanceSim::End::RETIRE; }),
            result.runs);
    } else if (_target.measure == "first-floor") {
        result.value = Percent(
            count([](const BalanceSim::Run& _run) { return _run.exitsTaken >= 1; }), result.runs);
    } else if (_target.measure == "turns") {
        std::vector<int32_t> turns;
        for (const BalanceSim::Run& run : _runs) {
            if (cleared(run)) {
                turns.push_back(run.turns);
            }
        }
        std::sort(turns.begin(), turns.end());
        // Only cleared runs have a meaningful length, so the run count shrinks to them. The value
        // is the median, taken as the upper middle for an even number: 30, 40, 50, 60 gives index
        // 2, which is 50.
        result.runs = static_cast<int32_t>(turns.size());
        result.value = turns.empty() ? 0.0 : turns[turns.size() / 2];
    } else if (_target.measure == "boss") {
        // Of the runs that stood on the guardian's floor, those that went on from it.
        int32_t reached = 0;
        int32_t left = 0;
        for (const BalanceSim::Run& run : _runs) {
            // Finds the first visit. A run that came back to the floor later is judged by that
            // first visit and counted once.
            const auto at = std::find(run.maps.begin(), run.maps.end(), _target.bossMap);
            if (at == run.maps.end()) {
                continue;
            }
            ++reached;
            left += WentOn(run, at) ? 1 : 0;
        }
        result.runs = reached;
        result.value = Percent(left, reached);
    }
    // Both ends of the range belong to it.
    result.ok = result.value >= _target.low && result.value <= _target.high;
    return result;
}

std::optional<BalanceGate::Report> BalanceGate::Run(
    const std::vector<BalanceSheet::Target>& _targets, const std::filesystem::path& _shippedDir,
    const std::filesystem::path& _dataDir, const std::vector<int32_t>& _seeds,
    std::string* _error) {
    Report report;
    // One set of runs per region and player, in the sheet's order.
    std::map<std::tuple<int32_t, int32_t, std::string>, std::vector<BalanceSim::Run>> played;
    for (const BalanceSheet::Target& target : _targets) {
        // The region's name is not part of the key: targets with the same maps and player share
        // one set of runs, and the summary lines carry the name of the first of them.
        const auto key = std::make_tuple(target.firstMap, target.untilMap, target.player);
        if (played.count(key) == 0) {
            BalanceSim::Options options;
            options.shippedDir = _shippedDir;
            options.dataDir = _dataDir;
            options.mapId = target.firstMap;
            options.untilMap = target.untilMap;
            options.seeds = _seeds;
            options.player =
                target.player == "skilled" ? BalanceSim::Player::SKILLED : BalanceSim::Player::AUTO;
            // Built once per group because loading the content is the slow part; the seeds then
            // reuse it. A failure here or in a run drops the whole report, so no partial verdict
            // gets out.
            std::unique_ptr<BalanceSim> sim = BalanceSim::Create(options, _error);
            if (!sim) {
                return std::nullopt;
            }
            std::vector<BalanceSim::Run>& runs = played[key];
            std::map<std::string, int> ends;
            for (const int32_t seed : _seeds) {
                const auto run = sim->Play(seed, _error);
                if (!run) {
                    return std::nullopt;
                }
                ++ends[EndWord(*run)];
                runs.push_back(*run);
            }
            if (options.player == BalanceSim::Player::AUTO) {
                std::string line = target.region + " auto ends:";
                // The map sorts by word, so the order does not depend on the seeds: 28 retire and
                // 7 no-way for woods give "woods auto ends: no-way 7 retire 28".
                for (const auto& [word, number] : ends) {
                    line += " " + word + " " + std::to_string(number);
                }
                report.autoEnds.push_back(line);
            } else {
                for (std::string& line : DeadFloors(target.region, target.untilMap, runs)) {
                    report.deadFloors.push_back(std::move(line));
                }
            }
        }
        // By now the key is present, either just played or from an earlier target, so this does
        // not add an empty entry.
        report.results.push_back(Measure(target, played[key]));
    }
    return report;
}

std::vector<std::string> BalanceGate::Table(const Report& _report) {
    std::vector<std::string> lines;
    lines.push_back("region      player   measure      value   range          runs  verdict");
    for (const Result& result : _report.results) {
        const BalanceSheet::Target& target = result.target;
        // The widths 12, 9, 13, 8, 15 and 6 are those of the heading above; change both together.
        lines.push_back(
            Padded(target.region, 12) + Padded(target.player, 9) +
            Padded(BalanceSheet::MeasureName(target), 13) + Padded(Fixed(result.value), 8) +
            Padded("[" + Fixed(target.low) + ", " + Fixed(target.high) + "]", 15) +
            Padded(std::to_string(result.runs), 6) + (result.ok ? "ok" : "OUT OF RANGE"));
    }
    for (const std::string& line : _report.autoEnds) {
        lines.push_back(line);
    }
    for (const std::string& line : _report.deadFloors) {
        lines.push_back("DEAD FLOOR " + line);
    }
    return lines;
}

}  // namespace kw
