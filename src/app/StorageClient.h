#pragma once

#include <functional>
#include <string>

#include "engine/Task.h"

namespace kw {

// What start-up needs of the cloud storage: fetching one object by its full key, reporting the
// fraction received, and handing back all its bytes or failing.
class StorageClient {
public:
    using Success = std::function<void(std::string _bytes)>;
    using Failure = std::function<void()>;
    using ProgressCallback = std::function<void(float _fraction)>;

    virtual ~StorageClient() = default;

    virtual void Initialize() = 0;
    virtual engine::Task<> GetBytes(std::string _fileName, Success _successed, Failure _failed,
                                    ProgressCallback _progress) = 0;
};

}  // namespace kw
