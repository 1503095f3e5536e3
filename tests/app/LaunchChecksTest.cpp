/*
 * Pins which picture sizes and frame times the program accepts, at two gates: the parser of the
 * --size text, which gives a pair of numbers or an error, and AppHost::Create, which takes numbers
 * that are already parsed. Both hold a side to 1 to 8192 but word the refusal differently, so a
 * new limit has to be changed in both sets of expected texts.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "app/AppHost.h"
#include "app/LaunchChecks.h"
#include "support/TempDir.h"

namespace kw {
namespace {

TEST(LaunchChecks, SizesPastTheLimitAreRefusedBeforeAnythingIsMade) {
    std::string error;
    EXPECT_EQ(LaunchChecks::Size("540x960", &error), std::make_pair(540, 960));
    // The limit itself is still accepted; 8193 in the table below is the first value past it.
    EXPECT_EQ(LaunchChecks::Size("8192x1", &error), std::make_pair(8192, 1));
    const struct {
        std::string size;
        std::string error;
    } cases[] = {
        // Past what the software renderer's pixel counts and the PNG writer's rows can hold.
        {"46341x46341", "--size \"46341x46341\": each side must be 1 to 8192 pixels"},
        {"100000000x1", "--size \"100000000x1\": each side must be 1 to 8192 pixels"},
        {"99999999999999999999x2",
         "--size \"99999999999999999999x2\": each side must be 1 to 8192 pixels"},
        {"0x5", "--size \"0x5\": each side must be 1 to 8192 pixels"},
        {"8193x8", "--size \"8193x8\": each side must be 1 to 8192 pixels"},
        {"540", "--size \"540\" is not WxH (e.g. 540x960)"},
        {"-5x5", "--size \"-5x5\" is not WxH (e.g. 540x960)"},
        {"5x5x5", "--size \"5x5x5\" is not WxH (e.g. 540x960)"},
    };
    for (const auto& c : cases) {
        // Cleared so that a text left by the case before cannot pass for this one's.
        error.clear();
        EXPECT_FALSE(LaunchChecks::Size(c.size, &error)) << c.size;
        EXPECT_EQ(error, c.error);
    }
}

// The host refuses the same values, whoever builds it.
TEST(LaunchChecks, TheHostRefusesWhatTheChecksRefuse) {
    kwtest::TempDir dir;
    const auto refused = [&dir](int _width, int _height, double _frameTime) {
        AppHost::Options options;
        options.headless = true;
        options.width = _width;
        options.height = _height;
        options.frameTime = _frameTime;
        options.dataDir = dir.Path();
        std::string error;
        EXPECT_FALSE(AppHost::Create(options, &error));
        return error;
    };
    EXPECT_EQ(refused(46341, 46341, 0.0),
              "size 46341x46341 is not a picture size (sides 1 to 8192)");
    EXPECT_EQ(refused(100000000, 1, 0.0),
              "size 100000000x1 is not a picture size (sides 1 to 8192)");
    // rfind from position 0 can only match at the start, so 0 means "begins with" and the rest of
    // the message stays free.
    EXPECT_EQ(refused(16, 16, std::numeric_limits<double>::infinity()).rfind("frame time inf", 0),
              0u);
    // NaN compares false with every bound, so a check for "too small or too large" alone would let
    // it through.
    EXPECT_EQ(refused(16, 16, std::numeric_limits<double>::quiet_NaN()).rfind("frame time", 0), 0u);
}

}  // namespace
}  // namespace kw
