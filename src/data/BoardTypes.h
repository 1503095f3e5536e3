#pragma once

#include <cstdint>

// The board's shared enumerations. They live below the board layer because the master tables
// name them too; the board's classes re-export them under their own names
// (CharaBase::DirType, GameCore::ObjectType, ...).
namespace kw {

// Facing directions; the values double as animation indexes (sets of eight in this order).
enum class DirType : int32_t {
    UP = 0,
    DOWN = 1,
    RIGHT = 2,
    LEFT = 3,
    UR = 4,
    DR = 5,
    DL = 6,
    UL = 7
};

// Placement attributes (1 to 4) decide what an action reaches; elements (10 to 14) modify damage.
enum class Attribute : int32_t {
    GROUND = 1,
    FLOAT = 2,
    PLAYER = 3,
    ENEMY = 4,
    THUNDER = 10,
    FIRE = 11,
    ICE = 12,
    DARK = 13,
    LIGHT = 14,
};

// What a manager reports for a cell; the numeric order is used (largest value wins).
enum class ObjectStatus : int32_t { NOT_EXIST = 0, OPEN = 1, CLOSE = 2 };

// The six managers of the board, indexed by these values; CORE_CAMERA stands in phase lists
// for the camera-follow step.
enum class ObjectType : int32_t {
    CORE_CAMERA = -1,
    MAP = 0,
    PLAYER = 1,
    MINOR = 2,
    ENEMY = 3,
    GIMMICK = 4,
    ITEM = 5,
    Count = 6,
};

enum class TurnFinishType : int32_t { NORMAL = 0, NEXT_MAP = 1, RETIRE_MAP = 2 };

}  // namespace kw
