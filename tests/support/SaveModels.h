#pragma once

#include "save/SaveData.h"

namespace kwtest {

// Save data with every field away from its default: lists of several entries, an empty memory
// list, the extreme 32-bit numbers, every enumeration off its default. The map is 5, which the
// save tests' map tables have.
kw::SaveData FullSaveModel();

}  // namespace kwtest
