#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// Bad template content, with a message naming the template file and the JSON
// path: "Dialog.json: /children/2/widgets/0/type: unknown widget \"Imagee\"".
// Thrown inside the template reader only; TemplateLibrary turns it into an
// error text and a log line.
class TemplateError : public std::runtime_error {
public:
    explicit TemplateError(const std::string& _message) : std::runtime_error(_message) {}
};

}  // namespace engine
