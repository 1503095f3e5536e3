#pragma once

#include "data/Grid.h"

namespace kw {

// What the turn engine needs of the item manager beyond the common manager interface: taking a
// picked-up item off the board. The item manager implements it next to ObjectManagerBase.
class BoardItems {
public:
    virtual ~BoardItems() = default;

    // Takes the first item of the list that lies on _grid out of the list and destroys it; false
    // when no item lies there.
    virtual bool RemoveItemOnGrid(Grid _grid) = 0;

protected:
    BoardItems() = default;
    BoardItems(const BoardItems&) = default;
    BoardItems& operator=(const BoardItems&) = default;
};

}  // namespace kw
