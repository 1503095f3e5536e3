/*
 * Turns a content folder into package entries by reading its tables and recipes, drawing the
 * pictures in memory and pairing zip paths with JSON or PNG bytes. Build first checks that the
 * animations in use have recipes, then adds characters, effects, the held-item texture, icon lists
 * and tile sets in that order. The drawing is left to CharacterArt, EffectArt, TileArt and
 * EmojiArt, while AtlasPacker places icons and tiles and its cells become the JSON rectangles. One
 * opened EmojiArt serves both characters and icons. ContactSheet works from the recipes alone and
 * stacks the results as rows on one canvas.
 */
#include "content/ArtPackages.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "content/ArtAnim.h"
#include "content/ArtPng.h"
#include "content/ArtRecipe.h"
#include "content/AtlasPacker.h"
#include "content/CharacterArt.h"
#include "content/ContentError.h"
#include "content/ContentSource.h"
#include "content/EffectArt.h"
#include "content/TileArt.h"
#include "data/MasterData.h"
#include "data/TableRow.h"
#include "data/TableSchemas.h"
#include "engine/files/Csv.h"
#include "engine/files/ZipWriter.h"

namespace kw {

namespace fs = std::filesystem;

namespace {

// How far each effect animation travels: the longest line reach of the effect rows that show
// it, or 0 (a burst in place) when any row of another shape shows it.
std::map<std::string, int> EffectReach(const MasterData& _master) {
    using FormType = ActionEffectData::FormType;
    std::map<std::string, int> reach;
    // Bursts are collected apart from reaches and applied after the loop, so the result does not
    // depend on whether a burst row comes before or after a line row of the same name.
    std::map<std::string, bool> burst;
    for (const ActionEffectData::Table& effect : _master.ActionEffectData()->Tables()) {
        const std::string& name = effect.SSName();
        if (name.empty() || name == ActionEffectData::kNone) {
            continue;
        }
        const FormType form = effect.ActionFormType();
        if (form == FormType::LINE || form == FormType::LINE2) {
            // A line reaches at least 1, because 0 is kept to mean a burst in place: rows with
            // RangeEnd 0 and 3 give 3, and a single row with 0 gives 1.
            reach[name] = std::max(reach[name], std::max(1, effect.RangeEnd()));
        } else {
            burst[name] = true;
        }
    }
    for (auto& [name, value] : reach) {
        // A name without burst rows gets a false entry here and keeps its reach. Names shown only
        // by bursts have no entry in the returned map, which Build reads as 0.
        if (burst[name]) {
            value = 0;
        }
    }
    return reach;
}

// Writes one cell as a JSON object under the key the caller needs, "index" for icons and "number"
// for tiles. The closing brace must stay the last character, since Build inserts a further field
// just before it.
std::string CellJson(const AtlasPacker::Cell& _cell, const char* _key, int _value) {
    return std::string("{\"") + _key + "\": " + std::to_string(_value) +
           ", \"x\": " + std::to_string(_cell.x) + ", \"y\": " + std::to_string(_cell.y) +
           ", \"w\": " + std::to_string(_cell.w) + ", \"h\": " + std::to_string(_cell.h) + "}";
}

ArtCanvas IconImage(const ArtRecipe::Icon& _icon, EmojiArt& _emoji) {
    return EmojiArt::Icon(_emoji.Glyph(_icon.emoji, _icon.where), ArtPackages::kIconSize,
                          _icon.frame, _icon.tint);
}

// The wall values the walk grids hold beyond the tile numbers need sprites of their own.
int SpriteCount(const MasterData& _master) {
    int count = TileArt::kTileCount;
    for (const auto& [name, walk] : _master.MapWalkDatas()) {
        for (const MapWalkData::Row& row : walk.Rows()) {
            for (const int value : row.Column()) {
                // Values of 1024 and above are left out of the count, and negative ones cannot
                // pass the first test. A value of 70 raises a smaller count to 71, so that sprites
                // 0 to 70 exist.
                if (value >= count && value < 1024) {
                    count = value + 1;
                }
            }
        }
    }
    return count;
}

// The tile sets the layouts draw with (0 or less: a layout without tiles).
std::vector<int> UsedTileSets(const MasterData& _master) {
    std::vector<int> ids;
    for (const MapRandomData::Table& table : _master.MapRandomData()->Tables()) {
        for (const MapRandomData::Table::Map& layout : table.Maps()) {
            const int id = layout.TileTextureId();
            // The linear search drops repeats while keeping the order of first appearance, so
            // Build reports the first set without a recipe in table order.
            if (id > 0 && std::find(ids.begin(), ids.end(), id) == ids.end()) {
                ids.push_back(id);
            }
        }
    }
    return ids;
}

ArtDocument BuildDocument(const CharacterArt::Recipe& _recipe, EmojiArt& _emoji) {
    return CharacterArt::Build(_recipe, _emoji);
}

}  // namespace

std::vector<ArtPackages::Use> ArtPackages::UsedAnimations(const fs::path& _source) {
    return UsedAnimations(ContentSource::Read(_source));
}

std::vector<ArtPackages::Use> ArtPackages::UsedAnimations(const ContentSource& _source) {
    std::vector<Use> uses;
    // Keeps only the first use of a name, so an error about a missing recipe points to the
    // earliest row in the order of the column list below.
    auto add = [&](const std::string& _name, const std::string& _where) {
        for (const Use& use : uses) {
            if (use.name == _name) {
                return;
            }
        }
        uses.push_back({_name, _where});
    };
    // Where each table names the animation its rows play.
    const std::pair<const TableSchema*, Column> kAnimationColumns[] = {
        {&schema::Player::kTable, schema::Player::SS_NAME},
        {&schema::Enemy::kTable, schema::Enemy::SS_NAME},
        {&schema::Gimmick::kTable, schema::Gimmick::SS_NAME},
        {&schema::Minor::kTable, schema::Minor::SS_NAME},
        {&schema::ActionEffect::kTable, schema::ActionEffect::SS_NAME},
    };
    for (const auto& [table, column] : kAnimationColumns) {
        const ContentSource::Sheet& sheet = *_source.Table(table->entry);
        for (const engine::CsvRow& csvRow : sheet.csv.rows) {
            const TableRow row(sheet.csv, csvRow);
            // Reading the cell can raise a TableError; it is rethrown with the same text as a
            // ContentError, so callers handle one error type.
            try {
                const std::string& name = row.Text(column);
                if (!name.empty() && !row.IsNone(column)) {
                    add(name, sheet.entryPath + ":" + std::to_string(row.Line()));
                }
            } catch (const TableError& error) {
                throw ContentError(error.what());
            }
        }
    }
    // Named by the game itself: floor items, the title screen and the gacha.
    for (const char* name : {"other_item", "other_title", "other_gacha"}) {
        // Added last, so a table row that names one of these is the place reported instead.
        add(name, "the game");
    }
    return uses;
}

ArtPackages::Entries ArtPackages::Build(const fs::path& _source, const std::string& _fontPath) {
    // The art reads the tables as the game does: a sheet the game would refuse stops the build
    // with the table's message.
    const ContentSource source = ContentSource::Read(_source);
    const std::unique_ptr<MasterData> master = source.BuildMaster();
    const ArtRecipe recipe = ArtRecipe::Read(_source);
    // Runs before the font is opened or anything is drawn, so a missing recipe stops the build
    // early. A recipe of either kind is enough.
    for (const Use& use : UsedAnimations(source)) {
        if (recipe.Character(use.name) == nullptr && recipe.Effect(use.name) == nullptr) {
            throw ContentError(use.where + ": the animation \"" + use.name +
                               "\" has no recipe in art/characters.csv or art/effects.csv");
        }
    }
    EmojiArt emoji;
    emoji.Open(_fontPath);
    Entries entries;
    const std::string anim = kTemplateFolder;
    const std::string texture = kTextureFolder;
    // Stores a document and its atlas together. The PNG path is built from the atlas name held in
    // the animation data, not from the document name, so the JSON and the file agree on it.
    auto addDocument = [&](const ArtDocument& _doc) {
        entries.ssdata.push_back({anim + "/" + _doc.name + ".json", _doc.anim.ToJson()});
        entries.ssdata.push_back(
            {texture + "/" + _doc.anim.atlas + ".png", ArtPng::Encode(_doc.atlas)});
    };
    for (const CharacterArt::Recipe& character : recipe.characters) {
        addDocument(BuildDocument(character, emoji));
    }
    const std::map<std::string, int> reach = EffectReach(*master);
    // Iterates over copies, because the reach comes from the master tables and is set on the
    // recipe just before drawing.
    for (EffectArt::Recipe effect : recipe.effects) {
        const auto found = reach.find(effect.ssName);
        effect.reach = found != reach.end() ? found->second : 0;
        addDocument(EffectArt::Build(effect));
    }
    entries.ssdata.push_back({texture + "/" + kHeldItemTexture + ".png",
                              ArtPng::Encode(ArtCanvas(kIconSize, kIconSize))});

    for (const ArtRecipe::IconList& list : recipe.iconLists) {
        AtlasPacker packer;
        // The drawn icons are kept after packing because each is encoded a second time below as
        // its own texture.
        std::vector<ArtCanvas> images;
        for (const ArtRecipe::Icon& icon : list.icons) {
            images.push_back(IconImage(icon, emoji));
            packer.Add(std::to_string(icon.index), images.back());
        }
        const AtlasPacker::Result packed = packer.Pack();
        std::string json = "{\"texture\": \"" + list.name +
                           "\", \"size\": " + std::to_string(kIconSize) + ", \"icons\": [";
        // One position i selects the cell, the image and the written index. The packer must
        // therefore return cells in the order they were added, and the list must hold its icons in
        // index order.
        for (size_t i = 0; i < packed.cells.size(); ++i) {
            // Each icon also stands alone as a texture of its own, for sprite materials (the
            // player's held item) that show a whole texture.
            char single[64];
            // Pads the number to three digits, so position 7 of EnemyIconData becomes
            // "EnemyIconData_007". The buffer holds 63 characters and a longer name would be cut.
            std::snprintf(single, sizeof(single), "%s_%03d", list.name.c_str(),
                          static_cast<int>(i));
            std::string cell = CellJson(packed.cells[i], "index", static_cast<int>(i));
            // Inserting at size - 1 puts the field ahead of the closing brace that CellJson wrote,
            // turning {..., "h": 128} into {..., "h": 128, "single": "..."}.
            cell.insert(cell.size() - 1, std::string(", \"single\": \"") + single + "\"");
            json += std::string(i > 0 ? ",\n  " : "\n  ") + cell;
            entries.bundle.push_back(
                {"icon/" + list.name + "/" + single + ".png", ArtPng::Encode(images[i])});
        }
        json += "\n]}\n";
        entries.bundle.push_back({"icon/" + list.name + ".json", json});
        entries.bundle.push_back({"icon/" + list.name + ".png", ArtPng::Encode(packed.atlas)});
    }

    // Only sets the layouts refer to must have a recipe; the loop further down still draws every
    // recipe, used or not.
    for (int id : UsedTileSets(*master)) {
        const bool known = std::any_of(recipe.tileSets.begin(), recipe.tileSets.end(),
                                       [&](const TileArt::Theme& _t) { return _t.id == id; });
        if (!known) {
            throw ContentError("master/MapRandomData.csv: the tile set " + std::to_string(id) +
                               " has no recipe in art/tilesets.csv");
        }
    }
    // One count covers all walk grids and applies to every set, so a wall value has a sprite
    // whichever set a layout draws with.
    const int sprites = SpriteCount(*master);
    std::string tiles =
        "{\"tileSize\": " + std::to_string(TileArt::kTileSize) + ", \"tileSets\": [";
    for (size_t s = 0; s < recipe.tileSets.size(); ++s) {
        const TileArt::Theme& theme = recipe.tileSets[s];
        AtlasPacker packer;
        std::vector<ArtCanvas> set = TileArt::DrawSet(theme);
        // Appends the numbers beyond the standard tiles. Position in the vector serves as the tile
        // number from here on, which needs DrawSet to return exactly kTileCount tiles in number
        // order.
        for (int n = TileArt::kTileCount; n < sprites; ++n) {
            set.push_back(TileArt::DrawTile(theme, n));
        }
        for (size_t n = 0; n < set.size(); ++n) {
            packer.Add(std::to_string(n), set[n]);
        }
        const AtlasPacker::Result packed = packer.Pack();
        const std::string name = "MapTile_" + std::to_string(theme.id);
        tiles += std::string(s > 0 ? ",\n " : "\n ") + "{\"id\": " + std::to_string(theme.id) +
                 ", \"name\": \"" + std::to_string(theme.id) + "\", \"texture\": \"" + name +
                 "\", \"sprites\": [";
        for (size_t i = 0; i < packed.cells.size(); ++i) {
            tiles += std::string(i > 0 ? ",\n  " : "\n  ") +
                     CellJson(packed.cells[i], "number", static_cast<int>(i));
        }
        tiles += "]}";
        entries.bundle.push_back({"tile/" + name + ".png", ArtPng::Encode(packed.atlas)});
    }
    tiles += "\n]}\n";
    entries.bundle.push_back({"tile/MapTileSprite.json", tiles});
    return entries;
}

// Reads the recipes without the master tables, so neither the missing-recipe checks nor the
// computed effect reach apply here; effects are drawn with the reach their recipe holds.
ArtCanvas ArtPackages::ContactSheet(const fs::path& _source, const std::string& _fontPath) {
    const ArtRecipe recipe = ArtRecipe::Read(_source);
    EmojiArt emoji;
    emoji.Open(_fontPath);
    const int width = 1600;
    std::vector<std::pair<ArtCanvas, int>> rows;  // picture and its left inset
    // Tile sets: all 64 tiles at half size, then a sample board drawn from the tiles.
    for (const TileArt::Theme& theme : recipe.tileSets) {
        const std::vector<ArtCanvas> set = TileArt::DrawSet(theme);
        ArtCanvas row(width, 4 * 52 + 8 + 4 * 52);
        for (size_t n = 0; n < set.size(); ++n) {
            const ArtCanvas half = set[n].Resized(48, 48);
            row.Blit(half, 8 + static_cast<int>(n % 16) * 52, 4 + static_cast<int>(n / 16) * 52);
        }
        // A small board: a room with a pillar, a corridor and a nook, tiled as the game does.
        static const char* const kBoard[] = {"###########", "#....######", "#.##.#...##",
                                             "#.##.....##", "#....#.#..#", "###.##....#",
                                             "#.....#####", "###########"};
        const int cols = 11, rowsCount = 8;
        // Squares outside the board count as wall, so edge tiles join on to solid surroundings.
        // The bounds are tested first, which keeps kBoard from being indexed out of range.
        auto wall = [&](int _x, int _y) {
            return _x < 0 || _y < 0 || _x >= cols || _y >= rowsCount || kBoard[_y][_x] == '#';
        };
        ArtCanvas board(cols * TileArt::kTileSize, rowsCount * TileArt::kTileSize);
        for (int y = 0; y < rowsCount; ++y) {
            for (int x = 0; x < cols; ++x) {
                // Spreads floor numbers 48 to 55 over the board in a fixed pattern: x 2, y 1 gives
                // 13 % 8 = 5, so tile 53.
                int number = 48 + (x * 5 + y * 3) % 8;
                if (wall(x, y)) {
                    // The order matters to the initialiser: up, down, right, left, then the
                    // diagonals clockwise from upper right to upper left.
                    const TileArt::Neighbours n = {wall(x, y - 1),     wall(x, y + 1),
                                                   wall(x + 1, y),     wall(x - 1, y),
                                                   wall(x + 1, y - 1), wall(x + 1, y + 1),
                                                   wall(x - 1, y + 1), wall(x - 1, y - 1)};
                    number = TileArt::ShapeNumber(n, 1);
                } else if (y == 6 && x >= 1 && x <= 5) {
                    number = 57;  // a path along the bottom corridor
                }
                board.Blit(set[static_cast<size_t>(number)], x * TileArt::kTileSize,
                           y * TileArt::kTileSize);
            }
        }
        // Halving a picture about its centre moves its left and top edges inward by a quarter of
        // its size. Subtracting that quarter, 264 by 192 for a 1056 by 768 board, puts the corner
        // at the intended place.
        row.Draw(board, 8 + 16 * 52 + 16 - board.Width() * 0.25f, 4 - board.Height() * 0.25f, 0.5f);
        rows.push_back({row, 0});
    }
    // Characters with their shadows, as the board shows them.
    {
        ArtCanvas row(width, 200);
        float x = 12;
        for (const CharacterArt::Recipe& character : recipe.characters) {
            const ArtDocument doc = CharacterArt::Build(character, emoji);
            // Returns a pointer into this document's cell list, valid only while doc lives, or
            // null when the character has no such part; each part is tested before it is drawn.
            auto cell = [&](const std::string& _name) -> const AtlasPacker::Cell* {
                for (const AtlasPacker::Cell& c : doc.anim.cells) {
                    if (c.name == _name) {
                        return &c;
                    }
                }
                return nullptr;
            };
            const AtlasPacker::Cell* shadow = cell("shadow");
            const AtlasPacker::Cell* body = cell("body");
            const AtlasPacker::Cell* overlay = cell("overlay");
            const float w = body != nullptr ? static_cast<float>(body->w) : 60.0f;
            const float feet = 180;
            if (shadow != nullptr) {
                const ArtCanvas s = doc.atlas.Cropped(shadow->x, shadow->y, shadow->w, shadow->h);
                row.Draw(s, x + w * 0.5f - s.Width() * 0.5f, feet - s.Height() * 0.5f);
            }
            if (body != nullptr) {
                const ArtCanvas b = doc.atlas.Cropped(body->x, body->y, body->w, body->h);
                // Sets the pivot on the common foot line at 180: a body 100 high with pivotY 0.9
                // starts at 90, or at 74 when floating.
                row.Draw(b, x, feet - body->h * body->pivotY - (character.floating ? 16 : 0));
            }
            if (overlay != nullptr) {
                const ArtCanvas o =
                    doc.atlas.Cropped(overlay->x, overlay->y, overlay->w, overlay->h);
                row.Draw(o, x + w * 0.5f - o.Width() * 0.5f,
                         feet - character.size * 0.35f - o.Height() - 6);
            }
            // Narrow bodies still advance by 80, which leaves room for shadows and overlays
            // centred on them.
            x += std::max(w, 70.0f) + 10;
        }
        rows.push_back({row, 0});
    }
    // Icon lists, one line each.
    for (const ArtRecipe::IconList& list : recipe.iconLists) {
        ArtCanvas row(width, 76);
        for (size_t i = 0; i < list.icons.size(); ++i) {
            // The 32 subtracted is a quarter of the 128 pixel icon, for the same halving about the
            // centre as the board above; icons end up 64 wide, 74 apart.
            row.Draw(IconImage(list.icons[i], emoji), 8 + static_cast<float>(i) * 74 - 32, 6 - 32,
                     0.5f);
        }
        rows.push_back({row, 0});
    }
    // Effects: every third frame of each, side by side.
    {
        const int per = 4;
        const int box = per * 96;
        const int columns = width / (box + 16);
        // Rounds up to whole lines. A box is 384 wide plus a gap of 16, so 1600 holds 4 columns,
        // and 5 effects need (5 + 3) / 4 = 2 lines.
        const int lines = (static_cast<int>(recipe.effects.size()) + columns - 1) / columns;
        ArtCanvas row(width, lines * 104 + 8);
        for (size_t e = 0; e < recipe.effects.size(); ++e) {
            const int cx = static_cast<int>(e % columns) * (box + 16) + 8;
            const int cy = static_cast<int>(e / columns) * 104 + 4;
            row.FillRect(static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(box),
                         96.0f, ArtColor::Rgb(40, 46, 40));
            for (int f = 0; f < per; ++f) {
                // Four samples per effect: frames 1, 4, 7 and 10.
                const ArtCanvas frame = EffectArt::Frame(recipe.effects[e], 1 + f * 3);
                row.Draw(frame, cx + f * 96.0f - 48, static_cast<float>(cy) - 48, 0.5f);
            }
        }
        rows.push_back({row, 0});
    }
    // The canvas size is fixed at construction, so heights are summed first. The gap of 8 must
    // match the one in the drawing loop, or the last rows would not fit.
    int height = 0;
    for (const auto& row : rows) {
        height += row.first.Height() + 8;
    }
    ArtCanvas sheet(width, height);
    sheet.Fill(ArtColor::Rgb(58, 62, 70));
    int y = 0;
    for (const auto& row : rows) {
        sheet.Draw(row.first, static_cast<float>(row.second), static_cast<float>(y));
        y += row.first.Height() + 8;
    }
    return sheet;
}

}  // namespace kw
