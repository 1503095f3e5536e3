/*
 * Parses CSV text for tests; a parse error is reported without stopping, so a sheet is returned
 * even then.
 */
#include "support/Sheets.h"

#include <gtest/gtest.h>

namespace kwtest {

engine::CsvSheet Sheet(const std::string& _name, const std::string& _csvText) {
    auto result = engine::Csv::Parse(_csvText, _name);
    EXPECT_TRUE(result.ok) << result.error;
    return result.sheet;
}

}  // namespace kwtest
