/*
 * Table-driven checks of placeholder formatting, split into texts that must format silently and
 * texts that must be reported. Both tests run the formatter while a log capture is alive, because
 * a mistake in the format text is not thrown or returned: it shows up as one log line beside the
 * partly formatted result. The first table wraps each call in a function since the arguments
 * differ in type and number, while the second needs only the text because its arguments are fixed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "engine/base/Log.h"
#include "engine/text/Format.h"

namespace {

using engine::Format;

// The call is stored rather than its result, so it runs inside the test body. Formatting while the
// table is built would happen before the log capture exists, and a complaint would go unnoticed.
struct FormatCase {
    std::function<std::string()> format;
    std::string expected;
};

class FormatText : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatText, GivesTheExpectedTextWithoutComplaint) {
    engine::LogCapture capture;
    EXPECT_EQ(GetParam().format(), GetParam().expected);
    EXPECT_TRUE(capture.Lines().empty());
}

// Halves round away from zero: 2.5 with F0 gives 3 and -1.25 with F1 gives -1.3. Rounding follows
// the decimal digits, not the stored binary value: 2.675 is held as slightly less than that, yet
// F2 must give 2.68. A negative that rounds to zero loses its sign, as -0.001 does. The smallest
// 64-bit integer has no positive counterpart, so negating it to get its digits would overflow. In
// "{{{0}}}" the outer pairs become single braces and the inner one is the placeholder.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatText,
    ::testing::Values(
        FormatCase{[] { return Format("{0} of {1}", 3, 10); }, "3 of 10"},
        FormatCase{[] { return Format("{1}{0}{1}", "a", "b"); }, "bab"},
        FormatCase{[] { return Format("no placeholders"); }, "no placeholders"},
        FormatCase{[] { return Format("{{{0}}}", 5); }, "{5}"},
        FormatCase{[] { return Format("}}{{"); }, "}{"},
        FormatCase{[] { return Format("{0}", std::string("text")); }, "text"},
        FormatCase{[] { return Format("{0:D5}", "text"); }, "text"},
        FormatCase{[] { return Format("{0:D5}", 42); }, "00042"},
        FormatCase{[] { return Format("{0:D5}", -42); }, "-00042"},
        FormatCase{[] { return Format("{0:d2}", 12345); }, "12345"},
        FormatCase{[] { return Format("{0:D}", -7); }, "-7"},
        FormatCase{[] { return Format("{0:D3}", std::numeric_limits<std::int64_t>::min()); },
                   "-9223372036854775808"},
        FormatCase{[] { return Format("{0}", std::numeric_limits<std::uint64_t>::max()); },
                   "18446744073709551615"},
        FormatCase{[] { return Format("{0:#,0}", 1234567); }, "1,234,567"},
        FormatCase{[] { return Format("{0:#,0}", 999); }, "999"},
        FormatCase{[] { return Format("{0:#,0}", 0); }, "0"},
        FormatCase{[] { return Format("{0:#,0}", -1000); }, "-1,000"},
        FormatCase{[] { return Format("{0:#,0}", 1234.5); }, "1,235"},
        FormatCase{[] { return Format("{0:N0}", 1234567); }, "1,234,567"},
        FormatCase{[] { return Format("{0:N}", 1234.5); }, "1,234.50"},
        FormatCase{[] { return Format("{0:f2}", 3.14159); }, "3.14"},
        FormatCase{[] { return Format("{0:F2}", 2.5f); }, "2.50"},
        FormatCase{[] { return Format("{0:F2}", 7); }, "7.00"},
        FormatCase{[] { return Format("{0:F}", 1.0); }, "1.00"},
        FormatCase{[] { return Format("{0:F0}", 2.5); }, "3"},
        FormatCase{[] { return Format("{0:F2}", 0.125); }, "0.13"},
        FormatCase{[] { return Format("{0:F2}", 2.675); }, "2.68"},
        FormatCase{[] { return Format("{0:F1}", 9.96); }, "10.0"},
        FormatCase{[] { return Format("{0:F2}", -0.001); }, "0.00"},
        FormatCase{[] { return Format("{0:F1}", -1.25); }, "-1.3"},
        FormatCase{[] { return Format("{0:F3}", 0.0005); }, "0.001"},
        FormatCase{[] { return Format("{0:00}", 7); }, "07"},
        FormatCase{[] { return Format("{0:00}", 123); }, "123"},
        FormatCase{[] { return Format("{0:000}", -5); }, "-005"},
        FormatCase{[] { return Format("{0:00}", 4.6); }, "05"},
        FormatCase{[] { return Format("{0:0.0#}", 1.0); }, "1.0"},
        FormatCase{[] { return Format("{0:0.0#}", 1.256); }, "1.26"},
        FormatCase{[] { return Format("{0:#}", 0); }, ""},
        FormatCase{[] { return Format("{0}", 0.1f); }, "0.1"},
        FormatCase{[] { return Format("{0}", 0.5); }, "0.5"},
        FormatCase{[] { return Format("{0}", 100.0); }, "100"},
        FormatCase{[] { return Format("{0}", 1e6); }, "1000000"},
        FormatCase{[] { return Format("{0}", -0.0001); }, "-0.0001"},
        FormatCase{[] { return Format("{0}", 1e-5); }, "1E-05"},
        FormatCase{[] { return Format("{0}", 1.5e20); }, "1.5E+20"},
        FormatCase{[] { return Format("[{0,4}|{1,-4}]", 7, "ab"); }, "[   7|ab  ]"},
        FormatCase{[] { return Format("{0:F2}", std::numeric_limits<double>::infinity()); },
                   "Infinity"}));

struct BadFormatCase {
    std::string format;
    std::string expected;
    std::string logged;
};

class BadFormat : public ::testing::TestWithParam<BadFormatCase> {};

// Each text is formatted with the same two arguments, the integer 1 and the real number 2.5, so
// index 2 is the first one out of range and index 1 is the one that integer formats must refuse.
TEST_P(BadFormat, LeavesThePlaceholderAndLogsOneLine) {
    const auto& param = GetParam();
    engine::LogCapture capture;
    EXPECT_EQ(Format(param.format, 1, 2.5), param.expected);
    // This has to stop the test on failure, since the next line reads the first captured entry.
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].text, param.logged);
}

// Good placeholders are still filled in around a bad one, as in "a {2} b 1". Columns count from 1:
// the open brace in "{0} and {1" has eight characters before it, so it is reported at column 9.
// Two of the texts hold two mistakes each, and only the first is logged while both stay in the
// result.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadFormat,
    ::testing::Values(
        BadFormatCase{"a {2} b {0}", "a {2} b 1",
                      "Format error: no argument 2 (2 given) in \"a {2} b {0}\""},
        BadFormatCase{"{0} and {1", "1 and {1",
                      "Format error: unclosed brace at column 9 in \"{0} and {1\""},
        BadFormatCase{"{x} {}", "{x} {}", "Format error: bad placeholder {x} in \"{x} {}\""},
        BadFormatCase{"{0} }", "1 }", "Format error: lone closing brace at column 5 in \"{0} }\""},
        BadFormatCase{"{1:D3}", "{1:D3}",
                      "Format error: format D3 does not take a real number in \"{1:D3}\""},
        BadFormatCase{"{0:Q} {0:0%}", "{0:Q} {0:0%}",
                      "Format error: unknown format Q in \"{0:Q} {0:0%}\""},
        BadFormatCase{"{0:DX}", "{0:DX}", "Format error: unknown format DX in \"{0:DX}\""}));

}  // namespace
