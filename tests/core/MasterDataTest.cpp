/*
 * Checks the master data store as a whole, from a set of named CSV entries to filled tables.
 * Entries makes a complete set; ReadOrder and MasterFixture build a store from it synchronously,
 * while MakePackage zips it and RunLoad drives the frame-by-frame Load. Both ways read in the same
 * fixed order, and a name list is followed at once by the entries it names. The tests differ in
 * what they remove, reorder or break in the set before it is read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/GameServices.h"
#include "data/MasterData.h"
#include "engine/base/Log.h"
#include "engine/files/Package.h"
#include "engine/files/ZipWriter.h"
#include "engine/tasks/FrameLoop.h"
#include "engine/tasks/TaskOwner.h"
#include "support/MasterFixture.h"

namespace {

using kw::MasterData;
using kwtest::MasterFixture;

// A header and one data row per plain table; cell 0 of the row is the id,
// replaced per row.
struct TableSheet {
    // The entry name without folder or ending; MakePackage turns it into master/, the name and
    // .csv.
    const char* name;
    const char* header;
    // PlainSheet writes the id straight in front of this text, so it has to begin with a comma.
    const char* rowAfterId;
};
// The rows must parse with any id, because Entries repeats them with ids from 1 up. The position
// in this array has nothing to do with the read order, since Entries returns a sorted map, but
// ItemData has to stay at index 7 for the test that breaks its sheet.
const TableSheet kPlainTables[] = {
    {"MapData", "Id,IsDungeon,RandomId,BgmCueId,NameId", ",true,1,1,2001"},
    {"MapRandomData", "Id,WalkName1,OptionName1,BgDataId1,TileTextureId1", ",walk,opt,1,1"},
    {"ActionEffectData",
     "Id,SSName,SeCueId,FormType,Offset,RangeStart,RangeEnd,InfoTextId,"
     "Value1Type,"
     "Value1Attributes,Value1Param,Value2Type,Value2Attributes,Value2Param",
     ",effect_punch,101,LINE,0,1,2,3001,DAMAGE,ENEMY,2|3,-1,,"},
    {"EnemyData",
     "Id,SSName,HP,NormalActionEffectId,SpecialActionEffectId,AIType,"
     "Attributes,ItemDropId,"
     "GimmickDropId,EvolutionId,IsTransform,MemoryId,IconIndex,NameId,InfoId",
     ",enemy_mossling,5,101,-1,P_R_C_4,GROUND+ENEMY,1,-1,2,false,1,0,4001,"
     "4101"},
    {"EnemyDropData", "Id,MinCount,MaxCount,Rate,EnemyId1,Weight1", ",1,2,100,1,60"},
    {"GimmickData", "Id,SSName,IsWalk,HP,NormalActionEffectId,AIType,Attributes,EvolutionIds",
     ",gimmick_nextwarp,true,0,-1,-1,GROUND,-1"},
    {"GimmickDropData", "Id,MinCount,MaxCount,Rate,GimmickId1,Weight1", ",1,1,50,10,40"},
    {"ItemData",
     "Id,Type,LevelDataId,IconIndex,ActionEffectId,EvolutionId,"
     "EvolutionAmberCount,NameId,"
     "InfoTextId,EnableSoundRoom",
     ",SPECIAL,1,0,-1,-1,0,5001,5101,false"},
    {"ItemDropData", "Id,MinCount,MaxCount,Rate,ItemId1,Weight1", ",1,1,35,10,40"},
    {"ItemLevelData",
     "Id,Level1,Param1,NecessaryMagic1,EatActionEffectId1,Level2,Param2,NecessaryMagic2,"
     "EatActionEffectId2,Level3,Param3,NecessaryMagic3,EatActionEffectId3",
     ",1,0,0,-1,,,,,,,,"},
    {"PlayerData", "Id,SSName,Attributes,ActionEffectId", ",player_wanderer,GROUND+PLAYER,1"},
    {"StatusData", "Id,IsGood,Type,Rank,Turn,Param,IconIndex,NameId,InfoId",
     ",true,DEFENSE,1,10,2,0,6001,6101"},
    {"MinorData", "Id,SSName,CommonParam", ",minor_gachatree,3"},
    {"ScenarioInfoData", "Name,IsReplay,IsEnableSkip,TrophyId,ConditionTitleScenarioName",
     ",false,true,-1,-1"},
    {"LocalizeData", "Id,Japanese,English,Chinese", ",ja,en,zh"},
    {"CommonSettingData", "Key,Param", ",30"},
};

// Ids run from 1 to _rows, so the size of a loaded table tells which of two packages it came from
// when their row counts differ.
std::string PlainSheet(const TableSheet& _table, int _rows) {
    std::string text = std::string(_table.header) + "\n";
    for (int id = 1; id <= _rows; ++id) {
        text += std::to_string(id) + _table.rowAfterId + "\n";
    }
    return text;
}

// A grid with one row more than the 32 the loader takes. The corner cell is 7 and the others are
// 0, so a test can tell that this sheet was the one read.
std::string WalkGrid() {
    std::string text;
    for (int x = 0; x < 32; ++x) {
        text += (x > 0 ? ",x" : "x") + std::to_string(x);
    }
    text += "\n";
    for (int y = 0; y < 33; ++y) {
        for (int x = 0; x < 32; ++x) {
            text += (x > 0 ? "," : "") + std::to_string(y == 0 && x == 0 ? 7 : 0);
        }
        text += "\n";
    }
    return text;
}

// Every entry of a master package whose tables hold _rows rows each, with one
// walk grid, one option sheet and _rows scripts, all named with _tag so two
// packages tell apart.
std::map<std::string, std::string> Entries(int _rows, const std::string& _tag) {
    std::map<std::string, std::string> entries;
    for (const auto& table : kPlainTables) {
        entries[table.name] = PlainSheet(table, _rows);
    }
    // A list entry only names other entries. The name in the list and the key of the sheet must
    // therefore agree: tag A puts WalkA in the list and stores the grid as WalkA.
    entries["MapWalkDataNames"] = MasterFixture::NameList({"Walk" + _tag});
    entries["Walk" + _tag] = WalkGrid();
    entries["MapOptionDataNames"] = MasterFixture::NameList({"Opt" + _tag});
    entries["Opt" + _tag] = "Flag,Type,Value1,Value2,Value3\n0,PLAYER_BASIC,1,5,5\n";
    std::vector<std::string> scripts;
    for (int id = 1; id <= _rows; ++id) {
        // Script names depend on the number alone: two rows give 10001 and 10002 whatever the tag,
        // so scripts of two packages are told apart by their count.
        scripts.push_back("1000" + std::to_string(id));
        entries[scripts.back()] = "Command,Param1\nstart,setup\nend\n";
    }
    entries["ScenarioDataNames"] = MasterFixture::NameList(scripts);
    return entries;
}

// Zips the entries in memory and opens the bytes as a package, so no file is needed. A failed open
// is reported by EXPECT, which lets the test go on, and the returned pointer is then null. The
// caller keeps its own shared pointer and can still look at the package after a store has dropped
// it.
std::shared_ptr<engine::Package> MakePackage(const std::map<std::string, std::string>& _entries) {
    engine::ZipWriter zip;
    for (const auto& [name, text] : _entries) {
        zip.Add("master/" + name + ".csv", text);
    }
    auto opened = engine::Package::OpenBytes(zip.ToBytes(), "masterdata");
    EXPECT_TRUE(opened.package) << opened.error;
    return opened.package;
}

// The store's reads in order, as the synchronous build asks for them.
std::vector<std::string> ReadOrder(const std::map<std::string, std::string>& _entries) {
    std::vector<std::string> asked;
    std::string error;
    auto master = MasterData::Build(
        [&](const std::string& _name) -> std::optional<engine::CsvSheet> {
            // Noted before the lookup, so a name that is asked for but has no entry still appears
            // in the list.
            asked.push_back(_name);
            const auto it = _entries.find(_name);
            if (it == _entries.end()) {
                // An empty optional means that there is no such entry; the build then leaves the
                // field empty and goes on.
                return std::nullopt;
            }
            return engine::Csv::Parse(it->second, _name).sheet;
        },
        error);
    EXPECT_TRUE(master) << error;
    return asked;
}

// Tally of the callbacks of one Load. Counts rather than flags, so a callback that came twice
// within the last frame would show as 2.
struct LoadRun {
    int success = 0;
    int failed = 0;
};

// Starts a Load on a virtual-clock loop and runs frames until a callback came
// or the limit passed; returns the frames it took.
int RunLoad(MasterData& _master, std::shared_ptr<engine::Package> _package, LoadRun& _run,
            int _maxFrames = 500) {
    engine::FrameLoop loop;
    // Declared after the loop, so it is destroyed before it when the function returns.
    engine::TaskOwner owner;
    // The callbacks are named locals that live until every frame below has run, so the load can
    // call them in any frame.
    std::function<void()> success = [&_run] { ++_run.success; };
    std::function<void()> failed = [&_run] { ++_run.failed; };
    loop.Start(owner, _master.Load(std::move(_package), success, failed));
    int frames = 0;
    // The limit ends a load that never calls back; both counts are then 0 and the caller's checks
    // on them fail.
    while (_run.success + _run.failed == 0 && frames < _maxFrames) {
        loop.RunFrame();
        ++frames;
    }
    return frames;
}

TEST(MasterData, ReadsTheEntriesInTheFixedOrderWithEachListBetween) {
    auto entries = Entries(2, "A");
    // OptB is listed before OptA, the reverse of the sorted map, so the test can tell list order
    // from name order.
    entries["MapOptionDataNames"] = MasterFixture::NameList({"OptB", "OptA"});
    // The added name needs a sheet of its own that parses, so it gets a copy.
    entries["OptB"] = entries["OptA"];
    const std::vector<std::string> expected = {
        "MapData",
        "MapWalkDataNames",
        "WalkA",
        "MapOptionDataNames",
        "OptB",
        "OptA",
        "MapRandomData",
        "ActionEffectData",
        "EnemyData",
        "EnemyDropData",
        "GimmickData",
        "GimmickDropData",
        "ItemData",
        "ItemDropData",
        "ItemLevelData",
        "PlayerData",
        "StatusData",
        "MinorData",
        "ScenarioDataNames",
        "10001",
        "10002",
        "ScenarioInfoData",
        "LocalizeData",
        "CommonSettingData",
    };
    EXPECT_EQ(ReadOrder(entries), expected);
}

TEST(MasterData, EmptyOrMissingNameListsReadNoEntries) {
    auto entries = Entries(1, "A");
    // Two ways to have no names: a list with a header and no rows here, and no list entry at all
    // on the next line.
    entries["MapWalkDataNames"] = MasterFixture::NameList({});
    entries.erase("MapOptionDataNames");
    const auto asked = ReadOrder(entries);
    // WalkA and OptA still exist as entries, but with no list naming them they are never asked
    // for.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "WalkA"), 0);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "OptA"), 0);

    MasterFixture fixture(entries);
    EXPECT_TRUE(fixture.Master().MapWalkDatas().empty());
    EXPECT_TRUE(fixture.Master().MapOptionDatas().empty());
    EXPECT_EQ(fixture.Master().ScenarioDatas().count("10001"), 1u);
}

TEST(MasterData, EveryTableLandsInItsOwnField) {
    MasterFixture fixture(Entries(2, "A"));
    const MasterData& master = fixture.Master();
    ASSERT_TRUE(master.MapData() && master.MapRandomData() && master.ActionEffectData() &&
                master.EnemyData() && master.EnemyDropData() && master.GimmickData() &&
                master.GimmickDropData() && master.ItemData() && master.ItemDropData() &&
                master.ItemLevelData() && master.PlayerData() && master.StatusData() &&
                master.MinorData() && master.ScenarioInfoData() && master.LocalizeData() &&
                master.CommonSettingData());
    EXPECT_EQ(master.ItemData()->Tables().size(), 2u);
    EXPECT_EQ(master.StatusData()->Tables()[1].Id(), 2);
    // The key of this table is text, so the id that PlainSheet wrote as 1 is read back as "1".
    EXPECT_EQ(master.CommonSettingData()->Datas()[0].Key(), "1");
    ASSERT_EQ(master.MapWalkDatas().count("WalkA"), 1u);
    // The 7 that WalkGrid puts in the corner, so this is the grid of the package and not a default
    // value.
    EXPECT_EQ(master.MapWalkDatas().at("WalkA").Param()[0][0], 7);
    ASSERT_EQ(master.MapOptionDatas().count("OptA"), 1u);
    EXPECT_EQ(master.ScenarioDatas().size(), 2u);
}

TEST(MasterData, MissingEntriesStayEmptyAndBadSheetsFailTheBuild) {
    auto entries = Entries(1, "A");
    // EnemyData is one of the fixed reads and WalkA is named by a list that stays in place. Either
    // may be missing without failing the build.
    entries.erase("EnemyData");
    entries.erase("WalkA");
    {
        MasterFixture fixture(entries);
        EXPECT_EQ(fixture.Master().EnemyData(), nullptr);
        EXPECT_TRUE(fixture.Master().MapWalkDatas().empty());
        EXPECT_NE(fixture.Master().GimmickData(), nullptr);
        // The summary says so, read by read, in the store's order.
        const auto summary = fixture.Master().Summary();
        // The summary has one item for each fixed step, not for each entry read, so a whole folder
        // of listed entries shares one item.
        ASSERT_EQ(summary.size(), MasterData::ReadOrder().size());
        for (const MasterData::Contents& contents : summary) {
            SCOPED_TRACE(std::string(contents.step.entry));
            if (contents.step.entry == "EnemyData") {
                EXPECT_FALSE(contents.loaded);
            } else if (contents.step.entry == "GimmickData") {
                EXPECT_TRUE(contents.loaded);
                EXPECT_EQ(contents.records, 1u);
            } else if (contents.step.folder == "MapWalkData") {
                // WalkA is still listed, but names holds just the entries that were loaded.
                EXPECT_TRUE(contents.names.empty());
            } else if (contents.step.folder == "MapOptionData") {
                EXPECT_EQ(contents.names, std::vector<std::string>{"OptA"});
            }
        }
    }

    entries = Entries(1, "A");
    // The header is row 1, so the repeated name stands in row 3. It is refused although the entry
    // itself exists.
    entries["MapWalkDataNames"] = MasterFixture::NameList({"WalkA", "WalkA"});
    std::string error;
    // Captures entries by reference, so the set assigned further down is what the second build
    // reads through this same source.
    auto source = [&](const std::string& _name) -> std::optional<engine::CsvSheet> {
        if (!entries.count(_name)) {
            return std::nullopt;
        }
        return engine::Csv::Parse(entries[_name], _name).sheet;
    };
    EXPECT_EQ(MasterData::Build(source, error), nullptr);
    EXPECT_EQ(error, "MapWalkDataNames row 3: the name \"WalkA\" is listed twice");

    entries = Entries(1, "A");
    // One row with one cell is short both ways, and the error shows that the row count is reported
    // before the cell count.
    entries["WalkA"] = "x0\n1\n";
    EXPECT_EQ(MasterData::Build(source, error), nullptr);
    EXPECT_EQ(error, "WalkA: expected 32 rows of the walk grid, found 1");
}

TEST(MasterFixture, InstallsItsStoreAsTheRootsAndPutsThePreviousBack) {
    MasterFixture outer;
    outer.InstallAsRoot();
    {
        MasterFixture inner(
            {{"MapData", "Id,IsDungeon,RandomId,BgmCueId,NameId\n4,false,1,1,1\n"}});
        // The second install replaces outer as the root while outer is still alive.
        inner.InstallAsRoot();
        EXPECT_EQ(&kw::GameServices::Master(), &inner.Master());
        ASSERT_NE(inner.Master().MapData(), nullptr);
        EXPECT_EQ(inner.Master().MapData()->Tables()[0].Id(), 4);
        // A fixture holds the given entries and nothing else, so a table left out is null.
        EXPECT_EQ(inner.Master().ItemData(), nullptr);
    }
    // Leaving the block destroyed inner, which put outer's store back. Without that the root would
    // refer to a store that no longer exists.
    EXPECT_EQ(&kw::GameServices::Master(), &outer.Master());
}

TEST(MasterDataLoad, ReadsOneEntryPerFrameAndSucceeds) {
    const auto entries = Entries(2, "A");
    const auto package = MakePackage(entries);
    MasterData master;
    LoadRun run;
    const int frames = RunLoad(master, package, run);
    EXPECT_EQ(run.success, 1);
    EXPECT_EQ(run.failed, 0);
    // Every read is awaited and its result comes a frame later: one frame per
    // entry read.
    EXPECT_EQ(frames, static_cast<int>(ReadOrder(entries).size()));
    // After a successful load the store holds on to the very package it was given.
    EXPECT_EQ(master.Package(), package);
    EXPECT_TRUE(master.LastError().empty());
    ASSERT_NE(master.ItemData(), nullptr);
    EXPECT_EQ(master.ItemData()->Tables().size(), 2u);
    EXPECT_EQ(master.MapWalkDatas().count("WalkA"), 1u);
    EXPECT_EQ(master.ScenarioDatas().count("10002"), 1u);
    ASSERT_NE(master.CommonSettingData(), nullptr);
}

TEST(MasterDataLoad, AFailureAtTheItemTableKeepsEarlierTablesNewAndLaterOnesOld) {
    MasterData master;
    LoadRun first;
    // The first package has one row per table and the second has two, so the sizes checked below
    // show where each table came from.
    RunLoad(master, MakePackage(Entries(1, "A")), first);
    ASSERT_EQ(first.success, 1);

    auto entries = Entries(2, "B");
    // Index 7 of kPlainTables is ItemData. Its good row is sheet row 2, so the bad cell added here
    // is in row 3, and "maybe" is the tenth cell.
    entries["ItemData"] =
        PlainSheet(kPlainTables[7], 1) + "2,SPECIAL,1,0,-1,-1,0,5001,5101,maybe\n";
    engine::LogCapture log;
    LoadRun second;
    // Each table is replaced as soon as it has been read and nothing is rolled back, so a load
    // that fails midway leaves a mixture of both packages in the store.
    RunLoad(master, MakePackage(entries), second);
    EXPECT_EQ(second.success, 0);
    EXPECT_EQ(second.failed, 1);
    // Load names a sheet by its path in the package, while the builds above gave the bare entry
    // name.
    const std::string error =
        "master/ItemData.csv row 3, column 10 "
        "(EnableSoundRoom): expected true or false, found "
        "\"maybe\"";
    EXPECT_EQ(master.LastError(), error);
    EXPECT_EQ(log.Count(error), 1);

    // Steps one to nine hold the second package's tables...
    EXPECT_EQ(master.MapData()->Tables().size(), 2u);
    EXPECT_EQ(master.MapWalkDatas().count("WalkB"), 1u);
    // The folder maps are replaced whole and not merged, so the first package's grid is gone.
    EXPECT_EQ(master.MapWalkDatas().count("WalkA"), 0u);
    EXPECT_EQ(master.MapOptionDatas().count("OptB"), 1u);
    EXPECT_EQ(master.MapRandomData()->Tables().size(), 2u);
    EXPECT_EQ(master.ActionEffectData()->Tables().size(), 2u);
    EXPECT_EQ(master.EnemyData()->Tables().size(), 2u);
    EXPECT_EQ(master.EnemyDropData()->Tables().size(), 2u);
    EXPECT_EQ(master.GimmickData()->Tables().size(), 2u);
    EXPECT_EQ(master.GimmickDropData()->Tables().size(), 2u);
    // ... the failing one and every later one still the first package's.
    EXPECT_EQ(master.ItemData()->Tables().size(), 1u);
    EXPECT_EQ(master.ItemDropData()->Tables().size(), 1u);
    EXPECT_EQ(master.StatusData()->Tables().size(), 1u);
    EXPECT_EQ(master.ScenarioDatas().size(), 1u);
    EXPECT_EQ(master.LocalizeData()->Tables().size(), 1u);
    EXPECT_EQ(master.CommonSettingData()->Datas().size(), 1u);
}

TEST(MasterDataLoad, ReadsThatCannotStartAndSheetsThatDoNotParseFail) {
    // A released package fails the very first read.
    auto released = MakePackage(Entries(1, "A"));
    released->Release();
    MasterData master;
    engine::LogCapture log;
    LoadRun run;
    RunLoad(master, released, run);
    EXPECT_EQ(run.failed, 1);
    EXPECT_EQ(run.success, 0);
    // The message names the entry that was asked for as well as the reason, so both parts are
    // looked for.
    EXPECT_NE(master.LastError().find("\"MapData\""), std::string::npos) << master.LastError();
    EXPECT_NE(master.LastError().find("package released"), std::string::npos);
    EXPECT_TRUE(log.Contains("package released"));
    EXPECT_EQ(master.MapData(), nullptr);

    auto entries = Entries(1, "A");
    // The quote opened in the second line is never closed, so the CSV itself can't be parsed. This
    // is a different failure from a well-formed sheet with a bad cell.
    entries["StatusData"] = "Id,IsGood\n\"1,true\n";
    LoadRun broken;
    RunLoad(master, MakePackage(entries), broken);
    EXPECT_EQ(broken.failed, 1);
    EXPECT_NE(master.LastError().find("master/StatusData.csv"), std::string::npos)
        << master.LastError();
    // The failed load did not spoil the store for another one. PlayerData is read just before
    // StatusData and is filled; StatusData stays null because no earlier load got that far.
    EXPECT_NE(master.PlayerData(), nullptr);
    EXPECT_EQ(master.StatusData(), nullptr);
}

TEST(MasterDataLoad, EntriesOfAnotherTypeAreEmptyFieldsWithoutAReport) {
    auto entries = Entries(1, "A");
    engine::ZipWriter zip;
    for (const auto& [name, text] : entries) {
        // MinorData is in the package under the right name but as .json. The load takes that like
        // a missing entry: it succeeds, leaves the field null and logs nothing.
        const bool asJson = name == "MinorData";
        zip.Add("master/" + name + (asJson ? ".json" : ".csv"), text);
    }
    auto package = engine::Package::OpenBytes(zip.ToBytes(), "masterdata").package;
    MasterData master;
    engine::LogCapture log;
    LoadRun run;
    RunLoad(master, package, run);
    EXPECT_EQ(run.success, 1);
    EXPECT_EQ(master.MinorData(), nullptr);
    EXPECT_NE(master.StatusData(), nullptr);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(MasterDataLoad, UnloadReleasesThePackageAndEmptiesTheTables) {
    // Nothing held: nothing happens, tables built without a package stay.
    MasterFixture fixture(Entries(1, "A"));
    fixture.Master().Unload();
    EXPECT_NE(fixture.Master().ItemData(), nullptr);

    MasterData master;
    // The test keeps its own pointer to the package, so it can see that Unload released it and did
    // not merely drop a reference.
    const auto package = MakePackage(Entries(1, "A"));
    LoadRun run;
    RunLoad(master, package, run);
    ASSERT_EQ(run.success, 1);
    master.Unload();
    EXPECT_TRUE(package->IsReleased());
    EXPECT_EQ(master.Package(), nullptr);
    EXPECT_EQ(master.MapData(), nullptr);
    EXPECT_EQ(master.CommonSettingData(), nullptr);
    EXPECT_TRUE(master.MapWalkDatas().empty());
    EXPECT_TRUE(master.ScenarioDatas().empty());
    // A second call finds no package held and must do nothing.
    master.Unload();
}

}  // namespace
