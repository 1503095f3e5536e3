#pragma once

#include <stdexcept>
#include <string>

namespace kw {

// Bad content or a bad command-line input of the content tool. The message is complete as it
// stands (it names the file and, where there is one, the row and column) and is shown as is.
class ContentError : public std::runtime_error {
public:
    explicit ContentError(const std::string& _message) : std::runtime_error(_message) {}
};

}  // namespace kw
