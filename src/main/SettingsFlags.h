#pragma once

// The deployment settings' flags for a program's command line (CLI11 stays in src/main/).

#include <CLI/CLI.hpp>

#include <string>

#include "app/Settings.h"

namespace kwmain {

// Adds "--storage", "--storage-endpoint", ... (every setting that has a flag) to _command; the
// flags given are collected in *_flags for kw::Settings::Load.
inline void AddSettingFlags(CLI::App& _command, kw::Settings::Flags* _flags) {
    for (const kw::Settings::Option& option : kw::Settings::Options()) {
        if (option.flag[0] == '\0') {
            continue;
        }
        const std::string flag = option.flag;
        _command.add_option_function<std::string>(
            "--" + flag,
            [_flags, flag](const std::string& _value) { _flags->emplace_back(flag, _value); },
            option.help);
    }
}

}  // namespace kwmain
