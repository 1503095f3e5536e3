// Any byte string is a possible sheet: the reader reports bad quoting as an error and never
// crashes, and what it returns is consistent.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/files/Csv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* _data, size_t _size) {
    const std::string_view text(reinterpret_cast<const char*>(_data), _size);
    const auto result = engine::Csv::Parse(text, "Fuzz.csv");
    if (!result.ok) {
        if (result.error.empty()) {
            std::abort();  // a failure must say why
        }
        return 0;
    }
    int previous = 0;
    for (const auto& row : result.sheet.rows) {
        // Rows come in sheet order, each on a real line of the text.
        if (row.line < previous || row.line < 1 || static_cast<size_t>(row.line) > _size + 1) {
            std::abort();
        }
        previous = row.line;
        for (size_t column = 0; column < row.cells.size(); ++column) {
            (void)result.sheet.ColumnName(column);
        }
    }
    return 0;
}
