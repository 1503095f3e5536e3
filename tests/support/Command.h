#pragma once

#include <string>

namespace kwtest {

// What a shell command printed on its standard output, and its exit status (-1 when it did not
// exit normally or could not run). Tests of the programs themselves run them through it.
struct CommandOutput {
    std::string text;
    int status = -1;
};
CommandOutput RunCommand(const std::string& _command);

// _text as one word of a shell command line.
std::string ShellQuoted(const std::string& _text);

}  // namespace kwtest
