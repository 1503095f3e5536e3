/*
 * Checks the loader of a three-column table: rows kept in sheet order, the lookup by id and the
 * texts for bad rows.
 */
#include <gtest/gtest.h>

#include "data/MinorData.h"
#include "engine/base/Log.h"
#include "support/Sheets.h"

namespace {

using kw::MinorData;

const std::string kHeader = "Id,SSName,CommonParam\n";

TEST(MinorData, ReadsRowsAndFindsTheEarlierOne) {
    MinorData data;
    // Id 10 appears twice. Both rows stay in Tables, and Find returns the earlier one with 5, not
    // the later one with 6. The fourth cell of the first row is passed over.
    data.Load(kwtest::Sheet("MinorData", kHeader + "10,minor_bigtree,5,ignored\n"
                                                   "101,minor_guide,10001\n"
                                                   "10,minor_other,6\n"));
    ASSERT_EQ(data.Tables().size(), 3u);
    EXPECT_EQ(data.Tables()[1].Id(), 101);
    EXPECT_EQ(data.Tables()[1].SSName(), "minor_guide");
    EXPECT_EQ(data.Tables()[1].CommonParam(), 10001);
    engine::LogCapture log;
    ASSERT_NE(data.Find(10), nullptr);
    EXPECT_EQ(data.Find(10)->CommonParam(), 5);
    EXPECT_EQ(data.Find(30), nullptr);
    EXPECT_EQ(log.Count("Not Found:id = 30"), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(MinorData, BadRows) {
    // A row that ends too soon is reported by its cell count. A last cell that is there but empty
    // passes that count and fails as a number, since this column has no default.
    EXPECT_EQ(kwtest::LoadError<MinorData>(kwtest::Sheet("MinorData", kHeader + "10,tree\n")),
              "MinorData row 2: expected at least 3 cells, found 2");
    EXPECT_EQ(kwtest::LoadError<MinorData>(kwtest::Sheet("MinorData", kHeader + "10,tree,\n")),
              "MinorData row 2, column 3 (CommonParam): expected a 32-bit "
              "integer, found \"\"");
}

}  // namespace
