#pragma once

#include <vector>

#include "board/ObjectBase.h"
#include "data/BoardTypes.h"

namespace kw {

// What the auto mode needs of the enemy manager beyond the common manager interface: the enemies
// it could hit, in list order. The enemy manager implements it next to ObjectManagerBase.
class BoardEnemies {
public:
    // One enemy as a hit would see it: its record (id and cell), its facing and the attributes
    // of its enemy row.
    struct Enemy {
        ObjectBase::BasicData basic;
        DirType dir = DirType::DOWN;
        std::vector<Attribute> attributes;
    };

    virtual ~BoardEnemies() = default;

    virtual std::vector<Enemy> GetEnemies() const = 0;

protected:
    BoardEnemies() = default;
    BoardEnemies(const BoardEnemies&) = default;
    BoardEnemies& operator=(const BoardEnemies&) = default;
};

}  // namespace kw
