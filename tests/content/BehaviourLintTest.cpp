#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ContentCopy.h"
#include "content/ContentLint.h"

namespace {

using kwtest::ContentCopy;

// Behaviour cells that name nothing the game knows make the object stand still; each is one
// line naming the cell. Cells with known codes (the stand-still codes E and F included) pass.
TEST(BehaviourLint, UnknownSelectorsAndMovementCodesAreReportedAtTheirCell) {
    ContentCopy content;
    const std::string rest = ",GROUND+ENEMY,-1,-1,-1,false,-1,0,4001,4101\n";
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
    std::vector<std::string> found;
    for (const std::string& line : report.problems) {
        if (line.rfind(cell, 0) == 0 && line.find("(AIType)") != std::string::npos) {
            found.push_back(line);
        }
    }
    EXPECT_EQ(found, expected);
}

}  // namespace
