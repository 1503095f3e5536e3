#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "content/CharacterArt.h"
#include "content/EffectArt.h"
#include "content/TileArt.h"

namespace kw {

// The art recipes of a content folder (content/art/*.csv): which glyph draws each character,
// which style each effect has, which glyph and frame each icon has, and the colours of each
// tile set. The look lives in these sheets; the code only knows how to draw.
struct ArtRecipe {
    struct Icon {
        int index = 0;
        std::uint32_t emoji = 0;
        std::string frame;  // good, bad, plain, none
        ArtColor tint{1, 1, 1, 1};
        std::string where;
    };
    struct IconList {
        std::string name;         // EnemyIconData, ItemIconData, StatusIconData, TrophyIconData
        std::vector<Icon> icons;  // by index, 0 up, no gaps
    };

    std::vector<CharacterArt::Recipe> characters;
    std::vector<EffectArt::Recipe> effects;
    std::vector<IconList> iconLists;
    std::vector<TileArt::Theme> tileSets;

    // The four icon lists the bundle holds, in the order the game reads them.
    static const std::vector<std::string>& IconListNames();

    // Reads <source>/art/*.csv; throws ContentError naming file, line and column.
    static ArtRecipe Read(const std::filesystem::path& _source);

    const CharacterArt::Recipe* Character(const std::string& _ssName) const;
    const EffectArt::Recipe* Effect(const std::string& _ssName) const;
};

}  // namespace kw
