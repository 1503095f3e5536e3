#include "content/ContentLint.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "content/ContentSource.h"
#include "content/LintChecks.h"
#include "content/LintContext.h"
#include "content/RegionChains.h"
#include "data/BalanceSheet.h"
#include "data/MapBgData.h"
#include "data/MapRandomData.h"
#include "data/MasterData.h"
#include "data/PriorityGridData.h"
#include "data/TableError.h"
#include "engine/files/Csv.h"

namespace kw {

std::string ContentLint::Where(const ContentSource::Sheet& _sheet, const engine::CsvRow& _row,
                               size_t _column) {
    std::string line = _sheet.file + ", row " + std::to_string(_row.line) + ", column " +
                       std::to_string(_column + 1);
    const std::string header = _sheet.csv.ColumnName(_column);
    if (!header.empty()) {
        line += " (" + header + ")";
    }
    return line;
}

namespace {

// The board's priority offsets, by the rules the game reads them with; the problem, if any.
std::string PriorityGridProblem(const std::filesystem::path& _source) {
    const std::filesystem::path file = _source / "board" / "PriorityGrid.csv";
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        return {};  // the build reports the missing sheet with the bundle it belongs to
    }
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const engine::CsvResult parsed = engine::Csv::Parse(text, file.string());
    if (!parsed.ok) {
        return parsed.error;
    }
    try {
        PriorityGridData::Read(parsed.sheet);
    } catch (const TableError& _error) {
        return _error.what();
    }
    return {};
}

// Every layout's background id needs its row in the board's backdrop list, or the map shows the
// bare night behind the board.
std::string BackdropProblem(const std::filesystem::path& _source, const MasterData& _master) {
    const std::filesystem::path file = _source / "board" / "MapBgData.json";
    std::ifstream in(file, std::ios::binary);
    if (!in || _master.MapRandomData() == nullptr) {
        return {};
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const MapBgData::ParseResult backdrops = MapBgData::Parse(text, file.string());
    if (!backdrops.ok) {
        return backdrops.error;
    }
    std::string missing;
    for (const auto& layout : _master.MapRandomData()->Tables()) {
        for (const auto& map : layout.Maps()) {
            const bool known =
                std::any_of(backdrops.value.Datas().begin(), backdrops.value.Datas().end(),
                            [&map](const auto& _data) { return _data.Id() == map.BgDataId(); });
            if (!known) {
                missing += (missing.empty() ? "" : ", ") + std::string("layout ") + layout.Name() +
                           " names background " + std::to_string(map.BgDataId());
            }
        }
    }
    return missing.empty() ? std::string() : file.string() + ": no backdrop row for " + missing;
}

}  // namespace

ContentLint::Report ContentLint::Run(const std::filesystem::path& _source) {
    const ContentSource source = ContentSource::Read(_source);
    // First the game's own rules, through the same reads as the game's store: a sheet that the
    // game would refuse stops here with the table's message.
    const std::unique_ptr<MasterData> master = source.BuildMaster();
    LintContext lint(source);
    lint.CheckLayouts();
    LintMaps(lint);
    LintCharacters(lint);
    LintItems(lint);
    LintScenarios(lint);
    Report report;
    report.problems = lint.TakeProblems();
    for (auto& problem : RegionChains::Check(source)) {
        report.problems.push_back(std::move(problem));
    }
    if (std::string problem = PriorityGridProblem(_source); !problem.empty()) {
        report.problems.push_back(std::move(problem));
    }
    if (std::string problem = BackdropProblem(_source, *master); !problem.empty()) {
        report.problems.push_back(std::move(problem));
    }
    // The balance targets name regions by their maps; a sheet the simulator cannot hold the
    // content to is a content fault like any other.
    const std::filesystem::path balance = _source / BalanceSheet::kRelativePath;
    if (std::filesystem::exists(balance)) {
        BalanceSheet::ReadResult sheet = BalanceSheet::Read(balance, master.get());
        if (!sheet.ok) {
            report.problems.push_back(std::move(sheet.error));
        }
    }
    size_t rows = 0;
    for (const auto& sheet : source.Tables()) {
        rows += sheet.csv.rows.size();
    }
    report.counts = std::to_string(source.Tables().size()) + " tables, " + std::to_string(rows) +
                    " rows, " + std::to_string(source.Walks().sheets.size()) + " walk grids, " +
                    std::to_string(source.Options().sheets.size()) + " option sheets, " +
                    std::to_string(source.Scenarios().sheets.size()) + " scenario scripts, " +
                    std::to_string(source.Table("LocalizeData")->csv.rows.size()) + " texts";
    return report;
}

}  // namespace kw
