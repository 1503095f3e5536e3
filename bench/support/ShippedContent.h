#pragma once

#include "support/FixtureContent.h"

namespace kwbench {

// The repository's content built once per program into a temporary folder, every package (the
// benchmarks that start the game or draw its board read it from there).
const kwtest::FixtureContent& ShippedContent();

}  // namespace kwbench
