/*
 * Checks the art made from the real content, from the finished packages down to the drawing tools.
 * The build tests share one cached set of entries, look documents and pictures up in it by path,
 * and compare them with the recipes and master tables that name them; faulty rows are tried on
 * temporary copies instead. The later tests draw small pictures, atlases, tiles and animations
 * themselves and check pixels, numbers or written text. Wall tiles are tested both by their
 * numbers and by their pixels against a board drawn whole.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "ContentCopy.h"
#include "content/ArtAnim.h"
#include "content/ArtCanvas.h"
#include "content/ArtPackages.h"
#include "content/ArtPng.h"
#include "content/ArtRecipe.h"
#include "content/AtlasPacker.h"
#include "content/ContentBuilder.h"
#include "content/ContentError.h"
#include "content/ContentSource.h"
#include "content/EmojiArt.h"
#include "content/TileArt.h"
#include "data/MasterData.h"
#include "engine/files/JsonValue.h"
#include "engine/files/Package.h"
#include "engine/render/Png.h"
#include "engine/spriteanim/SpriteAnimDocument.h"

namespace {

namespace fs = std::filesystem;
using kw::ArtCanvas;
using kw::ArtColor;
using kw::TileArt;

fs::path Content() {
    return fs::path(KW_SOURCE_DIR) / "content";
}

// The art of the real content, drawn once for the whole program: it is the slow part.
const kw::ArtPackages::Entries& RealArt() {
    // A local static is built on the first call and kept until the program ends, so pointers that
    // Entry() returns into it stay good across tests. If Build() throws, nothing is kept and the
    // next caller tries again.
    static const kw::ArtPackages::Entries entries = kw::ArtPackages::Build(Content());
    return entries;
}

// A linear search over the pairs of path and bytes. The result points into _entries, so it must
// not outlive that vector, and is null when no pair has the path; with a path listed twice the
// first one wins.
const std::string* Entry(const std::vector<std::pair<std::string, std::string>>& _entries,
                         const std::string& _path) {
    for (const auto& [path, bytes] : _entries) {
        if (path == _path) {
            return &bytes;
        }
    }
    return nullptr;
}

// Turns a ContentError into its text; an exception of another type passes through and fails the
// test. The empty string stands for a run without an error.
std::string ErrorOf(const std::function<void()>& _run) {
    try {
        _run();
    } catch (const kw::ContentError& error) {
        return error.what();
    }
    return "";
}

// Reports a failure itself and may still return null, either for a missing entry or for text that
// does not parse, so callers assert the result before using it. The checks here are non-fatal ones
// because GoogleTest's fatal assertions need a function returning void.
std::shared_ptr<const engine::SpriteAnimDocument> Document(const std::string& _name) {
    const std::string* json = Entry(RealArt().ssdata, "anim/" + _name + ".json");
    if (json == nullptr) {
        ADD_FAILURE() << "no document for " << _name;
        return nullptr;
    }
    const engine::SpriteAnimParseResult parsed = engine::SpriteAnimDocument::Parse(*json, _name);
    EXPECT_TRUE(parsed.document) << parsed.error;
    return parsed.document;
}

// Searches the raw text of the user data, not parsed commands. A needle that includes its quotes,
// as for "break", matches a whole JSON string, while a bare Action also matches inside longer
// words.
bool HasText(const engine::SpriteAnimAnimation& _a, const std::string& _needle) {
    return std::any_of(_a.userData.begin(), _a.userData.end(),
                       [&](const auto& _u) { return _u.text.find(_needle) != std::string::npos; });
}

// ---- building ---------------------------------------------------------------------------

TEST(ArtBuild, TwoBuildsGiveTheSameBytes) {
    // Builds anew instead of calling RealArt() twice, which would compare the cached entries with
    // themselves.
    const kw::ArtPackages::Entries again = kw::ArtPackages::Build(Content());
    ASSERT_EQ(again.ssdata.size(), RealArt().ssdata.size());
    ASSERT_EQ(again.bundle.size(), RealArt().bundle.size());
    for (size_t i = 0; i < again.ssdata.size(); ++i) {
        EXPECT_EQ(again.ssdata[i].first, RealArt().ssdata[i].first);
        // Compared inside EXPECT_TRUE so that a failure prints the entry's path; EXPECT_EQ would
        // print the binary contents of both sides.
        EXPECT_TRUE(again.ssdata[i].second == RealArt().ssdata[i].second)
            << again.ssdata[i].first << " differs between builds";
    }
    for (size_t i = 0; i < again.bundle.size(); ++i) {
        EXPECT_EQ(again.bundle[i].first, RealArt().bundle[i].first);
        EXPECT_TRUE(again.bundle[i].second == RealArt().bundle[i].second)
            << again.bundle[i].first << " differs between builds";
    }
}

TEST(ArtBuild, TheContentToolWritesTheSpritePackageAndTheArtOfTheBundle) {
    kwtest::TempDir out;
    const auto summary = kw::ContentBuilder::Build(Content(), out.Path(), kw::ContentBuilder::ART);
    EXPECT_EQ(summary.spriteEntries, RealArt().ssdata.size());
    EXPECT_EQ(summary.bundleEntries, RealArt().bundle.size());
    const auto sprites = engine::Package::OpenFile((out.Path() / "ssdata").string());
    ASSERT_TRUE(sprites.package) << sprites.error;
    EXPECT_EQ(sprites.package->EntryPaths().size(), RealArt().ssdata.size());
    EXPECT_TRUE(fs::is_regular_file(out.Path() / "bundledata"));

    // A picture of all the art beside the test program, to look at.
    const ArtCanvas sheet = kw::ArtPackages::ContactSheet(Content());
    std::ofstream("art_contact_sheet.png", std::ios::binary) << kw::ArtPng::Encode(sheet);
    EXPECT_GT(sheet.InkedPixels(), 100000u);
}

TEST(ArtBuild, EveryAnimationTheContentPlaysHasADocumentWithItsNumbers) {
    const kw::ArtRecipe recipe = kw::ArtRecipe::Read(Content());
    // The names come from the content that plays them, so a newly used animation is checked
    // without a change here. Each one goes by the kind in its character recipe, or as an effect
    // when it has none.
    for (const kw::ArtPackages::Use& use : kw::ArtPackages::UsedAnimations(Content())) {
        SCOPED_TRACE(use.name + " named at " + use.where);
        const auto doc = Document(use.name);
        ASSERT_TRUE(doc);
        EXPECT_NE(Entry(RealArt().ssdata, "texture/" + doc->Atlas() + ".png"), nullptr);
        const auto& anims = doc->Animations();
        if (const kw::CharacterArt::Recipe* character = recipe.Character(use.name)) {
            EXPECT_EQ(doc->FindPart("Light") >= 0, character->light);
            EXPECT_GE(doc->FindPart("TextParent"), 0);
            EXPECT_GE(doc->FindPart("Shadow"), 0);
            if (character->kind == "player") {
                ASSERT_EQ(anims.size(), 40u);
                // Animations come in blocks of eight, one per facing, so facing 3 has its two
                // attacks at 11 and 19. The size is asserted before these indexes are used.
                for (int d = 0; d < 8; ++d) {
                    // Bare-handed and item attacks mark their hit with a "break" command.
                    EXPECT_TRUE(HasText(anims[8 + d], "\"break\""));
                    EXPECT_TRUE(HasText(anims[16 + d], "\"break\""));
                }
                ASSERT_EQ(doc->Materials().size(), 2u);
                EXPECT_EQ(doc->Parts()[doc->FindPart("Item")].material, 1);
            } else if (character->kind == "enemy" || character->kind == "minor") {
                ASSERT_GE(anims.size(), 20u);  // 0-7 loops, 8-15 attacks, 16-18, 19 evolution
                for (int d = 0; d < 8; ++d) {
                    EXPECT_TRUE(HasText(anims[8 + d], "Action"));
                }
            } else if (character->kind == "boss") {
                // As enemies up to the defeat at 18, then a wind-up loop per facing at 19-26.
                ASSERT_EQ(anims.size(), 27u);
                for (int d = 0; d < 8; ++d) {
                    EXPECT_TRUE(HasText(anims[8 + d], "Action"));
                    // rfind() with position 0 can match only at the very start, which makes this a
                    // test for the prefix.
                    EXPECT_EQ(anims[19 + d].name.rfind("windup_", 0), 0u) << anims[19 + d].name;
                }
                EXPECT_GE(doc->FindPart("Aura"), 0);
            } else if (character->kind == "boss_wide") {
                // 0 wait, 1 move, 2 and 3 the blows to its right and left, 4-6 down and up,
                // 7 and 8 the entrance, 9 defeated.
                ASSERT_EQ(anims.size(), 10u);
                const char* names[] = {"wait",   "move",        "attack_right", "attack_left",
                                       "damage", "damage_wait", "damage_end",   "ready",
                                       "go",     "ded"};
                for (size_t n = 0; n < 10; ++n) {
                    EXPECT_EQ(anims[n].name, names[n]);
                }
                EXPECT_TRUE(HasText(anims[2], "Action"));
                EXPECT_TRUE(HasText(anims[3], "Action"));
                EXPECT_GE(doc->FindPart("Aura"), 0);
            } else if (character->kind == "item") {
                ASSERT_GE(anims.size(), 2u);
                EXPECT_GE(doc->FindPart("part_1"), 0);
            } else {
                ASSERT_GE(anims.size(), 3u);  // props play 0, 1 and 2
            }
            // A flower has gone through the last branch above, which asserted at least three
            // animations, so index 2 exists.
            if (character->kind == "flower") {
                EXPECT_TRUE(HasText(anims[2], "Action"));
            }
            for (int i = 0; i < 10; ++i) {
                char gauge[16];
                // Gives Gauge00 to Gauge09. A recipe with the gauge flag must have the ten parts,
                // and one without it none of them.
                std::snprintf(gauge, sizeof(gauge), "Gauge%02d", i);
                EXPECT_EQ(doc->FindPart(gauge) >= 0, character->gauge) << gauge;
            }
        } else {
            // Effects: one animation per facing, each with its impact.
            ASSERT_EQ(anims.size(), 8u);
            const bool glows = doc->FindPart("Light") >= 0;
            for (const auto& a : anims) {
                EXPECT_TRUE(HasText(a, "\"break\""));
                // An effect that has a Light part must drive it in each facing, and one without
                // the part must not name it.
                EXPECT_EQ(HasText(a, "light_alpha"), glows);
            }
        }
    }
}

TEST(ArtBuild, UserDataCommandsAreTheGamesJsonFormat) {
    const auto doc = Document("effect_fire");
    ASSERT_TRUE(doc);
    const int light = doc->FindPart("Light");
    ASSERT_GE(light, 0);
    int alphas = 0;
    for (const auto& u : doc->Animations()[0].userData) {
        const engine::JsonParseResult parsed = engine::JsonValue::Parse(u.text, "user data");
        ASSERT_TRUE(parsed.ok) << u.text;
        if (u.text.find("light_alpha") != std::string::npos) {
            EXPECT_EQ(u.part, light);
            ++alphas;
        }
    }
    EXPECT_GE(alphas, 2);
}

TEST(ArtBuild, EveryTileSetHasAnOpaqueSpriteForEveryTileNumber) {
    const std::string* json = Entry(RealArt().bundle, "tile/MapTileSprite.json");
    ASSERT_NE(json, nullptr);
    const engine::JsonParseResult parsed = engine::JsonValue::Parse(*json, "MapTileSprite");
    ASSERT_TRUE(parsed.ok) << parsed.error;
    const engine::JsonValue* sets = parsed.value->Find("tileSets");
    ASSERT_NE(sets, nullptr);
    std::set<int> ids;
    for (const engine::JsonValue& set : sets->Items()) {
        const int id = static_cast<int>(set.Find("id")->Number());
        ids.insert(id);
        SCOPED_TRACE("tile set " + std::to_string(id));
        const std::string* png =
            Entry(RealArt().bundle, "tile/" + set.Find("texture")->String() + ".png");
        ASSERT_NE(png, nullptr);
        int w = 0, h = 0;
        std::vector<std::uint8_t> rgba;
        std::string error;
        ASSERT_TRUE(kw::ArtPng::Decode(*png, w, h, rgba, error)) << error;
        const ArtCanvas atlas = ArtCanvas::FromRgba8(w, h, rgba);
        const auto& sprites = set.Find("sprites")->Items();
        ASSERT_GE(sprites.size(), 64u);
        for (size_t n = 0; n < sprites.size(); ++n) {
            const engine::JsonValue& sprite = sprites[n];
            // The numbers run from 0 without a gap, in the list's order, so a tile number is also
            // its position in the list.
            EXPECT_EQ(sprite.Find("number")->Number(), static_cast<double>(n));
            const int sx = static_cast<int>(sprite.Find("x")->Number());
            const int sy = static_cast<int>(sprite.Find("y")->Number());
            ASSERT_EQ(sprite.Find("w")->Number(), 96.0);
            ASSERT_EQ(sprite.Find("h")->Number(), 96.0);
            // Opaque over the whole cell: the board shows no holes.
            EXPECT_EQ(atlas.Cropped(sx, sy, 96, 96).InkedPixels(0.99f), 96u * 96u) << "tile " << n;
        }
    }
    // Every tile set a layout draws with is there.
    const auto master = kw::ContentSource::Read(Content()).BuildMaster();
    for (const auto& table : master->MapRandomData()->Tables()) {
        for (const auto& layout : table.Maps()) {
            EXPECT_TRUE(layout.TileTextureId() <= 0 || ids.count(layout.TileTextureId()) > 0)
                << "layout list " << table.Id() << " uses tile set " << layout.TileTextureId();
        }
    }
}

TEST(ArtBuild, IconListsHoldEveryIndexTheTablesUse) {
    for (const std::string& list : kw::ArtRecipe::IconListNames()) {
        const std::string* json = Entry(RealArt().bundle, "icon/" + list + ".json");
        ASSERT_NE(json, nullptr) << list;
        EXPECT_TRUE(engine::JsonValue::Parse(*json, list).ok);
        EXPECT_NE(Entry(RealArt().bundle, "icon/" + list + ".png"), nullptr);
        EXPECT_NE(Entry(RealArt().bundle, "icon/" + list + "/" + list + "_000.png"), nullptr);
        EXPECT_NE(json->find("\"single\": \"" + list + "_000\""), std::string::npos);
    }
    // Every icon index the tables name has its icon: enemy, item, status and trophy lists.
    const auto master = kw::ContentSource::Read(Content()).BuildMaster();
    // One slot per list in the order of recipe.iconLists: enemies, items, statuses, trophies.
    // Starting from 0 means that a table holding just negative indexes still asks for one icon,
    // and it keeps the cast to size_t below from wrapping round.
    int32_t highest[4] = {0, 0, 0, 0};
    for (const auto& enemy : master->EnemyData()->Tables()) {
        highest[0] = std::max(highest[0], enemy.IconIndex());
    }
    for (const auto& item : master->ItemData()->Tables()) {
        highest[1] = std::max(highest[1], item.IconIndex());
    }
    for (const auto& status : master->StatusData()->Tables()) {
        highest[2] = std::max(highest[2], status.IconIndex());
    }
    for (const auto& info : master->ScenarioInfoData()->Tables()) {
        highest[3] = std::max(highest[3], info.TrophyId());
    }
    const kw::ArtRecipe recipe = kw::ArtRecipe::Read(Content());
    ASSERT_EQ(recipe.iconLists.size(), 4u);
    for (size_t list = 0; list < 4; ++list) {
        // Strictly greater, because indexes start at 0: a highest index of 7 needs eight icons.
        EXPECT_GT(recipe.iconLists[list].icons.size(), static_cast<size_t>(highest[list]))
            << recipe.iconLists[list].name;
    }
}

TEST(ArtBuild, MissingRecipesAndBadRowsNameTheirPlace) {
    kwtest::ContentCopy content(kwtest::ContentCopy::Mini{true});
    content.Replace("EnemyData.csv", "enemy_mossling,5", "enemy_unknown,5");
    const std::string missing = ErrorOf([&] { kw::ArtPackages::Build(content.Source()); });
    EXPECT_NE(missing.find("master/EnemyData.csv:2: the animation \"enemy_unknown\" has no recipe"),
              std::string::npos)
        << missing;

    // The art reads the tables as the game does: a cell they refuse stops it at that cell.
    kwtest::ContentCopy reach(kwtest::ContentCopy::Mini{true});
    // LINE stands in column 4, so the changed cell is column 7, counted from 1, and the message
    // must give that column with its heading.
    reach.Replace("ActionEffectData.csv", "LINE,0,1,2,", "LINE,0,1,two,");
    EXPECT_EQ(ErrorOf([&] { kw::ArtPackages::Build(reach.Source()); }),
              reach.File("ActionEffectData.csv") +
                  " row 2, column 7 (RangeEnd): expected a 32-bit integer, found \"two\"");

    kwtest::ContentCopy bad;
    const fs::path characters = bad.Source() / "art" / "characters.csv";
    // Opened for appending, so the good rows stay. The temporary stream closes at the end of this
    // statement, which writes the row out before Read() opens the file.
    std::ofstream(characters, std::ios::app)
        << "enemy_x,robot,1F344,-,front,60,false,false,false,\n";
    const std::string error = ErrorOf([&] { kw::ArtRecipe::Read(bad.Source()); });
    EXPECT_NE(error.find("art/characters.csv"), std::string::npos) << error;
    EXPECT_NE(error.find("robot"), std::string::npos) << error;

    kwtest::ContentCopy colour;
    const fs::path tiles = colour.Source() / "art" / "tilesets.csv";
    // The first colour has five digits where the others have six.
    std::ofstream(tiles, std::ios::app) << "9,x,forest,#12345,#000000,#000000,#000000,#000000,"
                                           "#000000,#000000,1\n";
    EXPECT_NE(ErrorOf([&] { kw::ArtRecipe::Read(colour.Source()); }).find("#12345"),
              std::string::npos);
}

// ---- toolkit ----------------------------------------------------------------------------

TEST(ArtEmoji, AGlyphRendersInkedColourPixels) {
    kw::EmojiArt emoji;
    emoji.Open();
    const ArtCanvas& glyph = emoji.Glyph(0x1F344, "test");
    EXPECT_GT(glyph.Width(), 80);
    EXPECT_GT(glyph.InkedPixels(0.5f), 4000u);
    // A colour glyph: the mushroom cap is red, not white.
    bool red = false;
    for (int y = 0; y < glyph.Height() && !red; ++y) {
        for (int x = 0; x < glyph.Width(); ++x) {
            const ArtColor c = glyph.ColorAt(x, y);
            // White is bright in red too, so the low green is what tells the cap from it; the
            // alpha test keeps out faint edge pixels.
            if (c.a > 0.9f && c.r > 0.7f && c.g < 0.4f) {
                red = true;
                break;
            }
        }
    }
    EXPECT_TRUE(red);
    // A private-use code point, for which no emoji glyph is to be expected. The second argument is
    // the place that the error has to name.
    EXPECT_NE(ErrorOf([&] { emoji.Glyph(0x10FFFD, "art/x.csv:3"); }).find("art/x.csv:3"),
              std::string::npos);
}

TEST(ArtAtlas, CellsNeverOverlapAndKeepTheirPixels) {
    // The 2 is the free space in pixels between cells that the loop below asks for.
    kw::AtlasPacker packer(2);
    std::vector<ArtCanvas> images;
    for (int i = 0; i < 40; ++i) {
        ArtCanvas c(8 + (i * 37) % 90, 6 + (i * 53) % 70);
        // The green value falls by 6 from image to image, from 255 to 21, so it tells which image
        // a packed pixel came from.
        c.Fill(ArtColor::Rgb(i * 6, 255 - i * 6, 128));
        images.push_back(c);
        packer.Add("c" + std::to_string(i), c);
    }
    const kw::AtlasPacker::Result result = packer.Pack();
    ASSERT_EQ(result.cells.size(), images.size());
    for (size_t i = 0; i < result.cells.size(); ++i) {
        const auto& a = result.cells[i];
        EXPECT_EQ(a.w, images[i].Width());
        EXPECT_LE(a.x + a.w, result.atlas.Width());
        EXPECT_LE(a.y + a.h, result.atlas.Height());
        EXPECT_EQ(result.atlas.ColorAt(a.x + a.w / 2, a.y + a.h / 2).g, images[i].ColorAt(0, 0).g);
        for (size_t j = i + 1; j < result.cells.size(); ++j) {
            const auto& b = result.cells[j];
            // A gap of 2 on one axis is enough: with cells at x 0 and x 12, the left one may be at
            // most 10 wide, whatever their rows are.
            const bool apart = a.x + a.w + 2 <= b.x || b.x + b.w + 2 <= a.x ||
                               a.y + a.h + 2 <= b.y || b.y + b.h + 2 <= a.y;
            EXPECT_TRUE(apart) << a.name << " touches " << b.name;
        }
    }
    // The name c3 is already taken, and a second cell of that name must be refused with a
    // ContentError.
    EXPECT_FALSE(ErrorOf([&] { packer.Add("c3", images[0]); }).empty());
}

TEST(ArtPng, EncodesBytesThatDecodeToTheSamePixels) {
    ArtCanvas c(37, 21);
    c.FillCircle(18, 10, 9, ArtColor::Rgb(200, 40, 90, 200));
    c.FillRect(0, 0, 5, 21, ArtColor::Rgb(10, 250, 30));
    const std::vector<std::uint8_t> rgba = c.ToRgba8();
    const std::string png = kw::ArtPng::Encode(37, 21, rgba);
    int w = 0, h = 0;
    std::vector<std::uint8_t> back;
    std::string error;
    ASSERT_TRUE(kw::ArtPng::Decode(png, w, h, back, error)) << error;
    EXPECT_EQ(w, 37);
    EXPECT_EQ(h, 21);
    EXPECT_EQ(back, rgba);
    // And as any PNG reader sees it: libpng, through SDL_image.
    const engine::Png::Picture library =
        engine::Png::DecodeWithSdlImage(png, engine::Png::Order::RGBA);
    ASSERT_TRUE(library) << library.error;
    EXPECT_EQ(
        std::vector<std::uint8_t>(library.pixels.get(), library.pixels.get() + library.Size()),
        rgba);
    // The standard check value of CRC-32.
    const std::string check = "123456789";
    EXPECT_EQ(kw::ArtPng::Crc32(reinterpret_cast<const std::uint8_t*>(check.data()), 9),
              0xCBF43926u);
}

// ---- tiles ------------------------------------------------------------------------------

TEST(ArtTiles, WallShapesFollowTheBoardsNumbering) {
    // A 3 by 3 block of walls inside floor, and a lone floor cell inside walls.
    auto number = [](const std::vector<std::string>& _map, int _x, int _y) {
        auto wall = [&](int _cx, int _cy) {
            return _cx < 0 || _cy < 0 || _cy >= static_cast<int>(_map.size()) ||
                   _cx >= static_cast<int>(_map[0].size()) || _map[_cy][_cx] == '#';
        };
        return TileArt::ShapeNumber({wall(_x, _y - 1), wall(_x, _y + 1), wall(_x + 1, _y),
                                     wall(_x - 1, _y), wall(_x + 1, _y - 1), wall(_x + 1, _y + 1),
                                     wall(_x - 1, _y + 1), wall(_x - 1, _y - 1)},
                                    99);
    };
    const std::vector<std::string> block = {".....", ".###.", ".###.", ".###.", "....."};
    // Indexed by row, then column of the block. The top middle wall has floor along its upper side
    // and gets 10; the corner left of it has floor above and to its left and gets 17.
    const int expected[3][3] = {{17, 10, 16}, {13, 99, 12}, {19, 11, 18}};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(number(block, x + 1, y + 1), expected[y][x]) << x << "," << y;
        }
    }
    const std::vector<std::string> hole = {"#####", "#####", "##.##", "#####", "#####"};
    // The same numbers seen from the other side: the wall left of the hole has floor on its right
    // and gets 12, like the right edge of the block. The middle entry stands for the floor cell,
    // which the loop skips.
    const int around[3][3] = {{4, 11, 5}, {12, 0, 13}, {2, 10, 3}};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            if (x != 1 || y != 1) {
                EXPECT_EQ(number(hole, x + 1, y + 1), around[y][x]) << x << "," << y;
            }
        }
    }
    // Every wall number 1-30, 32-43 has a neighbourhood that makes it.
    for (int n = 1; n <= 43; ++n) {
        if (n != 31) {
            // A round trip: the shape of a number must lead back to the same number, so no two of
            // them can share a shape.
            EXPECT_EQ(TileArt::ShapeNumber(TileArt::ShapeOf(n), 99), n);
        }
    }
}

TEST(ArtTiles, TilesJoinIntoTheBoardDrawnInOnePiece) {
    // A walled board with rooms, a pillar, corridors, one-cell-thick walls and a diagonal
    // touch: each tile, drawn from its own number alone, must show the hedge the whole board
    // has there. (A lone wall is drawn full, like a wall deep inside walls, so none is here.)
    const std::vector<std::string> map = {"########", "#..#.#.#", "#.##...#", "#.##.#.#",
                                          "#...##.#", "##.....#", "########"};
    const int cols = 8, rows = 7;
    auto wall = [&](int _x, int _y) {
        return _x < 0 || _y < 0 || _x >= cols || _y >= rows || map[_y][_x] == '#';
    };
    const std::vector<float> whole = TileArt::RegionCoverage(wall, cols, rows);
    const int width = cols * 96;
    double worst = 0.0;
    std::string worstAt;
    int compared = 0;
    double total = 0.0;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < cols; ++x) {
            int n = 48;
            if (wall(x, y)) {
                const TileArt::Neighbours nb = {
                    wall(x, y - 1),     wall(x, y + 1),     wall(x + 1, y),     wall(x - 1, y),
                    wall(x + 1, y - 1), wall(x + 1, y + 1), wall(x - 1, y + 1), wall(x - 1, y - 1)};
                // Here a wall with walls all round gets 1, the number its tile is drawn with,
                // where the test above used 99 as a marker.
                n = TileArt::ShapeNumber(nb, 1);
                // The numbers of two-sided walls leave the corner between the sides untold;
                // the tile takes it for a wall, so a floor there is no fair comparison.
                const TileArt::Neighbours drawn = TileArt::ShapeOf(n);
                // Each row is a diagonal and the two sides next to it, as indexes into the
                // neighbour flags: 7 is up-left, between 0 (up) and 3 (left).
                const int corner[4][3] = {{7, 0, 3}, {4, 0, 2}, {6, 1, 3}, {5, 1, 2}};
                bool untold = false;
                for (const auto& c : corner) {
                    untold = untold || (nb[c[1]] && nb[c[2]] && nb[c[0]] != drawn[c[0]]);
                }
                if (untold) {
                    continue;
                }
            }
            ++compared;
            const std::vector<float> tile = TileArt::TileCoverage(n);
            for (int py = 0; py < 96; ++py) {
                for (int px = 0; px < 96; ++px) {
                    // The whole board is one array, 768 pixels to a row. Pixel (5, 3) of cell (1,
                    // 2) lies in row 2 * 96 + 3 = 195 and column 96 + 5 = 101, so at index 195 *
                    // 768 + 101 = 149861.
                    const double d =
                        std::abs(tile[py * 96 + px] - whole[(y * 96 + py) * width + x * 96 + px]);
                    total += d;
                    if (d > worst) {
                        worst = d;
                        worstAt = "cell " + std::to_string(x) + "," + std::to_string(y) + " tile " +
                                  std::to_string(n) + " pixel " + std::to_string(px) + "," +
                                  std::to_string(py);
                    }
                }
            }
        }
    }
    // At most two of the 56 cells may be left out, so the skip above cannot quietly empty the
    // test.
    EXPECT_GE(compared, cols * rows - 2);
    // Rounding of world against tile coordinates may flip one supersample of an edge pixel
    // (a quarter of its coverage); anything more is a seam.
    EXPECT_LE(worst, 0.26) << worstAt;
    // The mean catches many small differences that each stay under the limit for a single pixel.
    EXPECT_LT(total / (compared * 96.0 * 96.0), 0.001);
}

// The regions' floor details are their own, and like every floor detail they keep off the
// tile's edges, so floors still join where a region's tile meets any other floor tile.
TEST(ArtTiles, RegionStylesDrawTheirOwnFloorDetailsInsideTheTile) {
    TileArt::Theme forest;
    forest.style = "forest";
    forest.floorBase = ArtColor::Rgb(90, 90, 80);
    forest.floorDark = ArtColor::Rgb(60, 60, 55);
    forest.floorLight = ArtColor::Rgb(120, 120, 110);
    forest.wallBase = forest.wallDark = forest.wallLight = ArtColor::Rgb(40, 40, 40);
    forest.accent = ArtColor::Rgb(255, 140, 80);
    // The regions copy this theme with its seed and colours, so a difference in pixels comes from
    // the style.
    forest.seed = 5;
    for (const char* style : {"rock", "marsh", "cave", "ash"}) {
        TileArt::Theme region = forest;
        region.style = style;
        for (int number = 50; number <= 53; ++number) {
            SCOPED_TRACE(std::string(style) + " tile " + std::to_string(number));
            const ArtCanvas own = TileArt::DrawTile(region, number);
            const ArtCanvas forests = TileArt::DrawTile(forest, number);
            const ArtCanvas plain = TileArt::DrawTile(forest, 48);
            auto differs = [](const ArtColor& _a, const ArtColor& _b) {
                // Sums the three colour differences; 0.02 is about five steps of an 8-bit channel
                // and lets rounding pass. Alpha is left out.
                return std::abs(_a.r - _b.r) + std::abs(_a.g - _b.g) + std::abs(_a.b - _b.b) >
                       0.02f;
            };
            int differing = 0;
            for (int y = 0; y < 96; ++y) {
                for (int x = 0; x < 96; ++x) {
                    differing += differs(own.ColorAt(x, y), forests.ColorAt(x, y)) ? 1 : 0;
                    // A border of 12 pixels, 0 to 11 and 84 to 95, which leaves 72 by 72 in the
                    // middle for details.
                    const bool edge = x < 12 || y < 12 || x >= 84 || y >= 84;
                    if (edge && differs(own.ColorAt(x, y), plain.ColorAt(x, y))) {
                        ADD_FAILURE() << "pixel " << x << "," << y << " differs at the edge";
                        // One report is enough; going on could add thousands for the same fault.
                        return;
                    }
                }
            }
            EXPECT_GT(differing, 20);
        }
    }
}

TEST(ArtAnimJson, NumbersAndKeysAreWrittenStably) {
    EXPECT_EQ(kw::ArtAnim::FormatNumber(3.0), "3");
    // Rounded to four decimals this would be -0; it must be written without the sign, or equal
    // values would have two spellings.
    EXPECT_EQ(kw::ArtAnim::FormatNumber(-0.00001), "0");
    EXPECT_EQ(kw::ArtAnim::FormatNumber(0.70710678), "0.7071");
    kw::ArtAnim anim;
    anim.atlas = "a";
    anim.cells.push_back({"c", 0, 0, 4, 4, 0.5f, 1.0f});
    anim.AddPart("root", "", "", 0);
    anim.AddPart("Body", "root", "c", 1).hidden = true;
    // Ten frames, numbered 0 to 9, so the key set at 40 ends up on 9, and the command on 9 sits on
    // the last frame.
    kw::ArtAnim::Animation& a = anim.AddAnimation("wait", 10);
    a.Number("Body", "y", 0, 1.5);
    a.Number("Body", "y", 0, 2.0);   // the same frame replaces the key
    a.Number("Body", "y", 40, 3.0);  // beyond the end is the last frame
    a.Cell("Body", 5, "c");
    a.Command(9, "camera", {"shake", "0.2"});
    const engine::SpriteAnimParseResult parsed =
        engine::SpriteAnimDocument::Parse(anim.ToJson(), "test");
    ASSERT_TRUE(parsed.document) << parsed.error << "\n" << anim.ToJson();
    const auto& track = parsed.document->Animations()[0].tracks[0];
    // Three keys were set and two remain, as the second at frame 0 took the place of the first.
    ASSERT_EQ(track.y.size(), 2u);
    EXPECT_EQ(track.y[0].value, 2.0f);
    EXPECT_EQ(track.y[1].frame, 9);
    EXPECT_FALSE(parsed.document->Parts()[1].rest.visible);
    EXPECT_EQ(parsed.document->Animations()[0].userData[0].text,
              "{\"m_commandList\":[{\"m_type\":\"camera\",\"m_param\":[\"shake\",\"0.2\"]}]}");
}

}  // namespace
