/*
 * Runs the content lint over small copies of the content and checks what it says about enemy
 * behaviour cells and the records they depend on. The first test swaps in a whole enemy sheet and
 * compares the complete list of AIType problems. The second adds bosses and a caller that lint
 * without problems, then breaks one reference per case and looks for the matching line. Both first
 * call AddBossContent, which supplies the effects and scenarios that the behaviours name by
 * number.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ContentCopy.h"
#include "content/ContentLint.h"

namespace {

using kwtest::ContentCopy;

// Reads the sheet and writes it back with the rows at its end. The old text must end in a newline,
// or the first new row would run into the last one; the same goes for _rows when another append
// follows.
void Append(ContentCopy& _content, const std::string& _sheet, const std::string& _rows) {
    _content.Write(_sheet, _content.Read(_sheet) + _rows);
}

// What the bosses and the caller name by number: their fall and call effects, the scenarios
// they open, and the effect boss 5 summons with.
void AddBossContent(ContentCopy& _content) {
    // 150 is the effect B07 falls with, 151 the one S01 ends its call with. 165 creates enemies,
    // which B05 needs of its normal effect; enemy 54 names it in that column.
    Append(_content, "ActionEffectData.csv",
           "150,-1,-1,ALL,0,0,1,3003,DAMAGE,ENEMY,0,-1,,\n"
           "151,-1,-1,ALL,0,0,1,3003,CREATE_ENEMY_LIST,GROUND,1,-1,,\n"
           "165,-1,-1,CIRCLE,0,1,2,3003,CREATE_ENEMY,GROUND,1,-1,,\n");
    Append(_content, "ScenarioInfoData.csv",
           "10000,true,true,-1,-1\n30902,false,true,-1,-1\n90902,false,true,-1,-1\n");
    // A scenario counts only with both a script and an info row, so these ids must match the three
    // rows above.
    for (const char* script : {"10000", "30902", "90902"}) {
        _content.Write(std::string("ScenarioData/") + script + ".csv",
                       "Command,Param1,Param2,Param3\nstart\nend\n");
    }
}

std::string Joined(const std::vector<std::string>& _lines) {
    std::string text;
    for (const auto& line : _lines) {
        text += line + "\n";
    }
    return text;
}

// Behaviour cells that name nothing the game knows make the object stand still; each is one
// line naming the cell. Cells with known codes (the stand-still codes E and F included) pass.
TEST(BehaviourLint, UnknownSelectorsAndMovementCodesAreReportedAtTheirCell) {
    ContentCopy content(ContentCopy::Mini{});
    AddBossContent(content);
    // Columns 7 to 15, the same for each enemy; the leading comma closes the AIType cell.
    const std::string rest = ",GROUND+ENEMY,-1,-1,-1,false,-1,0,4001,4101\n";
    // This replaces the sheet, so enemy 1 is at row 2 and enemy N at row N + 1. Enemies 1 to 4 are
    // faulty, 5 to 8 valid. In P_X_C_5 the second field X is the idle move and the third, C, the
    // chase move, so only X is reported; P_R_c_5 shows that the codes are case-sensitive.
    content.Write(
        "EnemyData.csv",
        "Id,SSName,HP,NormalActionEffectId,SpecialActionEffectId,AIType,Attributes,"
        "ItemDropId,GimmickDropId,EvolutionId,IsTransform,MemoryId,IconIndex,NameId,"
        "InfoId\n"
        "1,enemy_mossling,5,-1,-1,P_R_B08_5" +
            rest + "2,enemy_mossling,5,-1,-1,P_R_S02_5" + rest +
            "3,enemy_mossling,5,-1,-1,P_X_C_5" + rest + "4,enemy_mossling,5,-1,-1,P_R_c_5" + rest +
            "5,enemy_mossling,5,-1,-1,P_E_E_99" + rest + "6,enemy_mossling,5,-1,-1,P_F_B07_99" +
            rest + "7,enemy_mossling,5,-1,-1,P_W0_W4_7" + rest +
            "8,enemy_mossling,5,-1,-1,P_R_S01_6" + rest);
    const auto report = kw::ContentLint::Run(content.Source());
    const std::string cell = content.File("EnemyData.csv") + ", row ";
    const std::string unknown =
        " (C, C2, R, W0, W4, S01, B01 to B07, or E or F to stand still); the object would stand "
        "still";
    const std::vector<std::string> expected = {
        cell +
            "2, column 6 (AIType): no behaviour is named \"B08\" (the bosses are B01 to B07, "
            "the caller S01); the object would get the standard behaviour and stand still",
        cell +
            "3, column 6 (AIType): no behaviour is named \"S02\" (the bosses are B01 to B07, "
            "the caller S01); the object would get the standard behaviour and stand still",
        cell +
            "4, column 6 (AIType): unknown movement code \"X\" as the idle move (second "
            "field)" +
            unknown,
        cell +
            "5, column 6 (AIType): unknown movement code \"c\" as the chase move (third "
            "field)" +
            unknown,
    };
    // Problems of other files and columns are dropped. The rest must equal the expected list in
    // order and number, so a complaint about the valid rows 6 to 9 fails the test too.
    std::vector<std::string> found;
    for (const std::string& line : report.problems) {
        if (line.rfind(cell, 0) == 0 && line.find("(AIType)") != std::string::npos) {
            found.push_back(line);
        }
    }
    EXPECT_EQ(found, expected);
}

// Each boss class handles its fall for the one enemy id it was written for, with an effect and
// a scenario of its own; the caller brings the pack of the map it calls on.
TEST(BehaviourLint, BossesAndTheCallerNeedTheirIdsEffectsScenariosAndPacks) {
    const std::string rest = ",GROUND+ENEMY,-1,-1,-1,false,-1,0,4001,4101\n";
    auto addBosses = [&rest](ContentCopy& _content) {
        AddBossContent(_content);
        // The expected messages cite these row numbers, so they hold only while the copied sheet
        // ends at row 2 and the order here stays.
        Append(_content, "EnemyData.csv",
               "52,boss_shadowcat,30,101,-1,P_R_B03" + rest +       // row 3
                   "54,boss_moss_queen,30,165,-1,P_R_B05" + rest +  // row 4
                   "56,boss_ash_wyrm,30,101,-1,P_R_B07" + rest +    // row 5
                   "9,enemy_howler,5,101,-1,P_R_S01_5" + rest);     // row 6
        // The caller's pack on map 2 (the wood) is drop row 2.
        Append(_content, "EnemyDropData.csv", "2,1,1,100,1,10,,\n");
        // Value3 is the board row: 11 is the last one enemy 56 may stand in, and a case below
        // moves it to 12.
        Append(_content, "MapOptionData/Wood_Option.csv",
               "0,ENEMY_BASIC,9,12,12\n"     // row 12
               "0,ENEMY_BASIC,56,15,11\n");  // row 13
    };
    {
        // The unbroken additions must pass first, so that a problem in a case below can be put
        // down to its one edit.
        ContentCopy content(ContentCopy::Mini{});
        addBosses(content);
        const auto report = kw::ContentLint::Run(content.Source());
        EXPECT_TRUE(report.Ok()) << Joined(report.problems);
    }
    struct Case {
        const char* file;
        const char* from;
        const char* to;
        // May differ from the edited file, since a broken reference is reported where it is used:
        // renumbering effect 150 in ActionEffectData.csv shows up at the B07 enemy in
        // EnemyData.csv, row 5.
        const char* reportedIn;
        const char* expected;  // after "<reportedIn>, "
    };
    const Case cases[] = {
        {"EnemyData.csv", "52,boss_shadowcat,", "57,boss_shadowcat,", "EnemyData.csv",
         "row 3, column 1 (Id): enemy 57 uses B03, which handles its fall only for enemy 52: it "
         "would be removed without its finishing effect and scenario"},
        {"EnemyData.csv", "54,boss_moss_queen,30,165,", "54,boss_moss_queen,30,101,",
         "EnemyData.csv",
         "row 4, column 4 (NormalActionEffectId): B05 summons with its normal effect, but "
         "effect 101 creates no enemies (CREATE_ENEMY or CREATE_ENEMY_LIST)"},
        {"ScenarioInfoData.csv", "30902,false", "30912,false", "EnemyData.csv",
         "row 3, column 6 (AIType): B03 opens at its fall scenario 30902, which has no script "
         "with a ScenarioInfoData row"},
        {"ActionEffectData.csv", "150,-1,", "159,-1,", "EnemyData.csv",
         "row 5, column 6 (AIType): B07 falls with action effect 150, which is not in "
         "ActionEffectData"},
        {"ActionEffectData.csv", "151,-1,", "159,-1,", "EnemyData.csv",
         "row 6, column 6 (AIType): S01 ends its call with action effect 151, which is not in "
         "ActionEffectData"},
        {"EnemyDropData.csv", "2,1,1,100,", "20,1,1,100,", "MapOptionData/Wood_Option.csv",
         "row 12, column 3 (Value1): enemy 9 calls the enemies of EnemyDropData row 2 (the id of "
         "the map it calls on), which does not exist"},
        {"MapOptionData/Wood_Option.csv", "0,ENEMY_BASIC,56,15,11", "0,ENEMY_BASIC,56,15,12",
         "MapOptionData/Wood_Option.csv",
         "row 13, column 5 (Value3): enemy 56 closes rows 0 to 11 and must stand in them, found "
         "row 12"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.expected);
        ContentCopy content(ContentCopy::Mini{});
        addBosses(content);
        content.Replace(testCase.file, testCase.from, testCase.to);
        const auto report = kw::ContentLint::Run(content.Source());
        const std::string expected = content.File(testCase.reportedIn) + ", " + testCase.expected;
        // The full line must be present, but further problems caused by the same edit do not fail
        // the case.
        EXPECT_NE(std::find(report.problems.begin(), report.problems.end(), expected),
                  report.problems.end())
            << "expected: " << expected << "\nfound:\n"
            << Joined(report.problems);
    }
}

}  // namespace
