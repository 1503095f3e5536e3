/*
 * Runs shell commands for tests and quotes words for them: a caller builds the line with
 * ShellQuoted and hands it to RunCommand, which returns once the command has ended.
 */
#include "support/Command.h"

#include <sys/wait.h>

#include <cstdio>

namespace kwtest {

CommandOutput RunCommand(const std::string& _command) {
    CommandOutput output;
    FILE* pipe = ::popen(_command.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.text.append(buffer, got);
    }
    const int status = ::pclose(pipe);
    output.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

std::string ShellQuoted(const std::string& _text) {
    std::string quoted = "'";
    for (const char c : _text) {
        // A quote mark closes the quoted word, adds an escaped quote and opens the word again:
        // it's becomes 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

}  // namespace kwtest
