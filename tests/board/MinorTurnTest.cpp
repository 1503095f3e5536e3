#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "actors/minor/MinorManager.h"
#include "board/GameCore.h"
#include "board/RealBoardKit.h"
#include "spriteanim/SpriteAnimObject.h"
#include "support/SpriteAnimFixture.h"

namespace kw {
namespace {

using SpeedType = GameCommonFunc::MoveParam::SpeedType;

const std::string kMinors =
    "Id,SSName,CommonParam\n"
    "1,minor,40\n"
    "10,minor,300\n"
    "11,minor,25\n"
    "30,minor,0\n"
    "40,minor,0\n"
    "130,minor,77\n"
    "300,minor,88\n";

// The turn engine with the real minor manager at its index, on a map whose option rows the
// test writes; the player stands on (5, 5) facing down.
class MinorBoard : public kwtest::RealBoard {
public:
    explicit MinorBoard(const std::string& _rows,
                        const std::vector<int32_t>& _scenarioMemories = {})
        : RealBoard({ObjectType::MINOR}, _rows, {{"MinorData", kMinors}},
                    {.m_sprites = {{"minor", kwtest::SpriteAnimFixture::Character(20, 6)}},
                     .m_setupFrames = 120}) {
        m_game.m_player->m_closed = {{5, 5}};
        for (const int32_t id : _scenarioMemories) {
            Param().AddMemory(SaveData::Parameter::Memory::Type::SCENARIO, id);
        }
        Start();
    }

    // A command; true once a dialog or scenario is open or the turn is over.
    bool CommandUntilDialog(DirType _dir, SpeedType _speed) {
        m_game.m_core->DragEvent(m_game.Move(_dir, _speed));
        return m_game.m_board.Loop().RunUntil(
            [this] {
                return m_game.m_dialogRemoved || m_game.m_scenarioEnd ||
                       m_game.m_core->PhaseIndex() < 0 || IsLeaving();
            },
            120);
    }

    // A map change ends the turn for the game screen to build the next map.
    bool IsLeaving() const {
        const auto& journal = m_game.m_journal;
        return std::any_of(journal.begin(), journal.end(),
                           [](const std::string& _line) { return _line.rfind("NextMap", 0) == 0; });
    }

    int Count(const std::string& _line) const {
        const auto& journal = m_game.m_journal;
        return static_cast<int>(std::count(journal.begin(), journal.end(), _line));
    }

    MinorBase* First() const {
        return m_minors->Minors().empty() ? nullptr : m_minors->Minors()[0];
    }
};

TEST(MinorTurnTest, TheGachaTreeAnswersOnceEachTimeThePlayerTurnsToFaceIt) {
    MinorBoard board(
        "0,MINOR_BASIC,1,5,6\n"
        "0,MINOR_RANDOM,1,9,9\n");
    ASSERT_EQ(board.m_minors->Minors().size(), 1u);
    EXPECT_EQ(board.m_minors->GetObjectStatus({5, 6}), ObjectStatus::CLOSE);
    auto& game = board.m_game;

    // Turning on the spot to face it: the tree shakes, then the gacha opens with its row's
    // parameter.
    ASSERT_TRUE(board.CommandUntilDialog(DirType::DOWN, SpeedType::STOP));
    ASSERT_TRUE(game.m_dialogRemoved);
    EXPECT_EQ(game.m_dialog->m_filled, "Gacha 40");
    EXPECT_EQ(board.Count("Dialog GachaDialog"), 1);
    game.CloseDialog();
    EXPECT_TRUE(game.RunUntilIdle());

    // Facing it again right away gives nothing; nor does a step that ends facing it.
    ASSERT_TRUE(board.CommandUntilDialog(DirType::DOWN, SpeedType::STOP));
    EXPECT_TRUE(game.RunUntilIdle());
    ASSERT_TRUE(board.CommandUntilDialog(DirType::UP, SpeedType::LOW));
    EXPECT_TRUE(game.RunUntilIdle());
    ASSERT_TRUE(board.CommandUntilDialog(DirType::DOWN, SpeedType::LOW));
    EXPECT_TRUE(game.RunUntilIdle());
    EXPECT_EQ(board.Count("Dialog GachaDialog"), 1);
    EXPECT_FALSE(board.First()->ActionFlag());

    // Turning to face it after moving on answers again.
    ASSERT_TRUE(board.CommandUntilDialog(DirType::DOWN, SpeedType::STOP));
    ASSERT_TRUE(game.m_dialogRemoved);
    game.CloseDialog();
    EXPECT_TRUE(game.RunUntilIdle());
    EXPECT_EQ(board.Count("Dialog GachaDialog"), 2);

    // Effects pass minors by.
    game.m_enemy->m_results.push_back({ObjectActionData(
        -1, ActionEffectData::ValueType::DAMAGE,
        std::make_shared<const ObjectActionData::AttributeList>(
            ObjectActionData::AttributeList{Attribute::GROUND}),
        Grid::None, 3, "-1", -1, Grid::None, -1,
        std::make_shared<const ObjectActionData::GridList>(ObjectActionData::GridList{{5, 6}}),
        -1)});
    ASSERT_TRUE(board.CommandUntilDialog(DirType::LEFT, SpeedType::LOW));
    EXPECT_TRUE(game.RunUntilIdle());
    EXPECT_EQ(board.m_minors->Minors().size(), 1u);
    EXPECT_EQ(board.Count("Dialog GachaDialog"), 2);
}

TEST(MinorTurnTest, BigTreesLeadToTheirMapWithAnAdvertisementBeforeMap300) {
    struct Case {
        int32_t id;
        bool adFree;
        bool dialog;
        std::string next;
    };
    const Case cases[] = {
        {10, false, true, "NextMap 300 1"},
        {10, true, false, "NextMap 300 1"},
        {11, false, false, "NextMap 25 1"},
        {11, true, false, "NextMap 25 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + (c.adFree ? " ad-free" : ""));
        MinorBoard board("0,MINOR_BASIC," + std::to_string(c.id) + ",5,6\n");
        auto& game = board.m_game;
        // The trees are drawn over their surroundings.
        EXPECT_FLOAT_EQ(board.First()->SSObject()->LocalPosition().z,
                        GameCommonFunc::GetPosition({5, 6}).z - 200.0f);
        if (c.adFree) {
            game.Save().Param().m_specialItems.push_back({2, 1});
        }
        ASSERT_TRUE(board.CommandUntilDialog(DirType::DOWN, SpeedType::STOP));
        if (c.dialog) {
            ASSERT_TRUE(game.m_dialogRemoved);
            EXPECT_EQ(game.m_dialog->m_filled, "Notification 1201 1211");
            game.CloseDialog();
        }
        EXPECT_TRUE(board.IsLeaving());
        EXPECT_EQ(board.Count("Dialog CommonDialog"), c.dialog ? 1 : 0);
        EXPECT_EQ(board.Count(c.next), 1);
    }
}

TEST(MinorTurnTest, TheStorageChestOpensTheBoxWhenFaced) {
    MinorBoard board("0,MINOR_BASIC,40,5,6\n");
    auto& game = board.m_game;
    EXPECT_EQ(board.m_minors->GetObjectStatus({5, 6}), ObjectStatus::CLOSE);
    // Walking past it opens nothing; turning to face it opens the box, and the turn goes on
    // once the box has closed.
    ASSERT_TRUE(board.CommandUntilDialog(DirType::LEFT, SpeedType::LOW));
    EXPECT_TRUE(game.RunUntilIdle());
    EXPECT_EQ(board.Count("Dialog BoxDialog"), 0);
    ASSERT_TRUE(board.CommandUntilDialog(DirType::RIGHT, SpeedType::LOW));
    EXPECT_TRUE(game.RunUntilIdle());
    ASSERT_TRUE(board.CommandUntilDialog(DirType::DOWN, SpeedType::STOP));
    ASSERT_TRUE(game.m_dialogRemoved);
    EXPECT_EQ(board.Count("Dialog BoxDialog"), 1);
    game.CloseDialog();
    EXPECT_TRUE(game.RunUntilIdle());
}

TEST(MinorTurnTest, GuidesWalkInOpenTurnToThePlayerAndOpenTheirScenario) {
    {
        // The guide lets the player through and looks nowhere while it is in its walking
        // animations; once the story has it stand (any other animation), it blocks and
        // watches the player.
        MinorBoard board("0,MINOR_BASIC,30,8,5\n");
        MinorBase* guide = board.First();
        ASSERT_NE(guide, nullptr);
        EXPECT_EQ(guide->AnimId(), MinorBase::kGuideEntranceAnimation);
        EXPECT_EQ(board.m_minors->GetObjectStatus({8, 5}), ObjectStatus::OPEN);
        ASSERT_TRUE(board.CommandUntilDialog(DirType::RIGHT, SpeedType::LOW));
        EXPECT_EQ(guide->Dir(), DirType::DOWN);
        guide->SS()->SetAnimationLoop(MinorBase::kGuideWalkAnimation);
        EXPECT_EQ(board.m_minors->GetObjectStatus({8, 5}), ObjectStatus::OPEN);
        guide->SS()->SetAnimationLoop(1);
        EXPECT_EQ(board.m_minors->GetObjectStatus({8, 5}), ObjectStatus::CLOSE);
        ASSERT_TRUE(board.CommandUntilDialog(DirType::UP, SpeedType::STOP));
        EXPECT_EQ(guide->Dir(), DirType::LEFT);
        EXPECT_EQ(guide->AnimId(), static_cast<int>(DirType::LEFT));
        ASSERT_TRUE(board.CommandUntilDialog(DirType::UP, SpeedType::LOW));
        EXPECT_EQ(guide->Dir(), DirType::UL);
        EXPECT_EQ(board.m_minors->GetObjectStatus({8, 5}), ObjectStatus::CLOSE);
        EXPECT_EQ(board.m_minors->GetObjectStatus({7, 5}), ObjectStatus::NOT_EXIST);
    }
    {
        // A sound-room guide faces down after its entrance, then turns to the player; faced,
        // it opens its scenario.
        MinorBoard board("0,MINOR_BASIC,300,5,6\n");
        MinorBase* guide = board.First();
        EXPECT_EQ(guide->AnimId(), 1);
        EXPECT_EQ(guide->Dir(), DirType::DOWN);
        ASSERT_TRUE(board.CommandUntilDialog(DirType::DOWN, SpeedType::STOP));
        EXPECT_EQ(guide->Dir(), DirType::UP);
        EXPECT_EQ(guide->AnimId(), static_cast<int>(DirType::UP));
        ASSERT_TRUE(board.m_game.m_scenarioEnd);
        EXPECT_EQ(board.Count("Scenario 88"), 1);
        std::exchange(board.m_game.m_scenarioEnd, {})();
        EXPECT_TRUE(board.m_game.RunUntilIdle());
    }
    {
        // A tutorial guide stands in its first pose until its scenario was seen, takes the
        // second when faced, and opens its scenario.
        MinorBoard board("0,MINOR_BASIC,130,5,6\n");
        EXPECT_EQ(board.First()->AnimId(), 0);
        ASSERT_TRUE(board.CommandUntilDialog(DirType::DOWN, SpeedType::STOP));
        EXPECT_EQ(board.First()->AnimId(), 1);
        EXPECT_EQ(board.Count("Scenario 77"), 1);
        MinorBoard seen("0,MINOR_BASIC,130,5,6\n", {100});
        EXPECT_EQ(seen.First()->AnimId(), 1);
    }
}

}  // namespace
}  // namespace kw
