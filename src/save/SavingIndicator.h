#pragma once

#include "engine/tasks/Task.h"

namespace kw {

// The small "saving" sign the root services show while the save file is written. Each step
// sequence ends when the sign's "In" (SetSavingView) or "Out" (SetSavedView) animation has
// finished.
class SavingIndicator {
public:
    virtual ~SavingIndicator() = default;
    virtual engine::Task<> SetSavingView() = 0;
    virtual engine::Task<> SetSavedView() = 0;
};

}  // namespace kw
