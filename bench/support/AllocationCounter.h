#pragma once

namespace kwbench {

// Heap allocations made by the whole program so far. Linking this in replaces the global
// operator new with a counting one, so a benchmark can show that a steady frame allocates
// nothing.
long AllocationCount();

}  // namespace kwbench
