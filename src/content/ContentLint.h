#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "content/ContentSource.h"

namespace kw {

// Checks a content folder the way the game will use it: every table is built with the game's
// own rules, then every reference between tables is followed (effect, drop, level, status,
// object, map, start, sheet, scenario and text ids), so that nothing the game looks up at run
// time is missing. The board's priority grid is read by the game's rules too.
class ContentLint {
public:
    struct Report {
        // One line per problem: "file, row N, column C (header): what is wrong".
        std::vector<std::string> problems;
        // What was checked, e.g. "16 tables, 2 walk grids, ...".
        std::string counts;
        bool Ok() const { return problems.empty(); }
    };

    // Throws ContentError when the content cannot be read or a table does not load (the
    // message names file, row, column and what the table expected).
    static Report Run(const std::filesystem::path& _source);

    // Where a problem lies, as the report lines begin: "file, row N, column C (header)".
    static std::string Where(const ContentSource::Sheet& _sheet, const engine::CsvRow& _row,
                             size_t _column);
};

}  // namespace kw
