/*
 * Checks how content is refused or accepted, by lint on a source folder and by the game's own
 * loader on a package. The lint tests edit a fresh ContentCopy, run ContentLint and compare the
 * thrown message or the report. The package tests go through LoadPackage, which opens the file,
 * runs MasterData::Load on a frame loop and hands back the tables with the outcome. One of them
 * compares the loaded real content with its source folder; the other packs a sheet with a bad cell
 * and then cuts that same package short.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "ContentCopy.h"
#include "content/ContentBuilder.h"
#include "content/ContentError.h"
#include "content/ContentLint.h"
#include "content/ContentSource.h"
#include "data/MasterData.h"
#include "engine/files/Package.h"
#include "engine/tasks/FrameLoop.h"
#include "engine/tasks/TaskOwner.h"

namespace {

// The sound package is slow to synthesise and has tests of its own.
constexpr unsigned kMasterAndBundle = kw::ContentBuilder::MASTER | kw::ContentBuilder::BUNDLE;

namespace fs = std::filesystem;
using kwtest::ContentCopy;

// A sheet the game's tables refuse: lint stops with the table's one message, which names the
// file, the row and the column with its header.
TEST(ContentLint, SheetsTheTablesRefuseStopWithOneMessageAtTheCell) {
    struct Case {
        const char* file;
        const char* from;
        const char* to;
        const char* expected;  // after "<file> "
    };
    // Rows and columns count from 1 and the header is row 1, so the first data line of Wood_Walk
    // is row 2. Replace changes only the first match, so each text to replace must first occur in
    // the row that the message names.
    const Case cases[] = {
        {"ItemData.csv", "10,ITEM,1,1,101,11,3,5010,5110,false", "10,ITEM,1,1,101,11,3,5010,5110",
         "row 3: expected at least 10 cells, found 9"},
        {"EnemyData.csv", "1,enemy_mossling,5,", "1,enemy_mossling,five,",
         "row 2, column 3 (HP): expected a 32-bit integer, found \"five\""},
        // Life below zero: the character would be gone as it is placed.
        {"EnemyData.csv", "1,enemy_mossling,5,", "1,enemy_mossling,-5,",
         "row 2, column 3 (HP): expected 0 or more, found \"-5\""},
        {"GimmickData.csv", "21,gimmick_mossy_log,false,1,", "21,gimmick_mossy_log,false,-1,",
         "row 3, column 4 (HP): expected 0 or more, found \"-1\""},
        {"MapData.csv", "2,true,2", "2,yes,2",
         "row 3, column 2 (IsDungeon): expected true or false, found \"yes\""},
        {"StatusData.csv", "50,false,POISON,", "50,false,Poison,",
         "row 3, column 3 (Type): expected one of DEFENSE HEAL PUNCH SHIELD EXCITEMENT THUNDER "
         "FIRE ICE DARK LIGHT FLOAT SKILLFUL LUCKY GREENING SPRIRIT POISON CONFUSION CORROSION "
         "NAUSEA, found \"Poison\""},
        {"GimmickData.csv", "GROUND,20|-1", "GROUND,20+-1",
         "row 3, column 8 (EvolutionIds): expected a '|' list of integers, found \"20+-1\""},
        {"ActionEffectData.csv", "DAMAGE,PLAYER,-5", "DAMAGE,PLAYER",
         "row 3: expected at least 14 cells, found 13"},
        {"MapWalkData/Wood_Walk.csv",
         "\n1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\n",
         "\n1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\n",
         "row 2: expected at least 32 cells, found 31"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.expected);
        ContentCopy content(ContentCopy::Mini{});
        content.Replace(testCase.file, testCase.from, testCase.to);
        // Stays empty when lint throws nothing, so the comparison below then fails instead of
        // passing by default.
        std::string error;
        try {
            kw::ContentLint::Run(content.Source());
        } catch (const kw::ContentError& thrown) {
            error = thrown.what();
        }
        EXPECT_EQ(error, content.File(testCase.file) + " " + testCase.expected);
    }
}

TEST(ContentLint, WalkGridOfTheWrongHeightFails) {
    ContentCopy content(ContentCopy::Mini{});
    std::string grid = content.Read("MapWalkData/Camp_Walk.csv");
    // The sheet ends in a newline at size - 1. Searching back from size - 2 skips it and finds the
    // one before the last row: in "a\nb\n" (size 4) that is index 1, and erasing from index 2
    // leaves "a\n".
    grid.erase(grid.rfind('\n', grid.size() - 2) + 1);  // drop the last row: 31 remain
    content.Write("MapWalkData/Camp_Walk.csv", grid);
    std::string error;
    try {
        kw::ContentLint::Run(content.Source());
    } catch (const kw::ContentError& thrown) {
        error = thrown.what();
    }
    EXPECT_EQ(error, content.File("MapWalkData/Camp_Walk.csv") +
                         ": expected 32 rows of the walk grid, found 31");

    // Extra rows and cells load (the game ignores them) but lint reports them.
    ContentCopy wide(ContentCopy::Mini{});
    std::string full = wide.Read("MapWalkData/Camp_Walk.csv");
    const std::string row = "\n1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\n";
    // The row text is 65 characters: a newline, 63 of cells and commas, a newline. Adding size - 1
    // to the match lands on the closing newline, so ",1" becomes a 33rd cell of that row. The
    // appended copy drops its leading newline because the sheet already ends in one; otherwise a
    // blank line would come between.
    full.insert(full.find(row) + row.size() - 1, ",1");
    wide.Write("MapWalkData/Camp_Walk.csv", full + row.substr(1));
    const auto report = kw::ContentLint::Run(wide.Source());
    const std::string file = wide.File("MapWalkData/Camp_Walk.csv");
    // The header and 32 grid rows fill rows 1 to 33, so the extra one is row 34. The order counts
    // too: the surplus row is reported before the wide one.
    EXPECT_EQ(report.problems,
              (std::vector<std::string>{
                  file + ", row 34, column 1 (x0): a walk grid has exactly 32 rows; the game "
                         "ignores this one and the rest",
                  file + ", row 2, column 33: a walk grid row has exactly 32 cells; the game "
                         "ignores the rest"}));
}

// The game's start-up path: open the built package and load it on the frame loop.
struct Loaded {
    // Both flags stay false until a callback runs or the package fails to open, so a load that has
    // not finished is told apart from a refused one.
    bool succeeded = false;
    bool failed = false;
    std::string error;
    // Held by pointer, so the store keeps its address when a Loaded is moved.
    std::unique_ptr<kw::MasterData> master = std::make_unique<kw::MasterData>();
};

// When the file does not open, the result carries the opener's message and an unloaded store.
// Otherwise the message is the store's LastError, read whether the load succeeded or not.
Loaded LoadPackage(const fs::path& _file) {
    Loaded loaded;
    engine::PackageOpenResult opened = engine::Package::OpenFile(_file.string());
    if (!opened.package) {
        loaded.failed = true;
        loaded.error = opened.error;
        return loaded;
    }
    // The loop and the owner are declared after loaded and so are destroyed before it, which
    // matters because the callbacks given to Load capture loaded by reference.
    engine::FrameLoop loop(engine::FrameLoop::Mode::VIRTUAL);
    engine::TaskOwner owner;
    loop.Start(owner, loaded.master->Load(
                          opened.package, [&loaded] { loaded.succeeded = true; },
                          [&loaded] { loaded.failed = true; }));
    loop.RunUntil([&loaded] { return loaded.succeeded || loaded.failed; }, 10000);
    loaded.error = loaded.master->LastError();
    return loaded;
}

// The shipped content as the game starts with it: every row and every folder sheet arrives.
TEST(SelfCheck, BuiltPackageLoadsEveryTableOfTheContent) {
    ContentCopy content;
    kw::ContentBuilder::Build(content.Source(), content.Scratch("out"), kMasterAndBundle);
    Loaded loaded = LoadPackage(content.Scratch("out") / "masterdata");
    ASSERT_TRUE(loaded.succeeded) << loaded.error;
    ASSERT_FALSE(loaded.failed);

    const kw::ContentSource source = kw::ContentSource::Read(content.Source());
    const kw::MasterData& master = *loaded.master;
    auto rows = [&source](const char* _name) { return source.Table(_name)->csv.rows.size(); };
    ASSERT_NE(master.EnemyData(), nullptr);
    EXPECT_EQ(master.EnemyData()->Tables().size(), rows("EnemyData"));
    ASSERT_NE(master.ActionEffectData(), nullptr);
    EXPECT_EQ(master.ActionEffectData()->Tables().size(), rows("ActionEffectData"));
    ASSERT_NE(master.LocalizeData(), nullptr);
    EXPECT_EQ(master.LocalizeData()->Tables().size(), rows("LocalizeData"));
    ASSERT_NE(master.CommonSettingData(), nullptr);
    EXPECT_EQ(master.CommonSettingData()->Datas().size(), rows("CommonSettingData"));
    // Compares names and their order, not what the sheets hold: a missing, extra or renamed sheet
    // makes the two lists differ.
    auto sameNames = [](const kw::ContentSource::Folder& _folder, const auto& _loaded) {
        std::vector<std::string> names;
        for (const auto& [name, table] : _loaded) {
            names.push_back(name);
        }
        std::vector<std::string> sheets;
        for (const auto& sheet : _folder.sheets) {
            sheets.push_back(sheet.name);
        }
        return names == sheets;  // both sorted by name
    };
    EXPECT_TRUE(sameNames(source.Walks(), master.MapWalkDatas()));
    EXPECT_TRUE(sameNames(source.Options(), master.MapOptionDatas()));
    EXPECT_TRUE(sameNames(source.Scenarios(), master.ScenarioDatas()));
}

TEST(SelfCheck, BrokenPackagesFailWithTheEntryOrFileNamed) {
    // A sheet that parses as CSV but that the table refuses, packed as it is (the build itself
    // refuses such content).
    ContentCopy content(ContentCopy::Mini{});
    content.Replace("EnemyData.csv", "1,enemy_mossling,5,", "1,enemy_mossling,five,");
    fs::create_directories(content.Scratch("out"));
    const fs::path package = content.Scratch("out") / "masterdata";
    // The temporary stream closes at the end of this statement, so the package is fully written
    // before LoadPackage opens it.
    std::ofstream(package, std::ios::binary)
        << kw::ContentBuilder::MasterPackage(kw::ContentSource::Read(content.Source()));
    Loaded refused = LoadPackage(package);
    EXPECT_FALSE(refused.succeeded);
    EXPECT_TRUE(refused.failed);
    // The loader names the entry inside the package, where lint names the path on disk; the row
    // and column are the same in both.
    EXPECT_EQ(refused.error,
              "master/EnemyData.csv row 2, column 3 (HP): expected a 32-bit integer, found "
              "\"five\"");

    // A package cut short, as by a failed copy.
    std::ifstream in(package, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    in.close();
    // The bytes are already in memory, as opening with trunc empties the file. All but the last
    // 100 are written back.
    std::ofstream(package, std::ios::binary | std::ios::trunc)
        << bytes.str().substr(0, bytes.str().size() - 100);
    Loaded damaged = LoadPackage(package);
    EXPECT_FALSE(damaged.succeeded);
    EXPECT_EQ(damaged.error.rfind(package.string() + ": ", 0), 0u) << damaged.error;
}

}  // namespace
