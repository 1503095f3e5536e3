/*
 * Checks an address as plain text and hands it to SDL only when the check finds nothing wrong.
 * Both public methods report by string, where empty means success.
 */
#include "engine/base/SystemBrowser.h"

#include <SDL.h>

namespace engine {

namespace {

// Lowers only _text, and only A to Z, so _prefix must be given in lower case.
bool StartsWithNoCase(std::string_view _text, std::string_view _prefix) {
    if (_text.size() < _prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < _prefix.size(); ++i) {
        const char c = _text[i];
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != _prefix[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string SystemBrowser::CheckAddress(std::string_view _url) {
    const std::string quoted = "\"" + std::string(_url) + "\"";
    std::size_t hostStart = 0;
    if (StartsWithNoCase(_url, "https://")) {
        hostStart = 8;
    } else if (StartsWithNoCase(_url, "http://")) {
        hostStart = 7;
    } else {
        return quoted + " is not a web address (http:// or https://)";
    }
    for (const char c : _url) {
        // As a signed char, a byte from 0x80 up would be negative and count as a control
        // character; unsigned, it passes.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) {
            return quoted + " has a space or a control character";
        }
    }
    const std::size_t hostEnd = _url.find_first_of("/?#", hostStart);
    const std::string_view host =
        _url.substr(hostStart, hostEnd == std::string_view::npos ? std::string_view::npos
                                                                 : hostEnd - hostStart);
    if (host.empty() || host.front() == ':' || host.front() == '@') {
        return quoted + " names no host";
    }
    return {};
}

std::string SystemBrowser::Open(const std::string& _url) {
    std::string error = CheckAddress(_url);
    if (!error.empty()) {
        return error;
    }
    // The check has refused NUL bytes, so the C string carries the whole address.
    if (SDL_OpenURL(_url.c_str()) != 0) {
        return "cannot open \"" + _url + "\" in the browser: " + SDL_GetError();
    }
    return {};
}

}  // namespace engine
