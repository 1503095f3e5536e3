#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include "ContentCopy.h"
#include "content/ContentBuilder.h"
#include "content/ContentError.h"
#include "content/ContentLint.h"
#include "content/PackageList.h"
#include "engine/Csv.h"
#include "engine/Package.h"

namespace {

// The sound package is slow to synthesise and has tests of its own.
constexpr unsigned kMasterAndBundle = kw::ContentBuilder::MASTER | kw::ContentBuilder::BUNDLE;

namespace fs = std::filesystem;
using kwtest::ContentCopy;

std::string ReadBytes(const fs::path& _path) {
    std::ifstream in(_path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The message of the ContentError that _run throws, or "" when it throws none.
std::string ErrorOf(const std::function<void()>& _run) {
    try {
        _run();
    } catch (const kw::ContentError& error) {
        return error.what();
    }
    return "";
}

std::string Joined(const std::vector<std::string>& _lines) {
    std::string text;
    for (const auto& line : _lines) {
        text += line + "\n";
    }
    return text;
}

TEST(ContentBuild, RealContentBuildsTheSameBytesEveryTimeInTheStoresReadOrder) {
    ContentCopy content;
    kw::ContentBuilder::Build(content.Source(), content.Scratch("a"), kMasterAndBundle);
    kw::ContentBuilder::Build(content.Source(), content.Scratch("b"), kMasterAndBundle);
    const std::string first = ReadBytes(content.Scratch("a") / "masterdata");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, ReadBytes(content.Scratch("b") / "masterdata"));

    const auto paths = kw::PackageList((content.Scratch("a") / "masterdata").string());
    ASSERT_GE(paths.size(), 22u);
    EXPECT_EQ(paths[0], "master/MapData.csv");
    EXPECT_EQ(paths[1], "master/MapWalkDataNames.csv");
    EXPECT_EQ(paths.back(), "master/CommonSettingData.csv");
    const auto scenarioList = std::find(paths.begin(), paths.end(), "master/ScenarioDataNames.csv");
    ASSERT_NE(scenarioList, paths.end());
    EXPECT_EQ(*(scenarioList - 1), "master/MinorData.csv");
    EXPECT_EQ(*(scenarioList + 1), "master/ScenarioData/10000.csv");

    // The name lists come from the folders: sorted file names without extension.
    auto opened = engine::Package::OpenFile((content.Scratch("a") / "masterdata").string());
    ASSERT_TRUE(opened.package) << opened.error;
    const auto list = opened.package->ReadNow("MapWalkDataNames", engine::PackageEntryType::TABLE);
    ASSERT_TRUE(list.entry);
    EXPECT_EQ(std::string(list.entry->Bytes()),
              "Name\nArena01_Walk\nArena07_Walk\nBase01_Walk\nDungeon01_Walk\nDungeon02_"
              "Walk\nHeart01_Walk\n");
}

TEST(ContentBuild, SheetsKeepTheirLinesSoPackageErrorsNameTheSourceLine) {
    ContentCopy content;
    // CRLF line ends, a blank line and a byte-order mark must not shift any row.
    std::string text = content.Read("PlayerData.csv");
    std::string crlf = "\xEF\xBB\xBF";
    for (char c : text) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    crlf.insert(crlf.find("Id,"), "\r\n");
    content.Write("PlayerData.csv", crlf);
    kw::ContentBuilder::Build(content.Source(), content.Scratch("out"), kMasterAndBundle);
    auto opened = engine::Package::OpenFile((content.Scratch("out") / "masterdata").string());
    ASSERT_TRUE(opened.package) << opened.error;
    const auto entry = opened.package->ReadNow("PlayerData", engine::PackageEntryType::TABLE);
    ASSERT_TRUE(entry.entry);
    const auto parsed = engine::Csv::Parse(entry.entry->Bytes(), "PlayerData");
    ASSERT_TRUE(parsed.ok);
    ASSERT_EQ(parsed.sheet.rows.size(), 1u);
    EXPECT_EQ(parsed.sheet.rows[0].line, 4);
    EXPECT_EQ(parsed.sheet.rows[0].cells[2], "GROUND+PLAYER");
}

TEST(ContentBuild, BoardGridGoesIntoTheBundlePackageWhenPresent) {
    ContentCopy content;
    fs::remove(content.Source() / "board" / "PriorityGrid.csv");
    fs::remove_all(content.Source() / "ui");
    kw::ContentBuilder::Build(content.Source(), content.Scratch("out"), kMasterAndBundle);
    EXPECT_FALSE(fs::exists(content.Scratch("out") / "bundledata"));

    fs::create_directories(content.Source() / "board");
    std::ofstream(content.Source() / "board" / "PriorityGrid.csv") << "x0,x1\n1,2\n";
    const auto summary =
        kw::ContentBuilder::Build(content.Source(), content.Scratch("out"), kMasterAndBundle);
    EXPECT_EQ(summary.bundleEntries, 1u);
    EXPECT_EQ(kw::PackageList((content.Scratch("out") / "bundledata").string()),
              std::vector<std::string>{"board/PriorityGrid.csv"});
}

// Content the package cannot hold: each fails the build with one message naming the file.
TEST(ContentBuild, BadFilesFailWithOneMessageNamingTheFile) {
    struct Case {
        const char* what;
        std::function<void(ContentCopy&)> breakIt;
        std::function<std::string(const ContentCopy&)> expected;
    };
    const std::vector<Case> cases = {
        {"two entries of one name",
         [](ContentCopy& _c) { _c.Write("MapWalkData/MapData.csv", "x\n0\n"); },
         [](const ContentCopy& _c) {
             return _c.File("MapWalkData/MapData.csv") +
                    ": entry name \"MapData\" is already used by " + _c.File("MapData.csv") +
                    " (entry names must be unique in the package)";
         }},
        {"a quote inside a cell",
         [](ContentCopy& _c) { _c.Replace("ItemData.csv", "10,ITEM", "10,IT\"EM"); },
         [](const ContentCopy& _c) {
             return _c.File("ItemData.csv") +
                    " line 6: a quote inside an unquoted cell (quote the whole cell)";
         }},
        {"a table without its sheet",
         [](ContentCopy& _c) { fs::remove(_c.Source() / "master" / "PlayerData.csv"); },
         [](const ContentCopy& _c) {
             return _c.File("PlayerData.csv") + ": missing (the game reads the table PlayerData)";
         }},
        {"a sheet no table reads", [](ContentCopy& _c) { _c.Write("EnemyDrops.csv", "Id\n1\n"); },
         [](const ContentCopy& _c) { return _c.File("EnemyDrops.csv") + ": not a master table"; }},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        ContentCopy content;
        testCase.breakIt(content);
        const std::string error = ErrorOf([&] {
            kw::ContentBuilder::Build(content.Source(), content.Scratch("out"), kMasterAndBundle);
        });
        EXPECT_EQ(error.substr(0, testCase.expected(content).size()), testCase.expected(content));
        EXPECT_FALSE(fs::exists(content.Scratch("out") / "masterdata"));
    }
}

TEST(ContentList, DamagedPackageFailsWithTheFileNamed) {
    ContentCopy content;
    kw::ContentBuilder::Build(content.Source(), content.Scratch("out"), kMasterAndBundle);
    const fs::path package = content.Scratch("out") / "masterdata";
    const std::string bytes = ReadBytes(package);
    std::ofstream(package, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() / 2);
    const std::string error = ErrorOf([&] { kw::PackageList(package.string()); });
    EXPECT_EQ(error.rfind(package.string() + ": ", 0), 0u) << error;

    const std::string missing = ErrorOf([&] { kw::PackageList(package.string() + "x"); });
    EXPECT_EQ(missing.rfind(package.string() + "x: cannot open file", 0), 0u) << missing;

    // A folder opens for reading on POSIX: it must still be named with the reason.
    const std::string folder = ErrorOf([&] { kw::PackageList(content.Scratch("out").string()); });
    EXPECT_EQ(folder, content.Scratch("out").string() + ": cannot open file (Is a directory)")
        << folder;
}

TEST(ContentLint, RealContentIsClean) {
    ContentCopy content;
    const auto report = kw::ContentLint::Run(content.Source());
    EXPECT_TRUE(report.Ok()) << Joined(report.problems);
    EXPECT_NE(report.counts.find("16 tables"), std::string::npos) << report.counts;
}

// References the game would miss at run time: each is one line naming file, row and column.
TEST(ContentLint, BrokenReferencesAreReportedAtTheirCell) {
    struct Case {
        const char* file;
        const char* from;
        const char* to;
        const char* expected;              // after "<file>, "
        const char* reportedIn = nullptr;  // the file named in the problem, when not _file
    };
    const Case cases[] = {
        {"EnemyData.csv", "1,enemy_mossling,5,101,", "1,enemy_mossling,5,999,",
         "row 3, column 4 (NormalActionEffectId): id 999 is not in ActionEffectData"},
        {"ActionEffectData.csv", "STATUS_GET,PLAYER,1|3", "STATUS_GET,PLAYER,1|9",
         "row 14, column 11 (Value1Param): id 9 is not in StatusData"},
        {"ActionEffectData.csv", "DAMAGE,PLAYER,-10", "DAMAGE,PLAYER,-10|x",
         "row 11, column 11 (Value1Param): amount \"x\" is not a decimal integer (alternatives "
         "are separated by '|')"},
        {"ItemDropData.csv", "2,1,2,100,10,30,11,20", "2,1,2,100,10,30,99,20",
         "row 5, column 7 (ItemId2): id 99 is not in ItemData"},
        {"ItemData.csv", "12,ITEM,4,", "12,ITEM,44,",
         "row 8, column 3 (LevelDataId): id 44 is not in ItemLevelData"},
        {"ItemLevelData.csv", "4,1,0,1,22,", "4,1,0,1,29,",
         "row 6, column 5 (EatActionEffectId1): id 29 is not in ActionEffectData"},
        {"StatusData.csv", "50,false,POISON,1,5,301", "50,false,POISON,1,5,302",
         "row 10, column 6 (Param): id 302 is not in ActionEffectData"},
        {"MapRandomData.csv", "2,Dungeon01_Walk", "2,Dungeon09_Walk",
         "row 4, column 2 (WalkName1): walk grid \"Dungeon09_Walk\" is not in MapWalkData"},
        {"MapWalkData/Dungeon01_Walk.csv",
         "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1",
         "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,64",
         "row 3, column 32 (x31): tile number 64 is outside the tile sets (0 to 63)"},
        {"MapOptionData/Dungeon01_Option.csv", "0,ENEMY_RANDOM,1,26,6", "0,ENEMY_RANDOM,9,26,6",
         "row 8, column 3 (Value1): id 9 is not in EnemyDropData"},
        {"MapOptionData/Dungeon01_Option.csv", "0,ITEM_BASIC,10,7,7", "0,ITEM_BASIC,10,7",
         "row 13, column 2 (Type): ITEM_BASIC needs 3 values, found 2"},
        {"MinorData.csv", "10,minor_bigtree,2", "10,minor_bigtree,70",
         "row 5, column 3 (CommonParam): map 70 is not in MapData"},
        {"StatusData.csv", "1,true,DEFENSE,1,10,2,0,6001", "1,true,DEFENSE,1,10,2,0,6999",
         "row 3, column 8 (NameId): id 6999 is not in LocalizeData"},
        {"LocalizeData.csv", "2001,森の広場,Forest Camp,森林营地", "2001,森の広場,Forest Camp,",
         "row 4, column 4 (Chinese): the Chinese text is empty"},
        {"GimmickData.csv", "GROUND,30\n", "GROUND,32\n",
         "row 15, column 8 (EvolutionIds): id 32 is not in GimmickData"},
        {"CommonSettingData.csv", "BaseMapStartId,2", "BaseMapStartId,3",
         "row 5, column 2 (Param): map 1 has no start 3 (its option sheet Base01_Option has 2 "
         "PLAYER_BASIC rows)"},
        {"ScenarioData/10003.csv", "message,3,#c8f0ff,7021", "message,3,#c8f0ff,7029",
         "row 5, column 4 (Param3): id 7029 is not in LocalizeData"},
        {"ScenarioData/90001.csv", "wait,time,1.5", "wait,tiem,1.5",
         "row 5, column 2 (Param1): wait takes \"time\" and seconds, or \"command\" (the script "
         "would never continue)"},
        {"CommonSettingData.csv", "GachaAmberCost,10", "GachaAmberCosts,10",
         "row 13, column 1 (Key): unknown setting \"GachaAmberCosts\" (keys match exactly)"},
        {"ScenarioData/30001.csv", "bgm,play,4", "bmg,play,4",
         "row 4, column 1 (Command): unknown command \"bmg\" (start, end, message, wait, ss, "
         "core, camera, tutorial, bgm, se; the player would read it as start)"},
        {"EnemyData.csv", "P_R_C2_6", "P_R_C2",
         "row 5, column 6 (AIType): the standard behaviour reads a notice distance as its fourth "
         "field, found \"P_R_C2\""},
        // Boss and caller behaviours: what they name by number, and the rows they need.
        {"EnemyData.csv", "52,boss_shadowcat,", "57,boss_shadowcat,",
         "row 18, column 1 (Id): enemy 57 uses B03, which handles its fall only for enemy 52: "
         "it would be removed without its finishing effect and scenario"},
        {"EnemyData.csv", "54,boss_moss_queen,34,165,", "54,boss_moss_queen,34,160,",
         "row 20, column 4 (NormalActionEffectId): B05 summons with its normal effect, but "
         "effect 160 creates no enemies (CREATE_ENEMY or CREATE_ENEMY_LIST)"},
        {"ScenarioInfoData.csv", "30902,true", "30912,true",
         "row 16, column 6 (AIType): B01 opens at its fall scenario 30902, which has no script "
         "with a ScenarioInfoData row",
         "EnemyData.csv"},
        {"EnemyDropData.csv", "4,2,3,100,", "40,2,3,100,",
         "row 11, column 3 (Value1): enemy 9 calls the enemies of EnemyDropData row 4 (the id of "
         "the map it calls on), which does not exist",
         "MapOptionData/Dungeon03_Option.csv"},
        {"MapOptionData/Arena07_Option.csv", "0,ENEMY_BASIC,56,15,11", "0,ENEMY_BASIC,56,15,12",
         "row 5, column 5 (Value3): enemy 56 closes rows 0 to 11 and must stand in them, found "
         "row 12"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.expected);
        ContentCopy content;
        content.Replace(testCase.file, testCase.from, testCase.to);
        const auto report = kw::ContentLint::Run(content.Source());
        const std::string expected =
            content.File(testCase.reportedIn != nullptr ? testCase.reportedIn : testCase.file) +
            ", " + testCase.expected;
        EXPECT_NE(std::find(report.problems.begin(), report.problems.end(), expected),
                  report.problems.end())
            << "expected: " << expected << "\nfound:\n"
            << Joined(report.problems);
    }
}

TEST(ContentLint, SheetLevelProblemsNameTheFile) {
    ContentCopy content;
    content.Write("MapOptionData/SoundRoom_Option.csv",
                  "Flag,Type,Value1,Value2,Value3\n5,PLAYER_BASIC,1,15,20\n");
    content.Write("ScenarioData/777.csv", "Command\nstart\nend\n");
    const auto report = kw::ContentLint::Run(content.Source());
    const std::string text = Joined(report.problems);
    EXPECT_NE(text.find(content.File("MapOptionData/SoundRoom_Option.csv") +
                        ": no rows of flag 0 (the table every map falls back to)\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(content.File("ScenarioData/777.csv") +
                        ": a script is named by its scenario id in five digits (00042.csv), "
                        "found \"777\"\n"),
              std::string::npos)
        << text;
}

}  // namespace

namespace {

TEST(ContentBuild, BundleCarriesTheInterfaceTemplatesAndRefusesOneTheGameCannotBuild) {
    ContentCopy content;
    const auto entries = kw::ContentBuilder::UiTemplates(content.Source());
    std::vector<std::string> paths;
    for (const auto& entry : entries) {
        paths.push_back(entry.first);
    }
    // Player builds on Character: the order of the files must not matter.
    EXPECT_NE(std::find(paths.begin(), paths.end(), "ui/Character.json"), paths.end());
    EXPECT_NE(std::find(paths.begin(), paths.end(), "ui/Player.json"), paths.end());

    const fs::path file = content.Source() / "ui" / "Character.json";
    std::string text = ReadBytes(file);
    const std::string widget = "\"type\": \"SpriteAnimObject\"";
    ASSERT_NE(text.find(widget), std::string::npos);
    text.replace(text.find(widget), widget.size(), "\"type\": \"SpriteAnimObjekt\"");
    std::ofstream(file, std::ios::binary) << text;
    const std::string error = ErrorOf([&] { kw::ContentBuilder::UiTemplates(content.Source()); });
    EXPECT_NE(error.find("Character.json"), std::string::npos) << error;
    EXPECT_NE(error.find("SpriteAnimObjekt"), std::string::npos) << error;
}

}  // namespace
