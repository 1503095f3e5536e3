#pragma once

#include <functional>

#include "engine/Task.h"

namespace kw {

class SaveData;

// What the application frame needs of the save file: the current save data, loading it at
// start-up (fresh data when there is no file; a reset request when the file could not be
// read), saving it over a few frames, and starting over.
class SaveService {
public:
    virtual ~SaveService() = default;

    virtual SaveData& GetSaveData() = 0;
    // Replaces the current save data with the file's, or with fresh data when there is none.
    virtual engine::Task<> Load() = 0;
    // True once after a Load that found a file it could not read: start-up then resets the
    // progress and tells the player.
    virtual bool TakeResetNeeded() = 0;
    // Writes the current save data and then calls _callback (also after a failed write).
    virtual engine::Task<> Save(std::function<void()> _callback) = 0;
    // Deletes the file and starts fresh save data.
    virtual void SaveDataDelete() = 0;
};

}  // namespace kw
