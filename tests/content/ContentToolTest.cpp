/*
 * Exercises the content pipeline: building packages, listing their entries, linting sheets and
 * running the command-line tool. Most tests follow one path: make a ContentCopy, real or Mini,
 * break something in it, run a step and compare the message or report. ErrorOf turns a thrown
 * ContentError into text, while lint problems that do not throw come back in the report's list.
 * Tests that expect a refusal from the build also check that the package in question was not
 * written. Each table of cases makes a new copy per case, so one breakage cannot leak into the
 * next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include "ContentCopy.h"
#include "content/ContentBuilder.h"
#include "content/ContentError.h"
#include "content/ContentLint.h"
#include "content/ContentSource.h"
#include "content/PackageList.h"
#include "data/MasterData.h"
#include "engine/files/Csv.h"
#include "engine/files/Package.h"
#include "support/Command.h"

namespace {

// The sound package is slow to synthesise and has tests of its own.
constexpr unsigned kMasterAndBundle = kw::ContentBuilder::MASTER | kw::ContentBuilder::BUNDLE;

namespace fs = std::filesystem;
using kwtest::ContentCopy;

// Reads in binary, so bytes arrive without line-end conversion. A file that cannot be opened gives
// an empty string, not an error, so callers must check for that where it matters.
std::string ReadBytes(const fs::path& _path) {
    std::ifstream in(_path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The message of the ContentError that _run throws, or "" when it throws none.
std::string ErrorOf(const std::function<void()>& _run) {
    // Only ContentError is turned into text. Another exception type passes through and fails the
    // test by itself.
    try {
        _run();
    } catch (const kw::ContentError& error) {
        return error.what();
    }
    return "";
}

// Ends every line with a newline, the last one too, so a search for a problem followed by "\n"
// also proves that the problem ends there.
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
    // Without this check two missing packages would both read as empty and compare equal.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, ReadBytes(content.Scratch("b") / "masterdata"));

    // Every entry in the store's read order: each name list is followed by its folder's sheets.
    const kw::ContentSource source = kw::ContentSource::Read(content.Source());
    std::vector<std::string> expected;
    for (const kw::MasterData::ReadStep& step : kw::MasterData::ReadOrder()) {
        // A step without a folder is a single table and gives one entry. A step with a folder
        // gives its name list first and then one entry per sheet, such as
        // master/MapWalkData/<name>.csv, in the order the source holds them.
        if (step.folder.empty()) {
            expected.push_back("master/" + std::string(step.entry) + ".csv");
            continue;
        }
        expected.push_back("master/" + std::string(step.entry) + ".csv");
        for (const auto& sheet : source.FolderOf(step.folder).sheets) {
            expected.push_back("master/" + std::string(step.folder) + "/" + sheet.name + ".csv");
        }
    }
    EXPECT_EQ(kw::PackageList((content.Scratch("a") / "masterdata").string()), expected);

    // The name lists come from the folders: sorted file names without extension.
    auto opened = engine::Package::OpenFile((content.Scratch("a") / "masterdata").string());
    ASSERT_TRUE(opened.package) << opened.error;
    // The entry is looked up by its bare name, without master/ or .csv. That is why names must be
    // unique across the whole package, folders included.
    const auto list = opened.package->ReadNow("MapWalkDataNames", engine::PackageEntryType::TABLE);
    ASSERT_TRUE(list.entry);
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(content.Source() / "master" / "MapWalkData")) {
        files.push_back(entry.path().stem().string());
    }
    // A directory iterator promises no order, so the names must be sorted before they can be
    // compared with the list in the package.
    std::sort(files.begin(), files.end());
    std::string names = "Name\n";
    for (const auto& file : files) {
        names += file + "\n";
    }
    EXPECT_EQ(std::string(list.entry->Bytes()), names);
}

TEST(ContentBuild, SheetsKeepTheirLinesSoPackageErrorsNameTheSourceLine) {
    ContentCopy content(ContentCopy::Mini{});
    // CRLF line ends, a blank line, a comment and a byte-order mark must not shift any row.
    const std::string text = "# forms\n" + content.Read("PlayerData.csv");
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
    // Takes away the grid, the map backgrounds and the interface templates, which leaves nothing
    // to bundle. The build must then succeed without writing an empty bundledata.
    fs::remove(content.Source() / "board" / "PriorityGrid.csv");
    fs::remove(content.Source() / "board" / "MapBgData.json");
    fs::remove_all(content.Source() / "ui");
    kw::ContentBuilder::Build(content.Source(), content.Scratch("out"), kMasterAndBundle);
    EXPECT_FALSE(fs::exists(content.Scratch("out") / "bundledata"));

    // Does nothing when the folder is still there; a file stream would not create it.
    fs::create_directories(content.Source() / "board");
    std::ofstream(content.Source() / "board" / "PriorityGrid.csv") << "x0,x1\n0,0\n1,2\n";
    const auto summary =
        kw::ContentBuilder::Build(content.Source(), content.Scratch("out"), kMasterAndBundle);
    // The grid is the only bundle content put back, so one entry is both the count in the summary
    // and the whole list in the package.
    EXPECT_EQ(summary.bundleEntries, 1u);
    EXPECT_EQ(kw::PackageList((content.Scratch("out") / "bundledata").string()),
              std::vector<std::string>{"board/PriorityGrid.csv"});
}

TEST(ContentBuild, AMapBackgroundOfAMissingTemplateStopsTheBuild) {
    ContentCopy content;
    fs::remove(content.Source() / "ui" / "MapBgWoodsMist.json");
    const std::string error = ErrorOf([&] {
        kw::ContentBuilder::Build(content.Source(), content.Scratch("out"), kMasterAndBundle);
    });
    const std::string file = (content.Source() / "board" / "MapBgData.json").string();
    // Searching with rfind from position 0 can match only at the start, so this is a "starts with"
    // test. The message names MapBgData.json, which refers to the template, and not the template
    // file that is gone.
    EXPECT_EQ(error.rfind(file + ": no template \"MapBgWoodsMist\"", 0), 0u) << error;
    EXPECT_FALSE(fs::exists(content.Scratch("out") / "bundledata"));
}

// Content the package cannot hold: each fails the build with one message naming the file.
TEST(ContentBuild, BadFilesFailWithOneMessageNamingTheFile) {
    struct Case {
        const char* what;
        // The breakage and the expected text are functions because both need the path of a copy
        // that exists only once the case runs.
        std::function<void(ContentCopy&)> breakIt;
        std::function<std::string(const ContentCopy&)> expected;
    };
    const std::vector<Case> cases = {
        {"two entries of one name",
         [](ContentCopy& _c) { _c.Write("MapWalkData/MapData.csv", "x\n0\n"); },
         [](const ContentCopy& _c) {
             // The entry name is the file name without folder or extension, so
             // MapWalkData/MapData.csv and MapData.csv both become "MapData". The message gives
             // both files, the folder sheet as the offender and the table as the first user.
             return _c.File("MapWalkData/MapData.csv") +
                    ": entry name \"MapData\" is already used by " + _c.File("MapData.csv") +
                    " (entry names must be unique in the package)";
         }},
        {"a quote inside a cell",
         [](ContentCopy& _c) { _c.Replace("ItemData.csv", "10,ITEM", "10,IT\"EM"); },
         [](const ContentCopy& _c) {
             return _c.File("ItemData.csv") +
                    " line 3: a quote inside an unquoted cell (quote the whole cell)";
         }},
        {"a table without its sheet",
         [](ContentCopy& _c) { fs::remove(_c.Source() / "master" / "PlayerData.csv"); },
         [](const ContentCopy& _c) {
             // The path in the message is where the sheet should have been, since there is no file
             // left to name.
             return _c.File("PlayerData.csv") + ": missing (the game reads the table PlayerData)";
         }},
        {"a sheet no table reads", [](ContentCopy& _c) { _c.Write("EnemyDrops.csv", "Id\n1\n"); },
         [](const ContentCopy& _c) { return _c.File("EnemyDrops.csv") + ": not a master table"; }},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        ContentCopy content(ContentCopy::Mini{});
        testCase.breakIt(content);
        const std::string error = ErrorOf([&] {
            kw::ContentBuilder::Build(content.Source(), content.Scratch("out"), kMasterAndBundle);
        });
        // Only the start is compared, so a message may go on after the expected text. An empty
        // error, meaning the build went through, is shorter and does not match.
        EXPECT_EQ(error.substr(0, testCase.expected(content).size()), testCase.expected(content));
        EXPECT_FALSE(fs::exists(content.Scratch("out") / "masterdata"));
    }
}

TEST(ContentList, DamagedPackageFailsWithTheFileNamed) {
    ContentCopy content;
    kw::ContentBuilder::Build(content.Source(), content.Scratch("out"), kMasterAndBundle);
    const fs::path package = content.Scratch("out") / "masterdata";
    // Must be read before the next statement, because opening the package with trunc empties it.
    const std::string bytes = ReadBytes(package);
    std::ofstream(package, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() / 2);
    const std::string error = ErrorOf([&] { kw::PackageList(package.string()); });
    EXPECT_EQ(error.rfind(package.string() + ": ", 0), 0u) << error;

    // Adding "x" to the package path names a file that was never written, which separates a
    // failure to open from damaged contents.
    const std::string missing = ErrorOf([&] { kw::PackageList(package.string() + "x"); });
    EXPECT_EQ(missing.rfind(package.string() + "x: cannot open file", 0), 0u) << missing;

    // A folder opens for reading on POSIX: it must still be named with the reason.
    const std::string folder = ErrorOf([&] { kw::PackageList(content.Scratch("out").string()); });
    // Build has created this folder, so the failure comes from its being a folder and not from a
    // missing path. The whole message is compared, including the system's reason.
    EXPECT_EQ(folder, content.Scratch("out").string() + ": cannot open file (Is a directory)")
        << folder;
}

// Content that lint refuses, whether by a table's own rule or by a check of lint's, is refused
// by the build too, at the same cell and before anything is written: before, the build wrote
// the packages and the game refused them at start-up (a priority grid not starting at 0,0) or
// played a character with life below zero.
TEST(ContentTool, BuildRefusesWhatLintRefusesAndWritesNothing) {
    const struct {
        const char* what;
        std::function<void(ContentCopy&)> breakIt;
        std::function<std::string(const ContentCopy&)> problem;
        bool tableRule;  // a table refuses the sheet: one message, no lint summary
    } cases[] = {
        {"a negative HP",
         [](ContentCopy& _c) {
             // The table itself rejects this value while the sheet is being read, so lint stops on
             // it and never gets as far as a report.
             _c.Replace("EnemyData.csv", "1,enemy_mossling,5,", "1,enemy_mossling,-5,");
         },
         [](const ContentCopy& _c) {
             return _c.File("EnemyData.csv") +
                    " row 2, column 3 (HP): expected 0 or more, found \"-5\"";
         },
         true},
        {"a priority grid whose first entry is not 0,0",
         [](ContentCopy& _c) {
             // The stream below does not create folders, so board has to exist first or the grid
             // would silently not be written.
             fs::create_directories(_c.Source() / "board");
             // The zero offset is present, but second. Row 1 is the header, so the entry "1,0" at
             // row 2 is the one reported.
             std::ofstream(_c.Source() / "board" / "PriorityGrid.csv") << "x,y\n1,0\n0,0\n";
         },
         [](const ContentCopy& _c) {
             // Spelled out because File() puts master/ in front of the name, and the grid lies in
             // board/.
             return (_c.Source() / "board" / "PriorityGrid.csv").string() +
                    " row 2, column 1 (x): expected the zero offset 0,0 as the first entry, found "
                    "\"1,0\"";
         },
         false},
        {"a reference to a missing effect",
         [](ContentCopy& _c) {
             _c.Replace("EnemyData.csv", "1,enemy_mossling,5,101,", "1,enemy_mossling,5,999,");
         },
         [](const ContentCopy& _c) {
             return _c.File("EnemyData.csv") +
                    ", row 2, column 4 (NormalActionEffectId): id 999 is not in ActionEffectData";
         },
         false},
    };
    const auto tool = [](const std::string& _arguments) {
        // Both output streams are merged, so the text compared below holds errors as well as
        // normal output.
        return kwtest::RunCommand(std::string(KW_CONTENT_TOOL) + " " + _arguments + " 2>&1");
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ContentCopy content(ContentCopy::Mini{});
        c.breakIt(content);
        const std::string problem = c.problem(content);
        // Quoted because the path goes through a shell, which would split or expand special
        // characters in the temporary folder's name.
        const std::string source = kwtest::ShellQuoted(content.Source().string());

        const kwtest::CommandOutput lint = tool("lint --source " + source);
        EXPECT_EQ(lint.status, 1);
        // A sheet refused by its table reaches the user as an error of the program, with the
        // program's name in front. A problem from the report is printed as a bare line.
        const std::string lintLine = c.tableRule ? "kindlewood-content: " + problem : problem;
        // Including the newline pins the whole first line; whatever lint prints after it is left
        // open.
        EXPECT_EQ(lint.text.rfind(lintLine + "\n", 0), 0u) << lint.text;

        const fs::path out = content.Scratch("out");
        const kwtest::CommandOutput build =
            tool("build --only master,bundle --storage-out '' --source " + source + " --out " +
                 kwtest::ShellQuoted(out.string()));
        EXPECT_EQ(build.status, 1);
        // The build puts the program's name in front of both kinds. Problems found by lint's own
        // checks are followed by a count, which is 1 because each case breaks one thing. The
        // complete output is compared, so a further line would fail the case.
        const std::string buildText =
            "kindlewood-content: " + problem +
            (c.tableRule ? "\n" : "\n1 problem (as lint finds them): no package was written\n");
        EXPECT_EQ(build.text, buildText);
        // The output folder itself must not exist, which is stricter than looking for a package in
        // it: the build has to refuse before it creates anything.
        EXPECT_FALSE(fs::exists(out)) << "the build wrote " << out.string();
    }
}

TEST(ContentLint, RealContentIsClean) {
    ContentCopy content;
    const auto report = kw::ContentLint::Run(content.Source());
    EXPECT_TRUE(report.Ok()) << Joined(report.problems);
    // The number comes from the list of tables, so adding a table does not mean editing this test.
    const std::string tables = std::to_string(kw::ContentSource::TableNames().size()) + " tables";
    EXPECT_NE(report.counts.find(tables), std::string::npos) << report.counts;

    // The small content the other cases break starts out clean too.
    const auto mini = kw::ContentLint::Run(ContentCopy(ContentCopy::Mini{}).Source());
    // Cases that compare the full report depend on this: a problem already in the small content
    // would appear next to the one they cause and fail them all.
    EXPECT_TRUE(mini.Ok()) << Joined(mini.problems);
}

// References the game would miss at run time: each is one line naming file, row and column.
TEST(ContentLint, BrokenReferencesAreReportedAtTheirCell) {
    // One edit, given as the text to find and its replacement, must cause exactly one problem. The
    // text to find needs enough of the row around the cell to make its first match the intended
    // one.
    struct Case {
        const char* file;
        const char* from;
        const char* to;
        const char* expected;  // after "<file>, "
    };
    // Values just past a limit show where it lies: tile 64 when the last is 63, and cell (9, 32)
    // on a board that ends at 31. Other cases join two sheets: asking for start 2 of map 2 fails
    // because Wood_Option has one PLAYER_BASIC row. In a '|' list only the wrong part is named, so
    // "1|9" reports id 9. Where a row is inserted, the new row is reported: a second BaseMapId
    // after row 4 is found at row 5.
    const Case cases[] = {
        {"EnemyData.csv", "1,enemy_mossling,5,101,", "1,enemy_mossling,5,999,",
         "row 2, column 4 (NormalActionEffectId): id 999 is not in ActionEffectData"},
        {"EnemyData.csv", "GROUND+ENEMY,1,", "GROUND+ENEMY,7,",
         "row 2, column 8 (ItemDropId): id 7 is not in ItemDropData"},
        {"ActionEffectData.csv", "STATUS_GET,PLAYER,1,", "STATUS_GET,PLAYER,1|9,",
         "row 3, column 11 (Value1Param): id 9 is not in StatusData"},
        {"ActionEffectData.csv", "DAMAGE,ENEMY,1|2", "DAMAGE,ENEMY,1|x",
         "row 2, column 11 (Value1Param): amount \"x\" is not a decimal integer (alternatives "
         "are separated by '|')"},
        {"ActionEffectData.csv", "CREATE_ITEM_LIST,GROUND,1,", "CREATE_ITEM_LIST,GROUND,4,",
         "row 4, column 11 (Value1Param): id 4 is not in ItemDropData"},
        {"ItemDropData.csv", "1,1,2,100,10,30,11,20", "1,1,2,100,10,30,99,20",
         "row 2, column 7 (ItemId2): id 99 is not in ItemData"},
        {"ItemDropData.csv", "1,1,2,100,", "1,3,2,100,",
         "row 2, column 3 (MaxCount): most draws 2 is below least draws 3"},
        {"ItemData.csv", "10,ITEM,1,", "10,ITEM,44,",
         "row 3, column 3 (LevelDataId): id 44 is not in ItemLevelData"},
        {"ItemData.csv", "5011,5111,false", "5011,5111,true",
         "row 4, column 10 (EnableSoundRoom): only a SPECIAL item can open the sound room (the "
         "title screen looks among special items)"},
        {"ItemLevelData.csv", "1,1,0,1,102,", "1,1,0,1,29,",
         "row 2, column 5 (EatActionEffectId1): id 29 is not in ActionEffectData"},
        {"ItemLevelData.csv", "2,10,1,", "2,0,1,",
         "row 2, column 7 (Param2): level params must rise from group to group"},
        {"StatusData.csv", "50,false,POISON,1,5,102", "50,false,POISON,1,5,302",
         "row 3, column 6 (Param): id 302 is not in ActionEffectData"},
        {"MapRandomData.csv", "2,Wood_Walk", "2,Wood9_Walk",
         "row 3, column 2 (WalkName1): walk grid \"Wood9_Walk\" is not in MapWalkData"},
        {"MapWalkData/Wood_Walk.csv",
         "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1",
         "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,64",
         "row 2, column 32 (x31): tile number 64 is outside the tile sets (0 to 63)"},
        {"MapOptionData/Wood_Option.csv", "0,ENEMY_RANDOM,1,-1,-1", "0,ENEMY_RANDOM,9,-1,-1",
         "row 5, column 3 (Value1): id 9 is not in EnemyDropData"},
        {"MapOptionData/Wood_Option.csv", "0,ITEM_BASIC,10,7,7", "0,ITEM_BASIC,10,7",
         "row 8, column 2 (Type): ITEM_BASIC needs 3 values, found 2"},
        {"MapOptionData/Wood_Option.csv", "0,GIMMICK_BASIC,20,9,9", "0,GIMMICK_BASIC,20,9,32",
         "row 6, column 4 (Value2): cell (9, 32) is off the board (0 to 31, or -1, -1)"},
        {"MapOptionData/Camp_Option.csv", "0,MAP_CONNECT,2,1,", "0,MAP_CONNECT,2,2,",
         "row 5, column 3 (Value1): map 2 has no start 2 (its option sheet Wood_Option has 1 "
         "PLAYER_BASIC rows)"},
        {"MinorData.csv", "10,minor_bigtree,2", "10,minor_bigtree,70",
         "row 3, column 3 (CommonParam): map 70 is not in MapData"},
        {"StatusData.csv", "1,true,DEFENSE,1,10,2,0,6001", "1,true,DEFENSE,1,10,2,0,6999",
         "row 2, column 8 (NameId): id 6999 is not in LocalizeData"},
        {"LocalizeData.csv", "2001,野営地,Camp,营地", "2001,野営地,Camp,",
         "row 3, column 4 (Chinese): the Chinese text is empty"},
        {"GimmickData.csv", "GROUND,20|-1", "GROUND,32|-1",
         "row 3, column 8 (EvolutionIds): id 32 is not in GimmickData"},
        {"CommonSettingData.csv", "BaseMapStartId,1", "BaseMapStartId,3",
         "row 4, column 2 (Param): map 1 has no start 3 (its option sheet Camp_Option has 1 "
         "PLAYER_BASIC rows)"},
        {"CommonSettingData.csv", "GachaAmberCost,10\n", "GachaAmberCost,10\nGachaAmberCosts,10\n",
         "row 13, column 1 (Key): unknown setting \"GachaAmberCosts\" (keys match exactly)"},
        {"CommonSettingData.csv", "BaseMapId,1\n", "BaseMapId,1\nBaseMapId,2\n",
         "row 5, column 1 (Key): setting BaseMapId repeats row 4 (the game reads the first)"},
        {"CommonSettingData.csv", "EndingScenarioId,10001", "EndingScenarioId,10003",
         "row 13, column 2 (Param): scenario 10003 has no script ScenarioData/10003.csv"},
        {"ScenarioData/10001.csv", "message,1,#ffffff,7001", "message,1,#ffffff,7029",
         "row 3, column 4 (Param3): id 7029 is not in LocalizeData"},
        {"ScenarioData/10001.csv", "wait,time,1.5", "wait,tiem,1.5",
         "row 4, column 2 (Param1): wait takes \"time\" and seconds, or \"command\" (the script "
         "would never continue)"},
        {"ScenarioData/10001.csv", "bgm,play,2", "bmg,play,2",
         "row 5, column 1 (Command): unknown command \"bmg\" (start, end, message, wait, ss, "
         "core, camera, tutorial, bgm, se; the player would read it as start)"},
        {"ScenarioInfoData.csv", "-1,10001", "-1,10009",
         "row 3, column 5 (ConditionTitleScenarioName): scenario \"10009\" has no "
         "ScenarioInfoData row"},
        {"EnemyData.csv", "P_R_C2_6", "P_R_C2",
         "row 2, column 6 (AIType): the standard behaviour reads a notice distance as its fourth "
         "field, found \"P_R_C2\""},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.expected);
        ContentCopy content(ContentCopy::Mini{});
        content.Replace(testCase.file, testCase.from, testCase.to);
        const auto report = kw::ContentLint::Run(content.Source());
        // Comparing the whole list proves that the edit has no side effects: a second problem
        // fails the case just as a missing one does. A new lint rule that also fires on one of
        // these edits will show up here.
        EXPECT_EQ(report.problems,
                  std::vector<std::string>{content.File(testCase.file) + ", " + testCase.expected});
    }
}

TEST(ContentLint, SheetLevelProblemsNameTheFile) {
    ContentCopy content(ContentCopy::Mini{});
    // Replaces the entire sheet with a single row of flag 5, so the flag 0 table has no rows left.
    content.Write("MapOptionData/Wood_Option.csv",
                  "Flag,Type,Value1,Value2,Value3\n5,PLAYER_BASIC,1,15,20\n");
    // The one file causes two problems: its name has three digits where five are required, and no
    // ScenarioInfoData row refers to it.
    content.Write("ScenarioData/777.csv", "Command\nstart\nend\n");
    // A column in the wrong place: the header says what the author meant, the game reads HP.
    content.Replace("EnemyData.csv", "Id,SSName,HP,", "Id,HP,SSName,");
    // Only the two headings were swapped and the data cells stayed where they were. The game reads
    // by position, so lint reports both columns: 2 is headed HP where SSName is read, and 3 the
    // other way round.
    const auto report = kw::ContentLint::Run(content.Source());
    const std::string text = Joined(report.problems);
    for (const std::string& expected : {
             content.File("MapOptionData/Wood_Option.csv") +
                 ": no rows of flag 0 (the table every map falls back to)\n",
             content.File("ScenarioData/777.csv") +
                 ": a script is named by its scenario id in five digits (00042.csv), found "
                 "\"777\"\n",
             content.File("ScenarioData/777.csv") +
                 ": no ScenarioInfoData row names this script (the player reads it when the "
                 "script opens)\n",
             content.File("EnemyData.csv") +
                 ": column 2 is headed \"HP\", but the game reads SSName there\n",
             content.File("EnemyData.csv") +
                 ": column 3 is headed \"SSName\", but the game reads HP there\n",
         }) {
        // Each text is searched for on its own, because several breakages share this copy and
        // neither the order nor further problems matter here.
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "in:\n" << text;
    }
}

}  // namespace

namespace {

TEST(ContentBuild, BundleCarriesTheInterfaceTemplatesAndRefusesOneTheGameCannotBuild) {
    ContentCopy content;
    // Gets the templates straight from the builder, without writing a package. The first part of
    // each entry is the path it has in the bundle, such as ui/Player.json.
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
    // Guards the replacement below: with the text absent, find would return npos and replace would
    // throw instead of giving a clear failure.
    ASSERT_NE(text.find(widget), std::string::npos);
    // One changed letter keeps the JSON well formed, so the refusal has to come from the unknown
    // widget type and not from the parser.
    text.replace(text.find(widget), widget.size(), "\"type\": \"SpriteAnimObjekt\"");
    std::ofstream(file, std::ios::binary) << text;
    // The template is checked as it is collected, so the error appears without a full build. The
    // checks below want the file and the unknown type in it and leave the rest of the wording
    // free.
    const std::string error = ErrorOf([&] { kw::ContentBuilder::UiTemplates(content.Source()); });
    EXPECT_NE(error.find("Character.json"), std::string::npos) << error;
    EXPECT_NE(error.find("SpriteAnimObjekt"), std::string::npos) << error;
}

}  // namespace
