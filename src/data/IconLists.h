#pragma once

#include "data/IconData.h"

namespace kw {

// The bundle's four icon lists, where the widgets that show an icon of a table row find them.
// The bundle loader installs them once it has read them (and removes them before it releases
// the package); tests install their own. A list that is not installed is an empty one.
class IconLists {
public:
    enum class Kind { ENEMY = 0, ITEM = 1, STATUS = 2, TROPHY = 3 };
    static constexpr int kKindCount = 4;

    static const IconData& Get(Kind _kind);
    static const IconData& EnemyIcon() { return Get(Kind::ENEMY); }
    static const IconData& ItemIcon() { return Get(Kind::ITEM); }
    static const IconData& StatusIcon() { return Get(Kind::STATUS); }
    static const IconData& TrophyIcon() { return Get(Kind::TROPHY); }

    // _list must outlive its installation; nullptr removes it.
    static void Set(Kind _kind, const IconData* _list);
};

}  // namespace kw
