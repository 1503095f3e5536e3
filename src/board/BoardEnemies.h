#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "board/ObjectBase.h"
#include "data/BoardTypes.h"
#include "engine/tasks/Task.h"

namespace kw {

class CharaBase;

// What the board needs of the enemy manager beyond the common manager interface: the enemies
// the auto mode could hit, in list order, and the enemy side of the effects a behaviour takes
// (evolution and change of form). The enemy manager implements it next to ObjectManagerBase.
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
    // Whether _chara is one of the enemies of the board (a behaviour's owner may be a gimmick).
    virtual bool IsEnemy(const CharaBase& _chara) const = 0;
    // The enemy id that enemy _enemy evolves into, from its row; none when the row names none
    // or _enemy is no enemy of the board.
    virtual std::optional<int32_t> EvolutionId(const CharaBase& _enemy) const = 0;
    // Enemy _enemy turns into enemy _id on its cell and the sequence ends when it stands there
    // anew; it ends at once when _enemy is no enemy of the board.
    virtual engine::Task<> TransformEnemy(CharaBase* _enemy, int32_t _id) = 0;

protected:
    BoardEnemies() = default;
    BoardEnemies(const BoardEnemies&) = default;
    BoardEnemies& operator=(const BoardEnemies&) = default;
};

}  // namespace kw
