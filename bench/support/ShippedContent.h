#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/AppHost.h"
#include "debug/BoardSandbox.h"
#include "support/FixtureContent.h"

namespace kwbench {

// The repository's content built once per program into a temporary folder, every package (the
// benchmarks that start the game or draw its board read it from there).
const kwtest::FixtureContent& ShippedContent();

// A headless host of the given size on that content, with the board of map 2 set up (its
// sandbox goes first when the two go).
struct Board {
    std::unique_ptr<kw::AppHost> host;
    std::unique_ptr<kw::BoardSandbox> sandbox;
};
// Both null, and _error says why, when either cannot be made.
Board StartBoard(const std::filesystem::path& _dataDir, int _width, int _height,
                 std::string& _error);

}  // namespace kwbench
