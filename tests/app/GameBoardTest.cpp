#include <gtest/gtest.h>

#include <string>

#include "app/GameBoard.h"
#include "save/SaveData.h"
#include "support/MasterFixture.h"

namespace {

// A retirement leaves the save at life 0 of -1; every map start turns that into a new run.
TEST(GameBoard, ANewRunGetsTheDefaultLifeAndARunUnderWayKeepsItsOwn) {
    struct Case {
        const char* setting;  // the DefaultPlayerLifeMax row, or none
        int32_t life;
        int32_t lifeMax;
        int32_t expectedLife;
        int32_t expectedLifeMax;
    };
    const Case cases[] = {
        {"DefaultPlayerLifeMax,25\n", 0, -1, 25, 25},  // after a retirement
        {"DefaultPlayerLifeMax,25\n", 3, 20, 3, 20},   // a run under way
        {"DefaultPlayerLifeMax,25\n", 0, 0, 0, 0},     // a cap of 0 is no new-run marker
        {"", 0, -1, 30, 30},                           // no setting: the game's own default
        {"DefaultPlayerLifeMax,many\n", 0, -1, 30, 30},
        {"DefaultPlayerLifeMax,0\n", 0, -1, 30, 30},  // a run needs some life
    };
    for (const Case& c : cases) {
        kwtest::MasterFixture master{{"CommonSettingData", std::string("Key,Param\n") + c.setting}};
        kw::SaveData save;
        save.Param().m_life = c.life;
        save.Param().m_lifeMax = c.lifeMax;
        kw::GameBoard::ApplyNewRun(save.Param(), master.Master());
        EXPECT_EQ(save.Param().m_life, c.expectedLife) << c.setting << c.lifeMax;
        EXPECT_EQ(save.Param().m_lifeMax, c.expectedLifeMax) << c.setting << c.lifeMax;
    }
}

}  // namespace
