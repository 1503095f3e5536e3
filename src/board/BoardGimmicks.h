#pragma once

#include <cstdint>
#include <optional>

#include "data/Grid.h"

namespace kw {

// What the auto mode needs of the gimmick manager beyond the common manager interface: where the
// map's exit stands. The gimmick manager implements it next to ObjectManagerBase.
class BoardGimmicks {
public:
    virtual ~BoardGimmicks() = default;

    // The cell of the first gimmick of the list with id _id; nothing when there is none.
    virtual std::optional<Grid> FindGimmickGrid(int32_t _id) const = 0;

protected:
    BoardGimmicks() = default;
    BoardGimmicks(const BoardGimmicks&) = default;
    BoardGimmicks& operator=(const BoardGimmicks&) = default;
};

}  // namespace kw
