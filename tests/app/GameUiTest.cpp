/*
 * Feeds plain values to the static rules behind the item bar, the move pad, the wipe and the level
 * gauge, and compares what comes back, so no screen, scene or save is built. State that a running
 * game would keep between calls, such as the current selection or the time a direction was held,
 * is carried by the test itself from one call to the next. The gauge cases build their level table
 * from a CSV row through the same loader class that holds the item levels.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/ItemLevelData.h"
#include "engine/files/Csv.h"
#include "game/ActionItemIcon.h"
#include "game/Game.h"
#include "game/GameUi.h"

namespace kw {
namespace {

using SpeedType = GameUi::SpeedType;
using Step = ActionItemIcon::GaugeStep;

TEST(GameSelectionTest, TapsFollowTheSelectableCount) {
    struct Case {
        const char* what;
        int32_t max;
        std::vector<int32_t> taps;
        std::vector<int32_t> selected;
    };
    const std::vector<Case> cases = {
        {"one: a new tap replaces the choice", 1, {1, 3}, {3}},
        {"one: a second tap on the choice clears it", 1, {1, 3, 3}, {}},
        {"three: taps add in order up to the limit", 3, {0, 1, 2, 3}, {0, 1, 2}},
        {"three: a tap on a chosen one removes only it", 3, {0, 1, 2, 1}, {0, 2}},
        {"three: after a removal there is room again", 3, {0, 1, 2, 1, 4}, {0, 2, 4}},
        {"two: the third is ignored", 2, {4, 0, 2}, {4, 0}},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> selection;
        for (const int32_t tap : c.taps) {
            // Each result is the input of the next tap, so order matters: with a limit of 3, taps
            // 0, 1, 2, 1, 4 give 0,1,2, then 0,2, then 0,2,4.
            selection = Game::SelectIndexes(selection, tap, c.max);
        }
        EXPECT_EQ(selection, c.selected) << c.what;
    }
}

TEST(GameUiRulesTest, BadgesNumberTheSelectionInOrderOrShowNoNumberForOne) {
    // The result is indexed by slot, not by choice: slot 3 was chosen first and reads 1, slot 0
    // reads 2, slot 1 reads 3, and -1 marks a slot not chosen.
    EXPECT_EQ(GameUi::BadgeNumbers({3, 0, 1}, 5, 3), (std::vector<int32_t>{2, 3, -1, 1, -1}));
    EXPECT_EQ(GameUi::BadgeNumbers({2}, 5, 1), (std::vector<int32_t>{-1, -1, 0, -1, -1}));
    EXPECT_EQ(GameUi::BadgeNumbers({}, 5, 2), (std::vector<int32_t>(5, -1)));
    // A slot outside the bar is not drawn.
    EXPECT_EQ(GameUi::BadgeNumbers({7}, 3, 2), (std::vector<int32_t>(3, -1)));
}

TEST(GameUiRulesTest, HoldingADirectionAtLowTurnsHighAfterFourTenths) {
    const float half = 90.0f;
    const float frame = 1.0f / 30.0f;
    float held = 0.0f;
    std::vector<SpeedType> speeds;
    for (int i = 0; i < 14; ++i) {
        // The held time goes in by reference and grows with each call, so one variable must serve
        // the whole press. A drag of exactly the half size already counts as walking.
        speeds.push_back(GameUi::MoveSpeed({0.0f, half}, half, SpeedType::LOW, held, frame));
    }
    // 0.4 s are reached at the twelfth frame of 1/30 s.
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(speeds[static_cast<std::size_t>(i)], SpeedType::LOW) << "frame " << i;
    }
    EXPECT_EQ(speeds[11], SpeedType::HIGH);
    EXPECT_EQ(speeds[13], SpeedType::HIGH);

    // A drag shorter than the half size only turns, whatever the mode, and does not count.
    float shortHeld = 0.0f;
    // The drag is about 78 units long against a half size of 90. Its frame of a whole second would
    // pass the 0.4 s mark if it were counted.
    EXPECT_EQ(GameUi::MoveSpeed({50.0f, 60.0f}, half, SpeedType::LOW, shortHeld, 1.0f),
              SpeedType::STOP);
    EXPECT_EQ(shortHeld, 0.0f);
    // In the turn mode every press reports STOP, however long it is held.
    float turnHeld = 0.0f;
    EXPECT_EQ(GameUi::MoveSpeed({-half, -half}, half, SpeedType::STOP, turnHeld, 1.0f),
              SpeedType::STOP);
}

TEST(GameUiRulesTest, WipeStatesByType) {
    EXPECT_STREQ(GameUi::RowImageStateName(GameUi::RowImageAnimationType::FIXED_IN), "FixedIn");
    EXPECT_STREQ(GameUi::RowImageStateName(GameUi::RowImageAnimationType::DIALOG_OUT), "DialogOut");
    EXPECT_STREQ(GameUi::RowImageStateName(static_cast<GameUi::RowImageAnimationType>(9)), "");
}

// Builds the table of one item from a row with four columns per level. It returns a copy because
// the loaded data dies with this function, and uses EXPECT because ASSERT cannot be used in a
// function that returns a value.
ItemLevelData::Table LevelTable(const std::string& _row) {
    const engine::CsvResult csv = engine::Csv::Parse(
        "Id,Level1,Param1,NecessaryMagic1,EatActionEffectId1,Level2,Param2,NecessaryMagic2,"
        "EatActionEffectId2,Level3,Param3,NecessaryMagic3,EatActionEffectId3\n" +
            _row,
        "ItemLevelData");
    EXPECT_TRUE(csv.ok) << csv.error;
    ItemLevelData data;
    data.Load(csv.sheet);
    return data.Tables().at(0);
}

// Progress is the share of the way between two thresholds: 15 lies between 10 and 30, so level
// index 1 stands at 5/20 = 0.25. Going from 5 to 15 first fills level 0 from 0.5 to 1, then starts
// level 1 from 0. The top level has no next threshold and is always full.
TEST(ActionItemIconTest, TheLevelGaugeRunsThroughEveryLevelGained) {
    // Levels at 0, 10 and 30.
    const ItemLevelData::Table table = LevelTable("2,1,0,1,-1,2,10,1,-1,3,30,0,-1");
    struct Case {
        const char* what;
        std::optional<int32_t> before;
        int32_t after;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"another item: the gauge jumps", std::nullopt, 15, {{1, 0.25f, 0.25f, true}}},
        {"same parameter: nothing moves", 15, 15, {}},
        {"within a level", 2, 5, {{0, 0.2f, 0.5f, false}}},
        {"one level up", 5, 15, {{0, 0.5f, 1.0f, false}, {1, 0.0f, 0.25f, false}}},
        {"two levels up at once ends full at the top",
         5,
         40,
         {{0, 0.5f, 1.0f, false}, {1, 0.0f, 1.0f, false}, {2, 1.0f, 1.0f, true}}},
        {"at the top a change keeps it full", 30, 35, {{2, 1.0f, 1.0f, false}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ActionItemIcon::PlanGauge(table, c.before, c.after), c.steps) << c.what;
    }
    // A single-level item is always full.
    const ItemLevelData::Table single = LevelTable("1,1,0,0,-1,,,,,,,,");
    EXPECT_EQ(ActionItemIcon::PointOf(single, 7).progress, 1.0f);
    EXPECT_EQ(ActionItemIcon::PointOf(single, 7).levelIndex, 0);
}

}  // namespace
}  // namespace kw
