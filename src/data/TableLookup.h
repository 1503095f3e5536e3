#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace kw {

// The lookup every id-keyed table shares: the first record in row order whose Id() equals _id,
// or nullptr after logging "Not Found:id = <id>". A linear scan on purpose: tables are small and
// the first of two rows with the same id must win.
template <class Record>
const Record* FindById(const std::vector<Record>& _records, int32_t _id) {
    for (const auto& record : _records) {
        if (record.Id() == _id) {
            return &record;
        }
    }
    engine::Log::Error("Not Found:id = " + std::to_string(_id));
    return nullptr;
}

}  // namespace kw
