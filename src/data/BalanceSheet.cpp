/*
 * Reads the balance sheet into a list of targets and checks it strictly on the way. The file is
 * parsed as CSV, its header compared with the expected names, and each row then read cell by cell
 * through a small reader that knows its file and line. The first fault anywhere throws, which ends
 * the whole read; the public entry point turns that exception into an error text, so callers get
 * either all targets or none.
 */
#include "data/BalanceSheet.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <stdexcept>
#include "data/MapData.h"
#include "data/MasterData.h"
#include "engine/files/Csv.h"

namespace kw {

namespace {

// A fault of the sheet, caught at the end of Read.
class SheetError : public std::runtime_error {
public:
    explicit SheetError(const std::string& _message) : std::runtime_error(_message) {}
};

// The order is that of the sheet's columns: the values index both the row's cells and kHeader, and
// COLUMNS is their count.
enum Column { REGION, FIRST_MAP, UNTIL_MAP, PLAYER, MEASURE, LOW, HIGH, COLUMNS };
constexpr const char* kHeader[COLUMNS] = {"Region",  "FirstMap", "UntilMap", "Player",
                                          "Measure", "Low",      "High"};

class SheetReader {
public:
    SheetReader(std::string _file, const engine::CsvRow& _row)
        : m_file(std::move(_file)), m_row(_row) {}

    [[noreturn]] void Fail(int _column, const std::string& _what) const {
        // Columns count from 1 in the message, so UNTIL_MAP (2) is reported as "column 3
        // (UntilMap)".
        throw SheetError(m_file + ", row " + std::to_string(m_row.line) + ", column " +
                         std::to_string(_column + 1) + " (" + kHeader[_column] + "): " + _what);
    }
    const std::string& Text(int _column) const {
        // The size is tested first, so a row that is too short counts as missing a cell instead of
        // being read past its end.
        if (static_cast<std::size_t>(_column) >= m_row.cells.size() ||
            m_row.cells[static_cast<std::size_t>(_column)].empty()) {
            Fail(_column, "missing");
        }
        return m_row.cells[static_cast<std::size_t>(_column)];
    }
    int32_t Int(int _column) const {
        const std::string& text = Text(_column);
        char* end = nullptr;
        const long value = std::strtol(text.c_str(), &end, 10);
        // The conversion stops at the first character it cannot use, so "12a" leaves end at the
        // 'a' and is refused; only a cell used up to its last character passes.
        if (*end != '\0') {
            Fail(_column, "\"" + text + "\" is not a whole number");
        }
        return static_cast<int32_t>(value);
    }
    double Number(int _column) const {
        const std::string& text = Text(_column);
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        if (*end != '\0') {
            Fail(_column, "\"" + text + "\" is not a number");
        }
        return value;
    }

private:
    std::string m_file;
    // Held by reference, so the row must outlive the reader.
    const engine::CsvRow& m_row;
};

}  // namespace

std::string BalanceSheet::MeasureName(const Target& _target) {
    // The reverse of the parsing in ReadTargets: measure "boss" with bossMap 5 gives "boss:5"
    // again.
    return _target.measure == "boss" ? "boss:" + std::to_string(_target.bossMap) : _target.measure;
}

BalanceSheet::ReadResult BalanceSheet::Read(const std::filesystem::path& _file,
                                            const MasterData* _master) {
    ReadResult result;
    try {
        // The targets are assigned only when ReadTargets returns, so after a fault the list stays
        // empty and ok stays false. Exceptions other than SheetError pass through to the caller.
        result.targets = ReadTargets(_file, _master);
        result.ok = true;
    } catch (const SheetError& _error) {
        result.error = _error.what();
    }
    return result;
}

std::vector<BalanceSheet::Target> BalanceSheet::ReadTargets(const std::filesystem::path& _file,
                                                            const MasterData* _master) {
    std::ifstream in(_file, std::ios::binary);
    if (!in) {
        throw SheetError(_file.string() + ": cannot be read");
    }
    std::ostringstream text;
    text << in.rdbuf();
    const engine::CsvResult parsed = engine::Csv::Parse(text.str(), _file.string());
    if (!parsed.ok) {
        throw SheetError(parsed.error);
    }
    // Only the first seven header cells are compared, by exact text and in order; further columns
    // are neither checked nor read.
    for (int column = 0; column < COLUMNS; ++column) {
        if (static_cast<std::size_t>(column) >= parsed.sheet.header.size() ||
            parsed.sheet.header[static_cast<std::size_t>(column)] != kHeader[column]) {
            throw SheetError(_file.string() +
                             ": the header is expected to read Region,"
                             "FirstMap,UntilMap,Player,Measure,Low,High");
        }
    }
    const auto isFloor = [_master](int32_t _id) {
        // Without master data or its map table there is nothing to compare with, so every id is
        // accepted.
        if (_master == nullptr || _master->MapData() == nullptr) {
            return true;
        }
        for (const auto& map : _master->MapData()->Tables()) {
            if (map.Id() == _id) {
                return map.IsDungeon();
            }
        }
        return false;
    };
    std::vector<Target> targets;
    for (const engine::CsvRow& row : parsed.sheet.rows) {
        const SheetReader reader(_file.string(), row);
        Target target;
        target.line = row.line;
        target.region = reader.Text(REGION);
        target.firstMap = reader.Int(FIRST_MAP);
        if (!isFloor(target.firstMap)) {
            reader.Fail(FIRST_MAP, "map " + std::to_string(target.firstMap) +
                                       " is no dungeon floor of the content");
        }
        target.untilMap = reader.Int(UNTIL_MAP);
        // This map is not checked with isFloor, since a run may arrive somewhere that is no
        // dungeon floor; it must only be positive and differ from the first map.
        if (target.untilMap <= 0 || target.untilMap == target.firstMap) {
            reader.Fail(UNTIL_MAP, "the map after the region's last floor, not its first");
        }
        target.player = reader.Text(PLAYER);
        if (target.player != "skilled" && target.player != "auto") {
            reader.Fail(PLAYER, "\"" + target.player + "\": skilled or auto");
        }
        const std::string& measure = reader.Text(MEASURE);
        if (measure.rfind("boss:", 0) == 0) {
            target.measure = "boss";
            char* end = nullptr;
            // Skips the five characters of "boss:", so "boss:12" gives 12.
            target.bossMap = static_cast<int32_t>(std::strtol(measure.c_str() + 5, &end, 10));
            if (*end != '\0' || !isFloor(target.bossMap)) {
                reader.Fail(MEASURE, "\"" + measure + "\": boss:M names a dungeon floor M");
            }
        } else if (measure == "clear" || measure == "death" || measure == "turns" ||
                   measure == "first-floor") {
            target.measure = measure;
        } else {
            reader.Fail(MEASURE, "\"" + measure + "\": clear, death, turns, boss:M or first-floor");
        }
        target.low = reader.Number(LOW);
        target.high = reader.Number(HIGH);
        // Every measure except turns is a percentage, so only turns may go above 100.
        const bool isShare = target.measure != "turns";
        if (target.low < 0.0 || (isShare && target.high > 100.0)) {
            // Picks the column to blame: a share of -5 to 120 is reported at High, one of -5 to 50
            // at Low.
            reader.Fail(isShare && target.high > 100.0 ? HIGH : LOW,
                        "a share lies between 0 and 100 percent, turns at 0 or more");
        }
        if (target.high < target.low) {
            reader.Fail(HIGH, "the range ends below its start");
        }
        targets.push_back(std::move(target));
    }
    // A sheet with a header but no rows is a fault too.
    if (targets.empty()) {
        throw SheetError(_file.string() + ": no targets");
    }
    return targets;
}

}  // namespace kw
