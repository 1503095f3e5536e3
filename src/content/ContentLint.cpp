#include "content/ContentLint.h"

#include "content/ContentSource.h"
#include "content/LintChecks.h"
#include "content/LintContext.h"
#include "data/MasterData.h"

namespace kw {

ContentLint::Report ContentLint::Run(const std::filesystem::path& _source) {
    const ContentSource source = ContentSource::Read(_source);
    // First the game's own rules, through the same reads as the game's store: a sheet that the
    // game would refuse stops here with the table's message.
    source.BuildMaster();
    LintContext lint(source);
    lint.CheckLayouts();
    LintMaps(lint);
    LintCharacters(lint);
    LintItems(lint);
    LintScenarios(lint);
    Report report;
    report.problems = lint.TakeProblems();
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
