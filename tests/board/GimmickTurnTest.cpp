#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "actors/gimmick/GimmickManager.h"
#include "board/GameCore.h"
#include "board/RealBoardKit.h"
#include "spriteanim/SpriteAnimObject.h"
#include "support/SpriteAnimFixture.h"

namespace kw {
namespace {

using SpeedType = GameCommonFunc::MoveParam::SpeedType;
using ValueType = ActionEffectData::ValueType;

const std::string kGimmicks =
    "Id,SSName,IsWalk,HP,Normal,AIType,Attributes,EvolutionIds\n"
    "1,gimmick,true,0,-1,,GROUND,-1\n"
    "2,gimmick,true,0,20,,GROUND,-1\n"
    "10,gimmick,true,0,21,,GROUND,-1\n"
    "11,gimmick,true,0,22,,GROUND,-1\n"
    "20,gimmick,false,0,-1,,GROUND,-1\n"
    "21,gimmick,false,0,-1,,GROUND,30\n"
    "30,gimmick,true,0,23,,GROUND,-1\n"
    "36,gimmick,false,0,-1,,GROUND,-1\n";
const std::string kEffects =
    "Id,SSName,SeCueId,FormType,Offset,RangeStart,RangeEnd,InfoTextId,Value1Type,"
    "Value1Attributes,Value1Param,Value2Type,Value2Attributes,Value2Param\n"
    "20,-1,-1,CIRCLE,0,0,1,0,MAP_NEXT,PLAYER,25,-1,,\n"
    "21,-1,45,CIRCLE,0,0,1,0,LIFE_MAX,PLAYER,3,-1,,\n"
    "22,-1,-1,CIRCLE,0,0,1,0,-1,,,-1,,\n"
    "23,-1,-1,CIRCLE,0,0,1,0,DAMAGE,GROUND+PLAYER,5,-1,,\n";

// The turn engine with the real gimmick manager at its index: the map's gimmick rows, the
// gimmick pass of every step and the reactions to what the stand-in enemies send.
class GimmickTurnTest : public ::testing::Test, public kwtest::RealBoard {
protected:
    // _options: the map's option rows after the header.
    explicit GimmickTurnTest(const std::string& _options)
        : RealBoard(
              {ObjectType::GIMMICK}, _options,
              {{"GimmickData", kGimmicks},
               {"ActionEffectData", kEffects},
               {"GimmickDropData", "Id,MinCount,MaxCount,Rate,Id1,Weight1\n5,2,2,100,10,1\n"}},
              // The entrances play their animations: the map takes a few frames to be ready.
              {.m_sprites = {{"gimmick", kwtest::SpriteAnimFixture::Character(3, 6)}},
               .m_setupFrames = 120}) {
        m_game.m_player->m_closed = {{5, 5}};
        Start();
    }

    // A step; true once a dialog is open or the turn is over.
    bool StepUntilDialog(DirType _dir) {
        m_game.m_core->DragEvent(m_game.Move(_dir, SpeedType::LOW));
        return m_game.m_board.Loop().RunUntil(
            [this] { return m_game.m_dialogRemoved || m_game.m_core->PhaseIndex() < 0; }, 120);
    }

    // The stand-in enemies send _type with _attributes onto _grid in the next step.
    void EnemySends(ValueType _type, std::vector<Attribute> _attributes, Grid _grid) {
        m_game.m_enemy->m_results.push_back({ObjectActionData(
            -1, _type, std::make_shared<const ObjectActionData::AttributeList>(_attributes),
            Grid::None, 3, "-1", -1, Grid::None, -1,
            std::make_shared<const ObjectActionData::GridList>(ObjectActionData::GridList{_grid}),
            -1)});
    }

    int Count(const std::string& _line) const {
        const auto& journal = m_game.m_journal;
        return static_cast<int>(std::count(journal.begin(), journal.end(), _line));
    }

    GimmickBase* At(Grid _grid) const {
        for (GimmickBase* gimmick : m_gimmicks->Gimmicks()) {
            if (gimmick->Basic()->Grid() == _grid) {
                return gimmick;
            }
        }
        return nullptr;
    }
};

class GimmickExitTest : public GimmickTurnTest {
protected:
    GimmickExitTest()
        : GimmickTurnTest(
              "0,GIMMICK_BASIC,1,6,5\n"
              "0,GIMMICK_BASIC,2,4,5\n") {}
};

TEST_F(GimmickExitTest, OpenExitsAskToLeaveOnceTheClosedFixedExitIsOpened) {
    ASSERT_EQ(m_gimmicks->Gimmicks().size(), 2u);
    EXPECT_EQ(m_gimmicks->FindGimmickGrid(1), Grid(6, 5));
    EXPECT_EQ(m_gimmicks->FindGimmickGrid(30), std::nullopt);
    m_game.Save().Param().m_mapId = 12;
    // Exits stand up: a lower row is drawn in front.
    EXPECT_FLOAT_EQ(At({6, 5})->SSObject()->LocalPosition().z,
                    GameCommonFunc::GetPosition({6, 5}).z - 25.0f);

    // The next-map exit opened at the end of its entrance: standing on it asks for map 13.
    ASSERT_TRUE(StepUntilDialog(DirType::RIGHT));
    ASSERT_TRUE(m_game.m_dialogRemoved);
    EXPECT_EQ(m_game.m_dialog->m_filled, "Confirmation 1200 1212");
    EXPECT_EQ(Count("Dialog CommonDialog"), 1);
    m_game.m_dialog->m_isYes = true;
    m_game.CloseDialog();
    EXPECT_EQ(Count("NextMap 13 1"), 1);
    // The game screen would build map 13 now; this board simply goes on.
    m_game.m_core->TurnFinish(TurnFinishType::NORMAL, 0, 0);
    m_game.m_journal.clear();

    // The fixed exit stays shut after its entrance: stepping onto it asks nothing.
    m_game.m_player->m_grid = {5, 5};
    ASSERT_TRUE(StepUntilDialog(DirType::LEFT));
    EXPECT_FALSE(m_game.m_dialogRemoved);
    EXPECT_TRUE(m_game.RunUntilIdle());
    EXPECT_EQ(Count("Dialog CommonDialog"), 0);

    // Once opened (as the story does), it asks for the map of its effect row.
    At({4, 5})->SS()->SetAnimationLoop(GimmickBase::kOpenAnimation);
    ASSERT_TRUE(StepUntilDialog(DirType::RIGHT));
    EXPECT_TRUE(m_game.RunUntilIdle());
    ASSERT_TRUE(StepUntilDialog(DirType::LEFT));
    ASSERT_TRUE(m_game.m_dialogRemoved);
    m_game.m_dialog->m_isYes = true;
    m_game.CloseDialog();
    EXPECT_EQ(Count("Dialog CommonDialog"), 1);
    EXPECT_EQ(Count("NextMap 25 1"), 1);
}

class GimmickFixtureTest : public GimmickTurnTest {
protected:
    GimmickFixtureTest()
        : GimmickTurnTest(
              "0,GIMMICK_BASIC,30,6,5\n"
              "0,GIMMICK_BASIC,10,4,5\n"
              "0,GIMMICK_BASIC,11,5,4\n"
              "0,GIMMICK_BASIC,10,9,9\n"
              "0,GIMMICK_BASIC,20,10,10\n"
              "0,GIMMICK_BASIC,21,11,11\n"
              "0,GIMMICK_BASIC,36,12,12\n") {}
};

TEST_F(GimmickFixtureTest, EntrancesLeaveEachKindInItsStateWithItsOccupancyAndDepth) {
    struct Case {
        Grid grid;
        int32_t id;
        int anim;
        ObjectStatus status;
        bool standing;
    };
    const Case cases[] = {
        {{6, 5}, 30, GimmickBase::kThornActiveAnimation, ObjectStatus::OPEN, false},
        {{4, 5}, 10, GimmickBase::kFlowerIdleAnimation, ObjectStatus::OPEN, false},
        {{10, 10}, 20, 0, ObjectStatus::CLOSE, false},
        {{12, 12}, 36, GimmickBase::kOpenAnimation, ObjectStatus::CLOSE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        GimmickBase* gimmick = At(c.grid);
        ASSERT_NE(gimmick, nullptr);
        EXPECT_EQ(gimmick->Basic()->Id(), c.id);
        EXPECT_EQ(gimmick->AnimId(), c.anim);
        EXPECT_EQ(gimmick->GetObjectStatus(c.grid), c.status);
        EXPECT_EQ(gimmick->GetObjectStatus({c.grid.x + 1, c.grid.y}), ObjectStatus::NOT_EXIST);
        EXPECT_EQ(m_gimmicks->GetObjectStatus(c.grid), c.status);
        EXPECT_FLOAT_EQ(gimmick->SSObject()->LocalPosition().z,
                        GameCommonFunc::GetPosition(c.grid).z);
    }

    // Firewood's entrance: in place after its first animation, over after its second.
    int first = -1;
    int second = -1;
    int frame = 0;
    m_gimmicks->AddBasic(
        36, {14, 14}, 0, [&] { first = frame; }, [&] { second = frame; });
    while (second < 0 && frame < 60) {
        ++frame;
        m_game.m_board.Frames(1);
    }
    EXPECT_GT(first, 0);
    EXPECT_GT(second, first);
    EXPECT_EQ(At({14, 14})->AnimId(), GimmickBase::kOpenAnimation);
}

TEST_F(GimmickFixtureTest, ThornsHurtUntilIceAndAgainAfterFire) {
    // Active: whoever stands on it is hurt every turn it stays.
    ASSERT_TRUE(StepUntilDialog(DirType::RIGHT));
    EXPECT_TRUE(m_game.RunUntilIdle());
    EXPECT_EQ(Count("PLAYER Receive DAMAGE 5"), 1);

    // A plain hit and a fire hit leave an active thorn as it is; ice puts it to sleep.
    GimmickBase* thorn = At({6, 5});
    EnemySends(ValueType::DAMAGE, {Attribute::GROUND}, {6, 5});
    ASSERT_TRUE(StepUntilDialog(DirType::LEFT));
    EXPECT_TRUE(m_game.RunUntilIdle());
    EXPECT_EQ(thorn->AnimId(), GimmickBase::kThornActiveAnimation);
    EnemySends(ValueType::DAMAGE, {Attribute::GROUND, Attribute::FIRE}, {6, 5});
    ASSERT_TRUE(StepUntilDialog(DirType::RIGHT));
    EXPECT_TRUE(m_game.RunUntilIdle());
    EXPECT_EQ(thorn->AnimId(), GimmickBase::kThornActiveAnimation);
    EnemySends(ValueType::DAMAGE, {Attribute::GROUND, Attribute::ICE}, {6, 5});
    ASSERT_TRUE(StepUntilDialog(DirType::LEFT));
    EXPECT_TRUE(m_game.RunUntilIdle());
    EXPECT_EQ(thorn->AnimId(), GimmickBase::kThornDormantAnimation);

    // Asleep it hurts nobody; fire that misses its cell changes nothing.
    EnemySends(ValueType::DAMAGE, {Attribute::GROUND, Attribute::FIRE}, {7, 5});
    m_game.m_journal.clear();
    ASSERT_TRUE(StepUntilDialog(DirType::RIGHT));
    EXPECT_TRUE(m_game.RunUntilIdle());
    EXPECT_EQ(Count("PLAYER Receive DAMAGE 5"), 0);
    EXPECT_EQ(thorn->AnimId(), GimmickBase::kThornDormantAnimation);

    // Fire wakes it and it hurts again from the next turn on.
    EnemySends(ValueType::DAMAGE, {Attribute::GROUND, Attribute::FIRE}, {6, 5});
    ASSERT_TRUE(StepUntilDialog(DirType::LEFT));
    EXPECT_TRUE(m_game.RunUntilIdle());
    EXPECT_EQ(thorn->AnimId(), GimmickBase::kThornActiveAnimation);
    m_game.m_journal.clear();
    ASSERT_TRUE(StepUntilDialog(DirType::RIGHT));
    EXPECT_TRUE(m_game.RunUntilIdle());
    EXPECT_EQ(Count("PLAYER Receive DAMAGE 5"), 1);
}

TEST_F(GimmickFixtureTest, FlowersGiveOnceAndGoAndWitherWhenHit) {
    // Stepped on: its gift once, and it is gone when the gimmicks report.
    ASSERT_TRUE(StepUntilDialog(DirType::LEFT));
    EXPECT_TRUE(m_game.RunUntilIdle());
    EXPECT_EQ(Count("PLAYER Receive LIFE_MAX 3"), 1);
    EXPECT_EQ(m_sound.SeCues(), (std::vector<int32_t>{45}));
    EXPECT_EQ(At({4, 5}), nullptr);

    // A flower whose effect builds nothing just goes.
    m_game.m_journal.clear();
    m_game.m_player->m_grid = {5, 5};
    ASSERT_TRUE(StepUntilDialog(DirType::UP));
    EXPECT_TRUE(m_game.RunUntilIdle());
    EXPECT_EQ(At({5, 4}), nullptr);
    EXPECT_EQ(Count("PLAYER Receive LIFE_MAX 3"), 0);

    // A hit flower withers without giving anything.
    EnemySends(ValueType::DAMAGE, {Attribute::GROUND}, {9, 9});
    ASSERT_TRUE(StepUntilDialog(DirType::DOWN));
    EXPECT_TRUE(m_game.RunUntilIdle());
    EXPECT_EQ(At({9, 9}), nullptr);
    EXPECT_EQ(Count("PLAYER Receive LIFE_MAX 3"), 0);
    EXPECT_EQ(m_gimmicks->Gimmicks().size(), 4u);
}

TEST_F(GimmickFixtureTest, EvolutionTakesAnEntryOfTheListAndMinusOneKeepsTheGimmick) {
    EnemySends(ValueType::EVOLUTION, {Attribute::GROUND}, {10, 10});
    ASSERT_TRUE(StepUntilDialog(DirType::DOWN));
    EXPECT_TRUE(m_game.RunUntilIdle());
    EnemySends(ValueType::EVOLUTION, {Attribute::GROUND}, {11, 11});
    ASSERT_TRUE(StepUntilDialog(DirType::UP));
    EXPECT_TRUE(m_game.RunUntilIdle());

    EXPECT_EQ(At({10, 10})->Basic()->Id(), 20);
    // The same board object, now a thorn on the same cell, that hurts from its first turn.
    GimmickBase* evolved = At({11, 11});
    ASSERT_NE(evolved, nullptr);
    EXPECT_EQ(evolved->Basic()->Id(), 30);
    EXPECT_EQ(evolved->MasterData()->Id(), 30);
    EXPECT_EQ(evolved->AnimId(), GimmickBase::kThornActiveAnimation);
    EXPECT_EQ(evolved->GetObjectStatus({11, 11}), ObjectStatus::OPEN);
    EXPECT_EQ(m_gimmicks->Gimmicks().size(), 7u);
}

class GimmickDropTest : public GimmickTurnTest {
protected:
    GimmickDropTest()
        : GimmickTurnTest(
              "0,GIMMICK_RANDOM,5,20,20\n"
              "0,GIMMICK_RANDOM,6,22,22\n") {}
};

TEST_F(GimmickDropTest, ARandomRowPlacesTheDrawnGimmicksAroundItsCellAndOneLeavesByPosition) {
    // Row 5 draws two flowers; the missing row 6 draws nothing and the map is still ready.
    ASSERT_EQ(m_gimmicks->Gimmicks().size(), 2u);
    const GimmickBase* second = m_gimmicks->Gimmicks()[1];
    EXPECT_EQ(m_gimmicks->Gimmicks()[0]->Basic()->Grid(), Grid(20, 20));
    EXPECT_EQ(GameCommonFunc::GetDistanceCount(second->Basic()->Grid(), {20, 20}), 1);
    EXPECT_EQ(second->AnimId(), GimmickBase::kFlowerIdleAnimation);

    m_gimmicks->Delete(0);
    m_gimmicks->Delete(5);
    ASSERT_EQ(m_gimmicks->Gimmicks().size(), 1u);
    EXPECT_EQ(m_gimmicks->Gimmicks()[0], second);
    EXPECT_EQ(m_gimmicks->GetObjectStatus({20, 20}), ObjectStatus::NOT_EXIST);
}

}  // namespace
}  // namespace kw
