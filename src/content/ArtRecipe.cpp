/*
 * Loads the four CSV sheets of a content folder into one ArtRecipe and stops at the first cell
 * that breaks a rule. Each block of Read takes the same path: ReadSheet parses the file, each row
 * is wrapped in a TableRow, helpers such as Emoji, Color and OneOf convert and check its cells,
 * and the finished record is appended. The blocks share the recipe being built, and their order
 * matters, because effect names are checked against the characters already loaded. A TableError
 * raised on the way leaves Read as a ContentError.
 */
#include "content/ArtRecipe.h"

#include <fstream>
#include <sstream>

#include "content/ContentError.h"
#include "content/EmojiArt.h"
#include "content/TileRegionArt.h"
#include "data/TableError.h"
#include "data/TableRow.h"
#include "engine/files/Csv.h"

namespace kw {

namespace fs = std::filesystem;

namespace {

// Reads the whole file into memory before parsing. A file that cannot be opened and text that does
// not parse both end in ContentError, so a sheet that is returned has been parsed in full.
engine::CsvSheet ReadSheet(const fs::path& _path, const std::string& _label) {
    // Binary mode hands the parser the bytes as stored, without line-ending translation on
    // Windows.
    std::ifstream in(_path, std::ios::binary);
    if (!in) {
        throw ContentError(_label + ": cannot be read");
    }
    std::ostringstream text;
    text << in.rdbuf();
    engine::CsvResult parsed = engine::Csv::Parse(text.str(), _label);
    if (!parsed.ok) {
        throw ContentError(parsed.error);
    }
    // The explicit move matters: sheet is a member of a local, so a plain return would copy it.
    return std::move(parsed.sheet);
}

std::string Where(const std::string& _label, const engine::CsvRow& _row) {
    return _label + ":" + std::to_string(_row.line);
}

// An empty cell is valid and means opaque white, which is also the default tint of an Icon.
ArtColor Color(const TableRow& _row, size_t _column, const std::string& _label) {
    const std::string& text = _row.Text(_column);
    if (text.empty()) {
        return ArtColor{1, 1, 1, 1};
    }
    try {
        return ArtColor::Hex(text, _label + " line " + std::to_string(_row.Line()) + " column " +
                                       std::to_string(_column + 1));
    } catch (const ContentError&) {
        // The message of the caught error is dropped and the cell is reported through Fail
        // instead. Fail must not return, since no value follows it.
        _row.Fail(_column, "a colour #rrggbb", text);
    }
}

// Returns 0 for "no glyph", which CharacterArt::Build tests before drawing a body or an overlay.
// The empty cell and the single dash get this meaning only when _optional is set; otherwise they
// go to the parser like other text.
std::uint32_t Emoji(const TableRow& _row, size_t _column, bool _optional) {
    const std::string& text = _row.Text(_column);
    if (_optional && (text.empty() || text == "-")) {
        return 0;
    }
    try {
        return EmojiArt::ParseCodepoint(text, "");
    } catch (const ContentError&) {
        _row.Fail(_column, "a code point in hexadecimal such as 1F344", text);
    }
}

// Compares whole words by content and case, so "Boss" does not match "boss".
bool OneOf(const std::string& _text, std::initializer_list<const char*> _words) {
    for (const char* word : _words) {
        if (_text == word) {
            return true;
        }
    }
    return false;
}

}  // namespace

// The vector is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<std::string>& ArtRecipe::IconListNames() {
    static const std::vector<std::string> names = {"EnemyIconData", "ItemIconData",
                                                   "StatusIconData", "TrophyIconData"};
    return names;
}

// Returns nullptr when no name matches, which Read uses as its test for duplicates. The pointer
// leads into the characters vector, so adding a character may invalidate it.
const CharacterArt::Recipe* ArtRecipe::Character(const std::string& _ssName) const {
    for (const auto& recipe : characters) {
        if (recipe.ssName == _ssName) {
            return &recipe;
        }
    }
    return nullptr;
}

const EffectArt::Recipe* ArtRecipe::Effect(const std::string& _ssName) const {
    for (const auto& recipe : effects) {
        if (recipe.ssName == _ssName) {
            return &recipe;
        }
    }
    return nullptr;
}

// Fills a local recipe and returns it only after all four sheets pass, so a failure leaves the
// caller with no half-read result.
ArtRecipe ArtRecipe::Read(const fs::path& _source) {
    ArtRecipe recipe;
    const fs::path art = _source / "art";
    try {
        {
            const std::string label = "art/characters.csv";
            const engine::CsvSheet sheet = ReadSheet(art / "characters.csv", label);
            for (const engine::CsvRow& r : sheet.rows) {
                const TableRow row(sheet, r);
                // Runs before cells 0 to 9 are read by number.
                row.Require(10);
                CharacterArt::Recipe c;
                c.where = Where(label, r);
                c.ssName = row.Text(0);
                c.kind = row.Text(1);
                // The same words appear in the message below and in the branches that choose a
                // character's animations. A kind added only here would get the general set at the
                // end of PropSet.
                if (!OneOf(c.kind, {"player", "enemy", "boss", "boss_wide", "minor", "tree", "exit",
                                    "flower", "thorn", "fire", "prop", "item", "title", "gacha"})) {
                    row.Fail(1,
                             "a kind (player, enemy, boss, boss_wide, minor, tree, exit, flower, "
                             "thorn, fire, prop, item, title, gacha)",
                             c.kind);
                }
                // Only an item may leave out its main glyph.
                c.emoji = Emoji(row, 2, c.kind == "item");
                c.overlay = Emoji(row, 3, true);
                c.faces = row.Text(4);
                if (!OneOf(c.faces, {"left", "right", "front"})) {
                    row.Fail(4, "left, right or front", c.faces);
                }
                c.size = row.Int(5);
                // A wide boss stands for several cells of the board and may be drawn larger.
                const int largest = c.kind == "boss_wide" ? 480 : 240;
                // Both limits are included: a boss_wide of 480 passes, while a boss of 241 fails.
                if (c.size < 16 || c.size > largest) {
                    row.Fail(5, "a height of 16 to " + std::to_string(largest) + " pixels",
                             row.Text(5));
                }
                c.light = row.Bool(6);
                c.floating = row.Bool(7);
                c.gauge = row.Bool(8);
                c.tint = Color(row, 9, label);
                // Tested before the push_back; after it, each row would find itself.
                if (recipe.Character(c.ssName) != nullptr) {
                    row.Fail(0, "an animation name not used before", c.ssName);
                }
                recipe.characters.push_back(c);
            }
        }
        {
            const std::string label = "art/effects.csv";
            const engine::CsvSheet sheet = ReadSheet(art / "effects.csv", label);
            for (const engine::CsvRow& r : sheet.rows) {
                const TableRow row(sheet, r);
                row.Require(4);
                EffectArt::Recipe e;
                e.where = Where(label, r);
                e.ssName = row.Text(0);
                e.style = row.Text(1);
                if (!EffectArt::IsStyle(e.style)) {
                    // IsStyle decides what is accepted; this list of words is a separate copy for
                    // the message and has to be kept in step by hand.
                    row.Fail(1,
                             "an effect style (spark, slash, stone, fire, ice, thunder, dark, "
                             "light, heal, poison, warp, seed, sparkle)",
                             e.style);
                }
                e.main = Color(row, 2, label);
                e.glow = Color(row, 3, label);
                // Characters and effects share one set of names. The test works only because the
                // characters sheet is read first.
                if (recipe.Effect(e.ssName) != nullptr || recipe.Character(e.ssName) != nullptr) {
                    row.Fail(0, "an animation name not used before", e.ssName);
                }
                recipe.effects.push_back(e);
            }
        }
        {
            const std::string label = "art/icons.csv";
            const engine::CsvSheet sheet = ReadSheet(art / "icons.csv", label);
            // Creates the lists up front, so one without rows in the sheet is still present, only
            // empty.
            for (const std::string& name : IconListNames()) {
                recipe.iconLists.push_back({name, {}});
            }
            for (const engine::CsvRow& r : sheet.rows) {
                const TableRow row(sheet, r);
                row.Require(5);
                IconList* list = nullptr;
                // Iterates by reference because the address is kept. It stays valid while rows are
                // read, as no list is added in that loop.
                for (IconList& l : recipe.iconLists) {
                    if (l.name == row.Text(0)) {
                        list = &l;
                    }
                }
                if (list == nullptr) {
                    row.Fail(0, "EnemyIconData, ItemIconData, StatusIconData or TrophyIconData",
                             row.Text(0));
                }
                Icon icon;
                icon.where = Where(label, r);
                icon.index = row.Int(1);
                // The index must equal the number of icons already in that list: after 0, 1 and 2
                // comes 3. This rejects gaps, repeats and disorder, yet rows of different lists
                // may be mixed.
                if (icon.index != static_cast<int>(list->icons.size())) {
                    row.Fail(1,
                             "the next index of " + list->name + " (" +
                                 std::to_string(list->icons.size()) + ")",
                             row.Text(1));
                }
                icon.emoji = Emoji(row, 2, false);
                icon.frame = row.Text(3);
                if (!OneOf(icon.frame, {"good", "bad", "plain", "none"})) {
                    row.Fail(3, "good, bad, plain or none", icon.frame);
                }
                icon.tint = Color(row, 4, label);
                list->icons.push_back(icon);
            }
        }
        {
            const std::string label = "art/tilesets.csv";
            const engine::CsvSheet sheet = ReadSheet(art / "tilesets.csv", label);
            for (const engine::CsvRow& r : sheet.rows) {
                const TableRow row(sheet, r);
                row.Require(11);
                TileArt::Theme t;
                t.id = row.Int(0);
                if (t.id < 1) {
                    row.Fail(0, "a tile-set id of 1 or more", row.Text(0));
                }
                // Unlike icon indexes, ids may skip numbers and come in any order; only a repeat
                // fails.
                for (const TileArt::Theme& other : recipe.tileSets) {
                    if (other.id == t.id) {
                        row.Fail(0, "a tile-set id not used before", row.Text(0));
                    }
                }
                t.name = row.Text(1);
                t.style = row.Text(2);
                // Two styles are named here and the rest are left to TileRegionArt.
                if (!OneOf(t.style, {"forest", "camp"}) && !TileRegionArt::IsStyle(t.style)) {
                    row.Fail(2, "forest, camp, rock, marsh, cave or ash", t.style);
                }
                t.floorBase = Color(row, 3, label);
                t.floorDark = Color(row, 4, label);
                t.floorLight = Color(row, 5, label);
                t.wallBase = Color(row, 6, label);
                t.wallDark = Color(row, 7, label);
                t.wallLight = Color(row, 8, label);
                t.accent = Color(row, 9, label);
                // A negative number wraps modulo 2^32, so -1 becomes 4294967295.
                t.seed = static_cast<std::uint32_t>(row.Int(10));
                recipe.tileSets.push_back(t);
            }
        }
    } catch (const TableError& error) {
        throw ContentError(error.what());
    }
    return recipe;
}

}  // namespace kw
