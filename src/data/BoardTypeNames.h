#pragma once

#include "data/BoardTypes.h"
#include "data/EnumNames.h"

// Names of the shared board enumerations as the sheets write them.
namespace kw {

inline constexpr EnumNameTable<Attribute, 9> kAttributeNames = {{
    {"GROUND", Attribute::GROUND},
    {"FLOAT", Attribute::FLOAT},
    {"PLAYER", Attribute::PLAYER},
    {"ENEMY", Attribute::ENEMY},
    {"THUNDER", Attribute::THUNDER},
    {"FIRE", Attribute::FIRE},
    {"ICE", Attribute::ICE},
    {"DARK", Attribute::DARK},
    {"LIGHT", Attribute::LIGHT},
}};

}  // namespace kw
