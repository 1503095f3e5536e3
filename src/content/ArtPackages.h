#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "content/ArtCanvas.h"
#include "content/EmojiArt.h"

namespace kw {

class ContentSource;

// The generated art of a content folder as package entries.
//
// "ssdata": one animation document per animation name, "anim/<name>.json" (the template
// folder is "anim"), its atlas "texture/<name>_atlas.png" (the document's "atlas" names it),
// and "texture/ss_held_item.png", the transparent default of the player's held-item material.
//
// "bundledata": the icon lists "icon/<List>.json" with their atlas "icon/<List>.png" (List is
// EnemyIconData, ItemIconData, StatusIconData or TrophyIconData) and each icon alone as
// "icon/<List>/<List>_<index, three digits>.png" (a texture for sprite materials), and the tile
// sets "tile/MapTileSprite.json" with one atlas "tile/MapTile_<id>.png" per tile set.
//
//   icon list:  {"texture": "EnemyIconData", "size": 128,
//                "icons": [{"index": 0, "x": 2, "y": 2, "w": 128, "h": 128,
//                           "single": "EnemyIconData_000"}, ...]}
//   tile sets:  {"tileSize": 96, "tileSets": [{"id": 1, "name": "1", "texture": "MapTile_1",
//                "sprites": [{"number": 0, "x": 2, "y": 2, "w": 96, "h": 96}, ...]}]}
//
// Icon and sprite entries are listed by index/number from 0 without gaps. The same content
// always gives the same bytes.
class ArtPackages {
public:
    static constexpr const char* kTemplateFolder = "anim";
    static constexpr const char* kTextureFolder = "texture";
    static constexpr const char* kHeldItemTexture = "ss_held_item";
    static constexpr int kIconSize = 128;

    struct Entries {
        std::vector<std::pair<std::string, std::string>> ssdata;  // (zip path, bytes)
        std::vector<std::pair<std::string, std::string>> bundle;
    };

    // An animation name the content plays and where it is named ("master/EnemyData.csv:3").
    struct Use {
        std::string name;
        std::string where;
    };

    // Draws all the art. Throws ContentError when a master table refuses its sheet (the
    // table's message, naming file, row and column), a recipe is bad, an animation the content
    // uses has no recipe, a tile set the layouts use is missing, or the font lacks a glyph.
    static Entries Build(const std::filesystem::path& _source,
                         const std::string& _fontPath = EmojiArt::kDefaultFont);

    // The animation names the master sheets and the game itself use. Throws ContentError (file,
    // row, column) for a row that lacks its animation cell.
    static std::vector<Use> UsedAnimations(const std::filesystem::path& _source);
    static std::vector<Use> UsedAnimations(const ContentSource& _source);

    // One picture of everything (tile sets, a sample board, characters, icons, effect frames)
    // for looking at the art.
    static ArtCanvas ContactSheet(const std::filesystem::path& _source,
                                  const std::string& _fontPath = EmojiArt::kDefaultFont);
};

}  // namespace kw
