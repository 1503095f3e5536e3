/*
 * Turns CSV text into a header and rows, and cells back into one line of text. Parse has
 * SplitRecords cut the whole text into records first, then drops comment records and takes the
 * first remaining one as the header. Row lengths are not compared with the header. The quoted flag
 * kept for the first cell separates data from comments and blank lines, and FormatRow quotes with
 * that in mind.
 */
#include "engine/files/Csv.h"

namespace engine {

// Rows may be longer than the header, so a column past its end gets an empty name.
std::string CsvSheet::ColumnName(size_t _column) const {
    return _column < header.size() ? header[_column] : std::string();
}

bool Csv::SplitRecords(std::string_view _text, std::vector<CsvRow>& _rows, std::string& _error) {
    // Skips a UTF-8 byte order mark, which would otherwise become part of the first cell.
    if (_text.substr(0, 3) == "\xEF\xBB\xBF") {
        _text.remove_prefix(3);
    }
    int line = 1;
    size_t i = 0;
    const size_t n = _text.size();
    while (i < n) {
        CsvRow row;
        // The line where the record starts; quoted cells may carry it over several more.
        row.line = line;
        std::string cell;
        bool endOfRecord = false;
        while (!endOfRecord) {
            cell.clear();
            // A quote opens a quoted cell only as its very first character; after a leading space
            // it is an error.
            if (i < n && _text[i] == '"') {
                const int quoteLine = line;
                if (row.cells.empty()) {
                    row.firstCellQuoted = true;
                }
                ++i;
                bool closed = false;
                while (i < n) {
                    const char c = _text[i];
                    if (c == '"') {
                        // A doubled quote stands for one quote and does not close the cell: "a""b"
                        // between outer quotes reads a"b.
                        if (i + 1 < n && _text[i + 1] == '"') {
                            cell.push_back('"');
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    // Line breaks inside quotes are data but still count, so later messages name
                    // the right line.
                    if (c == '\n') {
                        ++line;
                    }
                    cell.push_back(c);
                    ++i;
                }
                if (!closed) {
                    // Names the line of the opening quote, since by now the scan has run to the
                    // end of the text.
                    _error = "line " + std::to_string(quoteLine) + ": quoted cell is never closed";
                    return false;
                }
                if (i < n && _text[i] != ',' && _text[i] != '\n' && _text[i] != '\r') {
                    _error =
                        "line " + std::to_string(line) + ": unexpected text after a closing quote";
                    return false;
                }
            } else {
                while (i < n && _text[i] != ',' && _text[i] != '\n' && _text[i] != '\r') {
                    if (_text[i] == '"') {
                        _error = "line " + std::to_string(line) +
                                 ": a quote inside an unquoted cell (quote the whole cell)";
                        return false;
                    }
                    cell.push_back(_text[i]);
                    ++i;
                }
            }
            row.cells.push_back(cell);
            if (i >= n) {
                endOfRecord = true;
            } else if (_text[i] == ',') {
                // Goes round again even at the end of the text, so "a," gives two cells, the
                // second empty.
                ++i;
            } else {
                // "\r\n" must be consumed as one break, or each such line would add a blank record
                // and count twice.
                if (_text[i] == '\r') {
                    ++i;
                    if (i < n && _text[i] == '\n') {
                        ++i;
                    }
                } else {
                    ++i;
                }
                ++line;
                endOfRecord = true;
            }
        }
        // An empty line splits into one empty cell and is dropped, while a line holding just "" is
        // kept as a row.
        const bool blank = row.cells.size() == 1 && row.cells[0].empty() && !row.firstCellQuoted;
        if (!blank) {
            _rows.push_back(std::move(row));
        }
    }
    return true;
}

CsvResult Csv::Parse(std::string_view _text, std::string _name) {
    CsvResult result;
    result.sheet.name = std::move(_name);
    std::vector<CsvRow> records;
    std::string error;
    if (!SplitRecords(_text, records, error)) {
        // The records read before the error are discarded; a failed parse has a sheet name and a
        // message but no rows.
        result.error = result.sheet.name + " " + error;
        return result;
    }
    bool haveHeader = false;
    for (auto& record : records) {
        // Each record has at least one cell, so cells[0] exists. A quoted first cell starting with
        // '#' is data.
        if (!record.firstCellQuoted && !record.cells[0].empty() && record.cells[0][0] == '#') {
            continue;
        }
        if (!haveHeader) {
            result.sheet.header = std::move(record.cells);
            haveHeader = true;
            continue;
        }
        result.sheet.rows.push_back(std::move(record));
    }
    // Text with no records also succeeds, with an empty header and no rows.
    result.ok = true;
    return result;
}

std::string Csv::FormatRow(const std::vector<std::string>& _cells) {
    std::string out;
    for (size_t c = 0; c < _cells.size(); ++c) {
        if (c > 0) {
            out.push_back(',');
        }
        const std::string& cell = _cells[c];
        // Quotes what the reader would otherwise split or refuse, plus a leading '#' in the first
        // cell, which Parse would skip as a comment. The result has no line end.
        const bool quote = cell.find_first_of(",\"\r\n") != std::string::npos ||
                           (c == 0 && !cell.empty() && cell[0] == '#');
        if (!quote) {
            out += cell;
            continue;
        }
        out.push_back('"');
        for (char ch : cell) {
            if (ch == '"') {
                out.push_back('"');
            }
            out.push_back(ch);
        }
        out.push_back('"');
    }
    return out;
}

}  // namespace engine
