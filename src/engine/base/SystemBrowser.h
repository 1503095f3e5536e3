#pragma once

#include <string>
#include <string_view>

namespace engine {

// The platform's web browser, for pages that live outside the game (the privacy policy).
class SystemBrowser {
public:
    // Why _url is not an address we hand to the browser, or empty. Only http and https
    // addresses with a host and without spaces or control characters pass: the address comes
    // from content, and a browser (or the desktop's opener behind it) would also run "file:" or
    // custom schemes.
    static std::string CheckAddress(std::string_view _url);
    // Opens _url in the system browser: empty, or why it could not ("... is not a web
    // address", or the platform's own error).
    static std::string Open(const std::string& _url);
};

}  // namespace engine
