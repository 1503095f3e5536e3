#include <gtest/gtest.h>

#include "engine/base/SystemBrowser.h"

namespace {

// The address comes from content and goes to the desktop's opener, which would also run local
// files and custom schemes: only web addresses with a host pass.
TEST(SystemBrowserTest, OnlyWebAddressesWithAHostReachTheBrowser) {
    struct Case {
        const char* url;
        const char* refusal;  // a part of the reason, or empty when the address passes
    };
    const Case cases[] = {
        {"https://www.kindlewood-game.com/privacy/", ""},
        {"HTTP://example.org", ""},
        {"https://example.org:8443/a?b=c#d", ""},
        {"file:///etc/passwd", "is not a web address"},
        {"javascript:alert(1)", "is not a web address"},
        {"www.example.org", "is not a web address"},
        {"", "is not a web address"},
        {"https://", "names no host"},
        {"https:///path", "names no host"},
        {"https://example.org/a b", "space or a control character"},
        {"https://example.org/\n--flag", "space or a control character"},
    };
    for (const Case& c : cases) {
        const std::string error = engine::SystemBrowser::CheckAddress(c.url);
        if (*c.refusal == '\0') {
            EXPECT_EQ(error, "") << c.url;
        } else {
            EXPECT_NE(error.find(c.refusal), std::string::npos) << c.url << ": " << error;
        }
    }
    // A refused address is refused before the platform is asked.
    EXPECT_NE(engine::SystemBrowser::Open("file:///etc/passwd").find("is not a web address"),
              std::string::npos);
}

}  // namespace
