/*
 * Drives the player through its manager on a board scene whose frames the tests step themselves,
 * and checks what is reported, on which frame, and what is left in the save, the animation and the
 * sounds. A test sets the saved parameters, places a player, and then either starts a turn with
 * SetupAttackActionIndexes followed by Action, or hands in a request with Receive. The manager
 * answers through the report callback, which the fixture stores with its frame number, so an
 * answer given at once can be told from one that waited. Setup on the manager forgets the player
 * between cases, but the save, the walls and the stored reports stay until a test resets them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "actors/player/PlayerBase.h"
#include "actors/player/PlayerManager.h"
#include "data/IconLists.h"
#include "engine/scene/Button.h"
#include "engine/spriteanim/SpriteAnimPlayer.h"
#include "engine/text/TextLabel.h"
#include "spriteanim/SpriteAnimObject.h"
#include "support/BoardScene.h"
#include "support/CharaTestKit.h"
#include "support/MasterFixture.h"
#include "support/SoundRecorder.h"
#include "support/SpriteAnimFixture.h"

namespace kw {
namespace {

using kwtest::WallManager;
using ValueType = ActionEffectData::ValueType;
using SpeedType = GameCommonFunc::MoveParam::SpeedType;
using AnimType = PlayerBase::AnimType;
using Attributes = std::vector<Attribute>;
using Cells = std::vector<Grid>;
using Item = SaveData::Parameter::Item;
using Status = SaveData::Parameter::Status;
using FormatType = MapOptionData::Table::Data::FormatType;

// 1: the punch, one cell ahead, with an effect animation; 2: an item's fire strike with a
// push; 3: a plain item; 9: the poison's sting on the player's own cell.
const std::string kEffects =
    "Id,SSName,SeCueId,FormType,Offset,RangeStart,RangeEnd,InfoTextId,Value1Type,"
    "Value1Attributes,Value1Param,Value2Type,Value2Attributes,Value2Param\n"
    "1,effect_hit,40,LINE,1,0,1,0,DAMAGE,ENEMY,4,-1,,\n"
    "2,-1,41,LINE,1,0,2,0,DAMAGE,ENEMY+FIRE,6,PUSH,ENEMY,1\n"
    "3,-1,-1,LINE,1,0,1,0,DAMAGE,ENEMY,2,-1,,\n"
    "9,-1,-1,CIRCLE,0,0,1,0,DAMAGE,PLAYER,3,-1,,\n";
// Form 1 punches with effect 1; the -1 of form 2 means that it has no punch.
const std::string kPlayers =
    "Id,SSName,Attributes,ActionEffectId\n"
    "1,player_a,GROUND+PLAYER,1\n"
    "2,player_b,GROUND+PLAYER,-1\n";
// IconIndex picks the texture shown in the hand: 1 for item 10 and 2 for item 11. Both items share
// the level row below.
const std::string kItems =
    "Id,ItemType,LevelDataId,IconIndex,ActionEffectId,EvolutionId,EvolutionAmberCount,NameId,"
    "InfoTextId,EnableSoundRoom\n"
    "10,ITEM,1,1,2,-1,0,0,0,false\n"
    "11,ITEM,1,2,3,-1,0,0,0,false\n";
// An item is at level 1 from 0 uses and at level 2 from 1 use, and there is no third level. Magic
// is the life that a use costs, 2 at level 1 and 3 at level 2.
const std::string kLevels =
    "Id,Level1,Param1,Magic1,Eat1,Level2,Param2,Magic2,Eat2,Level3,Param3,Magic3,Eat3\n"
    "1,1,0,2,-1,2,1,3,-1,,,,\n";
// FIRE's 10 is far from PUNCH's 3 and SHIELD's 4, so a sum in a test shows which status took part.
// POISON's Param names effect 9, whose damage is 3.
const std::string kStatuses =
    "Id,IsGood,Type,Rank,Turn,Param,IconIndex,NameId,InfoId\n"
    "1,true,PUNCH,1,5,3,0,0,0\n"
    "2,true,FIRE,1,5,10,0,0,0\n"
    "3,true,SHIELD,1,5,4,0,0,0\n"
    "4,true,SPRIRIT,1,5,0,0,0,0\n"
    "5,false,CORROSION,1,5,0,0,0,0\n"
    "6,false,POISON,1,2,9,0,0,0\n"
    "7,true,FLOAT,1,0,0,0,0,0\n"
    "8,true,DEFENSE,1,1,1,0,0,0\n";
// Map 1 with start 2 is the base: arriving there plays the return, and a defeat asks for the same
// pair. PlayerMaterialIndex is the material whose texture shows the held item.
const std::string kSettings =
    "Key,Param\n"
    "BaseMapId,1\n"
    "BaseMapStartId,2\n"
    "PlayerMaterialIndex,1\n"
    "StatusMaxLimitTurn,20\n";

// One call of the report callback. A report without requests still counts, since it is what ends
// an action; the frame lets a test measure the wait.
struct Reported {
    std::vector<ObjectActionData> datas;
    int64_t frame = 0;
};

// A board with the map's walls, an enemy stand-in that closes cells, and the player manager
// making players from the shipped player template. Sprite animations take 0.2 s (12 frames),
// the hit effect 1 s with its "break" at 0.5 s.
class PlayerTest : public ::testing::Test {
protected:
    // Builds the board in the order its parts depend on each other: templates before the pool and
    // the manager that use them, then the managers, then their context, and the callbacks last.
    PlayerTest()
        : m_ssContent(m_board.Scene().CreateNode("SSContent")),
          m_uiContent(m_board.Scene().CreateNode("UIContent")) {
        PlayerManager::RegisterWidgets(m_board.Templates());
        m_board.AddContentTemplate("Character");
        m_board.AddContentTemplate("Player");
        m_board.AddContentTemplate("GameEffect");
        m_board.Common().SetupEffectPool(m_board.Scene().CreateNode("Effects"), m_anims.Data(),
                                         &m_board.Templates(), "GameEffect");
        // No item row uses icon 0, so a test that sees its name would have found a wrong index.
        m_icons = IconData({IconData::Data(SpriteRef(), "ItemIconData_000"),
                            IconData::Data(SpriteRef(), "ItemIconData_001"),
                            IconData::Data(SpriteRef(), "ItemIconData_002")});
        m_board.Services().UseIcons(IconLists::Kind::ITEM, m_icons);

        m_map = &m_board.Scene().CreateNode("Map").AddComponent<WallManager>();
        m_enemy = &m_board.Scene().CreateNode("Enemy").AddComponent<WallManager>();
        m_manager = &m_board.Scene().CreateNode("Player").AddComponent<PlayerManager>();
        // Master data and sprites go into the board before the three managers are given its
        // context, so none of them gets it half filled.
        m_board.UseMaster(m_master.Master());
        m_board.UseSprites(m_anims.Data());
        m_map->SetContext(m_board.Context());
        m_enemy->SetContext(m_board.Context());
        m_manager->SetContext(m_board.Context());
        m_manager->SetObjectTemplate(m_board.Templates(), "Player");
        m_manager->SetContentTransforms(&m_ssContent, &m_uiContent);
        GetManagerFunc lookup = [this](ObjectType _type) -> ObjectManagerBase* {
            switch (_type) {
                case ObjectType::MAP:
                    return m_map;
                case ObjectType::PLAYER:
                    return m_manager;
                case ObjectType::ENEMY:
                    return m_enemy;
                default:
                    return nullptr;
            }
        };
        m_manager->Initialize(
            [this](ObjectType _type, std::vector<ObjectActionData> _datas) {
                // The requests are moved out of the argument and stamped with the frame on which
                // they arrive.
                EXPECT_EQ(_type, ObjectType::PLAYER);
                m_reports.push_back({std::move(_datas), m_board.Loop().FrameCount()});
            },
            lookup,
            [this](ObjectType _type, int32_t _id, int32_t _param) {
                m_infoPresses.push_back({static_cast<int32_t>(_type), _id, _param});
            },
            {});
        // Map 3 is not the base, so form 1 enters without an animation and most tests begin on the
        // frame where they place it. Life 20 of 30 leaves room for both harm and healing.
        Param().m_mapId = 3;
        Param().m_mapStartId = 1;
        Param().m_lifeMax = 30;
        Param().m_life = 20;
    }

    SaveData::Parameter& Param() { return m_board.Save().Param(); }
    // Null until a player is placed and again after Setup; SS() and HeldItemTexture() need a
    // placed player.
    PlayerBase* Player() { return m_manager->Player(); }
    SpriteAnimObject& SS() { return *Player()->SS(); }
    std::string HeldItemTexture() { return SS().Player()->Instance().Materials().Texture(1); }

    // Places the player and runs its entrance to the end.
    PlayerBase* Place(int32_t _id, Grid _grid) {
        // Only the second callback marks the end of the entrance. The player may end up on another
        // cell than _grid when that one is closed to it.
        bool entered = false;
        m_manager->AddBasic(_id, _grid, 0, {}, [&] { entered = true; });
        EXPECT_TRUE(m_board.Loop().RunUntil([&] { return entered; }, 120));
        return Player();
    }
    void Turn(DirType _dir, SpeedType _speed) {
        // No index list at all means a walk, while an empty list means a punch. It has to be set
        // before Action, which reads it to choose what to do.
        m_manager->SetupAttackActionIndexes(std::nullopt);
        m_manager->Action(*m_board.Common().GetMoveParam(_dir, _speed));
    }
    void Attack(std::vector<int32_t> _indexes) {
        // The numbers are places on the item bar, used in the order given; an empty list is a
        // bare-handed attack.
        m_manager->SetupAttackActionIndexes(std::move(_indexes));
        // Without a player there is no facing to keep, so DOWN stands in and the manager can still
        // be called.
        const DirType dir = Player() != nullptr ? Player()->Dir() : DirType::DOWN;
        m_manager->Action(*m_board.Common().GetMoveParam(dir, SpeedType::LOW));
    }
    // Waits until the reports number _count; the last one.
    const Reported& WaitReport(size_t _count, int _maxFrames = 300) {
        EXPECT_TRUE(
            m_board.Loop().RunUntil([&] { return m_reports.size() >= _count; }, _maxFrames));
        // Static, so that the reference stays valid when the wait runs out. In the normal case the
        // result points into m_reports and holds only until the next report is added or the list
        // is cleared.
        static const Reported kNone;
        return m_reports.size() >= _count ? m_reports[_count - 1] : kNone;
    }
    // A request built by hand from _actionGrid on _cells, reaching the ground.
    static ObjectActionData Request(ValueType _type, int32_t _param, Grid _actionGrid, Cells _cells,
                                    Attributes _attributes = {Attribute::GROUND}) {
        // Skips the effect table, so a test sets type, amount, origin and cells directly. The
        // origin decides which way the player turns or is pushed; tests that need no direction
        // pass Grid::None. GROUND is among the attributes of both forms, so the default reaches
        // either one.
        return ObjectActionData(-1, _type, std::make_shared<const Attributes>(_attributes),
                                _actionGrid, _param, "-1", -1, Grid::None, -1,
                                std::make_shared<const Cells>(std::move(_cells)), -1);
    }
    int64_t Frame() { return m_board.Loop().FrameCount(); }
    // Plays on for a second: every action and reaction reports exactly once.
    void ExpectNoMoreReports(size_t _count) {
        m_board.Frames(60);
        EXPECT_EQ(m_reports.size(), _count);
    }

    // Declared first because the sound recorder and the two content nodes below are references
    // taken from it, and members are built in declaration order.
    kwtest::BoardScene m_board;
    // The second number sets the length: 6 lasts 0.2 s and 30 lasts 1 s. The loop runs 60 frames a
    // second, so 6 here is 12 frames of the loop.
    kwtest::SpriteAnimFixture m_anims{
        {{"player_a", kwtest::SpriteAnimFixture::Character(40, 6)},
         {"player_b", kwtest::SpriteAnimFixture::Character(40, 6)},
         {"effect_hit", kwtest::SpriteAnimFixture::Character(8, 30)}}};
    kwtest::MasterFixture m_master{{{"ActionEffectData", kEffects},
                                    {"PlayerData", kPlayers},
                                    {"ItemData", kItems},
                                    {"ItemLevelData", kLevels},
                                    {"StatusData", kStatuses},
                                    {"CommonSettingData", kSettings}}};
    kwtest::SoundRecorder& m_sound = m_board.Sound();
    IconData m_icons;
    engine::Node& m_ssContent;
    engine::Node& m_uiContent;
    WallManager* m_map = nullptr;
    WallManager* m_enemy = nullptr;
    PlayerManager* m_manager = nullptr;
    std::vector<Reported> m_reports;
    std::vector<std::vector<int32_t>> m_infoPresses;
};

// ---------------------------------------------------------------------------------------------
// Set-up

TEST_F(PlayerTest, EntranceByMapAndForm) {
    struct Case {
        int32_t mapId;
        int32_t startId;
        int32_t form;
        int firstFrames;   // frames until the first finish
        int secondFrames;  // frames until the second
        std::vector<int32_t> sounds;
        int lastOnce;  // the entrance animation played last, -1 for none
    };
    // The base map's return plays two animations of 12 frames, finishing after each; another
    // form than the first appears with its sound and one animation; the first form just stands.
    const Case cases[] = {
        {1, 2, 1, 12, 24, {}, static_cast<int>(AnimType::DED_RETURN)},
        {3, 1, 2, 12, 12, {661}, static_cast<int>(AnimType::TRANSFROM_OUT)},
        {3, 1, 1, 0, 0, {}, -1},
        {1, 1, 1, 0, 0, {}, -1},  // the base map by another start is an ordinary arrival
    };
    for (const Case& c : cases) {
        // Removes the player of the case before, so that AddBasic makes a new one under the new
        // map and form.
        m_manager->Setup();
        m_sound.Clear();
        Param().m_mapId = c.mapId;
        Param().m_mapStartId = c.startId;
        const int64_t start = Frame();
        int64_t first = -1;
        int64_t second = -1;
        std::vector<int> onceAnims;
        m_manager->AddBasic(
            c.form, {12, 14}, 0, [&] { first = Frame() - start; },
            [&] {
                // The second callback may come on the same frame as the first, but not before it.
                EXPECT_GE(first, 0);
                second = Frame() - start;
            });
        // The player exists as soon as AddBasic returns; just its entrance takes frames.
        ASSERT_NE(Player(), nullptr);
        ASSERT_TRUE(m_board.Loop().RunUntil([&] { return second >= 0; }, 120));
        EXPECT_EQ(first, c.firstFrames) << "map " << c.mapId << " form " << c.form;
        EXPECT_EQ(second, c.secondFrames) << "map " << c.mapId << " form " << c.form;
        EXPECT_EQ(m_sound.SeCues(), c.sounds);
        // Every entrance ends standing, facing the cached direction, with an empty hand.
        EXPECT_TRUE(SS().IsLoop());
        // The standing loops are numbered by direction, so the animation id is the facing itself.
        EXPECT_EQ(SS().AnimId(), static_cast<int>(DirType::DOWN));
        EXPECT_EQ(HeldItemTexture(), PlayerBase::kNullItemIconTexture);
        EXPECT_EQ(Player()->PlayerMaterialIndex(), 1);
        EXPECT_EQ(Player()->Basic()->Grid(), Grid(12, 14));
        EXPECT_EQ(Player()->MasterData()->Id(), c.form);
        EXPECT_EQ(m_manager->GetObjectStatus({12, 14}), ObjectStatus::CLOSE);
        EXPECT_EQ(m_manager->GetObjectStatus({12, 15}), ObjectStatus::NOT_EXIST);
    }
}

TEST_F(PlayerTest, MapOptionsPlaceThePlayerAndKeepTheScenarioRows) {
    const MapOptionData::Table* table = nullptr;
    MapOptionData options;
    options.Load(engine::Csv::Parse("Flag,Type,Value1,Value2,Value3\n"
                                    "0,PLAYER_BASIC,1,9,10\n"
                                    "0,SCENARIO,501,9,11\n"
                                    "0,SCENARIO_2,502,9,11\n"
                                    "0,SCENARIO,503,4,4\n",
                                    "Test_Option")
                     .sheet);
    // The rows with flag 0 are found with an empty list of flags.
    table = options.Find(std::vector<int32_t>{});
    ASSERT_NE(table, nullptr);
    int finished = 0;
    for (const auto& row : table->Datas()) {
        m_manager->AddMapOption(
            row, [&] { ++finished; }, [&] { ++finished; });
    }
    // Four rows with two callbacks each, all called before a frame has run, because form 1 arrives
    // here without an animation.
    EXPECT_EQ(finished, 8);
    ASSERT_NE(Player(), nullptr);
    EXPECT_EQ(Player()->Basic()->Grid(), Grid(9, 10));
    // The three scenario rows are kept as triggers; the row that placed the player is not.
    EXPECT_EQ(m_manager->OptionTableDataCache().size(), 3u);

    // A step onto the trigger cell fires both kinds of scenario, in row order.
    Turn(DirType::DOWN, SpeedType::LOW);
    const Reported& report = WaitReport(1);
    ASSERT_EQ(report.datas.size(), 2u);
    EXPECT_EQ(report.datas[0].ActionValueType(), ValueType::OPEN_DIALOG);
    EXPECT_EQ(report.datas[0].GetActionParam(), 0);
    EXPECT_EQ(report.datas[0].CommonParam(), 501);
    EXPECT_EQ(report.datas[1].ActionValueType(), ValueType::OPEN_DIALOG_2);
    EXPECT_EQ(report.datas[1].CommonParam(), 502);

    // A new map forgets the player and the triggers but keeps the facing.
    Player()->SetDir(DirType::UL);
    m_manager->Setup();
    EXPECT_EQ(Player(), nullptr);
    EXPECT_EQ(m_manager->DirCache(), DirType::UL);
    EXPECT_TRUE(m_manager->OptionTableDataCache().empty());
    // The manager forgets the player at once, but its node leaves the content a frame later.
    m_board.Frames(1);
    EXPECT_EQ(m_ssContent.ChildCount(), 0u);
    ASSERT_NE(Place(1, {5, 5}), nullptr);
    EXPECT_EQ(Player()->Dir(), DirType::UL);
}

TEST_F(PlayerTest, InfoButtonTellsTheFormAndTheLife) {
    Place(1, {5, 5});
    ASSERT_NE(Player()->InfoButton(), nullptr);
    // Set after the player is placed, so the 17 below shows that life is read when the button is
    // pressed.
    Param().m_life = 17;
    Player()->InfoButton()->Click();
    ASSERT_EQ(m_infoPresses.size(), 1u);
    EXPECT_EQ(m_infoPresses[0],
              (std::vector<int32_t>{static_cast<int32_t>(ObjectType::PLAYER), 1, 17}));
}

// Whoever waits for an answer must get one even when nobody is on the board, so both calls report
// without a frame being run.
TEST_F(PlayerTest, WithoutAPlayerEveryCallReportsAtOnce) {
    m_manager->Receive(Request(ValueType::DAMAGE, 5, Grid::None, {{5, 5}}));
    Attack({0, 1});
    EXPECT_EQ(m_reports.size(), 2u);
    EXPECT_FALSE(m_manager->IsAddActionRequest());
    EXPECT_EQ(m_manager->GetObjectStatus({5, 5}), ObjectStatus::NOT_EXIST);
    EXPECT_FALSE(m_manager->GetIsEnableWalk({5, 5}));
}

// ---------------------------------------------------------------------------------------------
// Walking and the end of a turn

TEST_F(PlayerTest, AStepSoundsMovesAndCountsTheStatusesDown) {
    Place(1, {5, 5});
    Param().m_playerStatuses = {{8, 1}, {1, 3}};
    const int64_t start = Frame();
    Turn(DirType::RIGHT, SpeedType::LOW);
    EXPECT_EQ(m_sound.SeCues(), (std::vector<int32_t>{22}));
    EXPECT_EQ(SS().AnimId(), static_cast<int>(DirType::RIGHT));
    // The cell is taken at once; the report comes when the 0.4 s step ends.
    EXPECT_EQ(Player()->Basic()->Grid(), Grid(6, 5));
    const Reported& report = WaitReport(1);
    EXPECT_TRUE(report.datas.empty());
    // 0.4 s at 60 frames a second is 24 frames.
    EXPECT_NEAR(static_cast<double>(report.frame - start), 24.0, 1.0);
    EXPECT_EQ(Param().m_playerStatuses, (std::vector<Status>{{1, 2}}));
}

// Facing another way is free: no wait, no step sound, and the poison neither stings nor loses a
// turn.
TEST_F(PlayerTest, ATurnOnTheSpotIsNoTurnForTheStatuses) {
    Place(1, {5, 5});
    Param().m_playerStatuses = {{6, 2}};
    Turn(DirType::LEFT, SpeedType::STOP);
    ASSERT_EQ(m_reports.size(), 1u);  // at once
    EXPECT_TRUE(m_reports[0].datas.empty());
    EXPECT_EQ(Player()->Dir(), DirType::LEFT);
    EXPECT_EQ(Player()->Basic()->Grid(), Grid(5, 5));
    EXPECT_TRUE(m_sound.SeCues().empty());
    EXPECT_EQ(Param().m_playerStatuses, (std::vector<Status>{{6, 2}}));
}

// With 2 turns the poison stings after the first two steps, taking life from 20 to 17 and then 14,
// and the third step reports nothing.
TEST_F(PlayerTest, PoisonHurtsAtEachTurnEndUntilItRunsOut) {
    Place(1, {5, 5});
    ASSERT_TRUE(Param().AddStatus(m_master.Master(), 6));
    for (int turn = 0; turn < 3; ++turn) {
        // Emptied on each turn so that the step is report 1 and the answer to the sting is report
        // 2.
        m_reports.clear();
        Turn(DirType::DOWN, SpeedType::LOW);
        const Reported& step = WaitReport(1);
        const Grid cell = Player()->Basic()->Grid();
        if (turn == 2) {
            EXPECT_TRUE(step.datas.empty());
            continue;
        }
        ASSERT_EQ(step.datas.size(), 1u) << "turn " << turn;
        // The sting is resolved like any request: it reaches the player on its new cell.
        m_manager->Receive(step.datas[0]);
        // The manager only hands out the sting; life changes when the request is sent back in
        // through Receive.
        WaitReport(2);
        EXPECT_EQ(Param().m_life, 20 - 3 * (turn + 1));
        EXPECT_EQ(cell, Grid(5, 6 + turn));
    }
    EXPECT_TRUE(Param().m_playerStatuses.empty());
}

TEST_F(PlayerTest, WalkabilityByFloorAndObjects) {
    Place(1, {5, 5});
    m_map->m_walls = {{6, 5}};
    m_enemy->m_walls = {{4, 5}};
    EXPECT_FALSE(Player()->GetIsEnableWalk({6, 5}));
    EXPECT_FALSE(Player()->GetIsEnableWalk({4, 5}));
    EXPECT_TRUE(Player()->GetIsEnableWalk({5, 6}));
    EXPECT_TRUE(Player()->GetIsEnableWalk({5, 5}));  // its own cell does not close it
    // Cells beyond the edge are closed without any wall: -1 on one side, 32 on the other.
    EXPECT_FALSE(Player()->GetIsEnableWalk({-1, 5}));
    EXPECT_FALSE(Player()->GetIsEnableWalk({5, 32}));
    // A floating player crosses walls but not the other objects.
    Param().m_playerStatuses = {{7, 0}};
    EXPECT_TRUE(m_manager->GetIsEnableWalk({6, 5}));
    EXPECT_FALSE(m_manager->GetIsEnableWalk({4, 5}));
    EXPECT_EQ(Player()->GetAttribute(), (Attributes{Attribute::PLAYER, Attribute::FLOAT}));
}

TEST_F(PlayerTest, AFloatingPlayerIsPlacedOnAWall) {
    m_map->m_walls = {{5, 5}};
    Place(1, {5, 5});
    EXPECT_NE(Player()->Basic()->Grid(), Grid(5, 5));
    // Setup touches neither the wall nor the save, so the second placing differs from the first in
    // the status alone. The status must be there before Place, since the cell is chosen then.
    m_manager->Setup();
    Param().m_playerStatuses = {{7, 0}};
    Place(1, {5, 5});
    EXPECT_EQ(Player()->Basic()->Grid(), Grid(5, 5));
}

// ---------------------------------------------------------------------------------------------
// Attacks

TEST_F(PlayerTest, ABareHandedAttackHitsAtTheBreakAndWaitsForItsEffect) {
    Place(1, {5, 5});
    Player()->SetDir(DirType::RIGHT);
    // Adds its Param 3 to the punch of 4 and still loses a turn, going from 5 to 4.
    Param().m_playerStatuses = {{1, 5}};
    const int64_t start = Frame();
    Attack({});
    // The attack animations follow each other by direction, and RIGHT is 2 places after the first.
    EXPECT_EQ(SS().AnimId(), static_cast<int>(AnimType::ATTACK_PANCH_8) + 2);
    EXPECT_FALSE(m_manager->IsAddActionRequest());
    const Reported& report = WaitReport(1);
    ASSERT_EQ(report.datas.size(), 1u);
    EXPECT_EQ(report.datas[0].GetActionParam(), 7);  // 4, and 3 for the punch status
    EXPECT_EQ(*report.datas[0].ActionEffectGrids(), (Cells{{6, 5}}));
    EXPECT_EQ(m_sound.SeCues(), (std::vector<int32_t>{40}));
    // Hit at the attack's break (0.1 s), then the effect to its own break (0.5 s).
    EXPECT_NEAR(static_cast<double>(report.frame - start), 36.0, 3.0);
    EXPECT_TRUE(SS().IsLoop());
    EXPECT_EQ(SS().AnimId(), static_cast<int>(DirType::RIGHT));
    EXPECT_EQ(Param().m_life, 20);
    EXPECT_EQ(Param().m_playerStatuses, (std::vector<Status>{{1, 4}}));
    ExpectNoMoreReports(1);
}

// An attack without an effect still has to report, or the turn would wait for it.
TEST_F(PlayerTest, AFormWithoutAPunchReportsAtOnceWithNothing) {
    Place(2, {5, 5});
    Attack({});
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_TRUE(m_reports[0].datas.empty());
}

TEST_F(PlayerTest, ItemsOfTheBarAreUsedInTheChosenOrderOnePerAction) {
    Place(1, {5, 5});
    Player()->SetDir(DirType::DOWN);
    // In each item the second number is the id, the third m_param, the count of uses, and the last
    // the place on the bar: item 10 is at 0 and item 11 at 2.
    Param().m_userItems = {{0, 10, 0, -1, 0}, {1, 11, 5, -1, 2}};
    Param().m_playerStatuses = {{2, 5}};
    Attack({2, 0});
    // True while chosen items are left, which tells the caller to call Action again before the
    // turn moves on.
    EXPECT_TRUE(m_manager->IsAddActionRequest());
    EXPECT_EQ(HeldItemTexture(), "ItemIconData_002");
    EXPECT_EQ(Player()->SSItemId(), 11);
    const Reported& first = WaitReport(1);
    ASSERT_EQ(first.datas.size(), 1u);
    EXPECT_EQ(first.datas[0].GetActionParam(), 2);  // no element on it
    // The end of the turn comes with the first use: the statuses count down once.
    EXPECT_EQ(Param().m_playerStatuses, (std::vector<Status>{{2, 4}}));

    // Takes the next index of the same list, here 0; setting the indexes again would start a new
    // attack instead.
    m_manager->Action(*m_board.Common().GetMoveParam(DirType::DOWN, SpeedType::LOW));
    EXPECT_FALSE(m_manager->IsAddActionRequest());
    EXPECT_EQ(HeldItemTexture(), "ItemIconData_001");
    const Reported& second = WaitReport(2);
    // The fire strike grows by the fire status; its push does not; the item's first use
    // reaches level 2 and asks for the notice of slot 0.
    ASSERT_EQ(second.datas.size(), 3u);
    // 6 from the effect and 10 from the fire status.
    EXPECT_EQ(second.datas[0].GetActionParam(), 16);
    EXPECT_EQ(second.datas[1].ActionValueType(), ValueType::PUSH);
    EXPECT_EQ(second.datas[1].GetActionParam(), 1);
    EXPECT_EQ(second.datas[2].ActionValueType(), ValueType::OPEN_DIALOG);
    EXPECT_EQ(second.datas[2].GetActionParam(), 4);
    EXPECT_EQ(second.datas[2].CommonParam(), 0);
    EXPECT_EQ(Param().m_playerStatuses, (std::vector<Status>{{2, 4}}));
    EXPECT_EQ(Param().m_userItems[0].m_param, 1);
    EXPECT_EQ(Param().m_userItems[1].m_param, 5);  // at the top level already
    // Each use pays for the level held before it: item 11 with 5 uses is at level 2 and costs 3,
    // item 10 with none is at level 1 and costs 2, though this use lifts it to level 2.
    EXPECT_EQ(Param().m_life, 20 - 3 - 2);
    // The effect of item 11 has no sound, so 41 comes from the fire strike alone.
    EXPECT_EQ(m_sound.SeCues(), (std::vector<int32_t>{41}));

    // A punch afterwards empties the hand again.
    Attack({});
    WaitReport(3);
    EXPECT_EQ(HeldItemTexture(), PlayerBase::kNullItemIconTexture);
    EXPECT_EQ(Player()->SSItemId(), -1);
}

// The callback comes when the 12 frames of the animation are over, and by then the item's id is in
// the saved memories.
TEST_F(PlayerTest, PickingUpShowsTheItemAndRemembersIt) {
    Place(1, {5, 5});
    bool done = false;
    Player()->SetupItemGetAnimation(10, [&] { done = true; });
    EXPECT_EQ(SS().AnimId(), static_cast<int>(AnimType::ITEM_GET));
    EXPECT_EQ(HeldItemTexture(), "ItemIconData_001");
    ASSERT_TRUE(m_board.Loop().RunUntil([&] { return done; }, 30));
    ASSERT_EQ(Param().m_memories.size(), 1u);
    EXPECT_EQ(Param().m_memories[0].m_ids, (std::vector<int32_t>{10}));
}

// ---------------------------------------------------------------------------------------------
// Reactions

TEST_F(PlayerTest, ARequestThatDoesNotReachThePlayerIsAnsweredAtOnce) {
    Place(1, {5, 5});
    // The first request misses the player's cell; the second covers it but is meant for ENEMY,
    // which the player is not. Both are answered without a frame being run.
    m_manager->Receive(Request(ValueType::DAMAGE, 9, {5, 6}, {{5, 6}}));
    m_manager->Receive(Request(ValueType::DAMAGE, 9, {5, 6}, {{5, 5}}, {Attribute::ENEMY}));
    ASSERT_EQ(m_reports.size(), 2u);
    EXPECT_EQ(Param().m_life, 20);
}

// The number shows the amount asked for, not the change made: healing 20 from life 20 of 30 reads
// +20 although only 10 are gained.
TEST_F(PlayerTest, DamageShowsItsNumberTurnsTowardsTheAttackerAndWaitsFromFive) {
    struct Case {
        int32_t amount;
        int32_t life;
        std::string text;
        bool waits;
    };
    const Case cases[] = {{4, 16, "-4", false},
                          {5, 15, "-5", true},
                          {-6, 26, "+6", false},
                          {-20, 30, "+20", false},
                          {0, 20, "0", false}};
    for (const Case& c : cases) {
        m_manager->Setup();
        m_reports.clear();
        Param().m_life = 20;
        Place(1, {5, 5});
        const int64_t start = Frame();
        m_manager->Receive(Request(ValueType::DAMAGE, c.amount, {7, 5}, {{5, 5}}));
        const Reported& report = WaitReport(1);
        EXPECT_TRUE(report.datas.empty());
        EXPECT_EQ(Param().m_life, c.life) << c.amount;
        EXPECT_EQ(Player()->DamageAnimText()->Text(), c.text);
        // A difference of 0 means the report came from within Receive; harm of 5 or more holds it
        // back.
        EXPECT_EQ(report.frame - start > 0, c.waits) << c.amount;
        if (c.amount > 0) {
            EXPECT_EQ(Player()->Dir(), DirType::RIGHT);
            // The hurt animation plays out and the standing loop comes back.
            m_board.Frames(15);
            EXPECT_TRUE(SS().IsLoop());
            EXPECT_EQ(SS().AnimId(), static_cast<int>(DirType::RIGHT));
        }
        ExpectNoMoreReports(1);
    }
}

// The shield takes 4 off a hit from the front, 6 - 4 = 2, and stops at 0: a hit of 3 does no harm
// and does not heal. From behind, the full 6 gets through.
TEST_F(PlayerTest, DefensiveStatusesShapeTheDamage) {
    Place(1, {5, 5});
    struct Case {
        std::vector<Status> statuses;
        DirType facing;
        int32_t amount;
        int32_t life;
    };
    // The attacker stands to the right: a shield only helps when facing it. Corrosion turns
    // healing into harm.
    const Case cases[] = {
        {{{3, 5}}, DirType::RIGHT, 6, 18}, {{{3, 5}}, DirType::LEFT, 6, 14},
        {{{3, 5}}, DirType::RIGHT, 3, 20}, {{{5, 5}}, DirType::RIGHT, -5, 15},
        {{}, DirType::RIGHT, -5, 25},
    };
    for (const Case& c : cases) {
        Param().m_life = 20;
        Param().m_playerStatuses = c.statuses;
        // A hit turns the player towards the attacker, so the facing has to be set again for each
        // case.
        Player()->SetDir(c.facing);
        // The reports are not cleared in this loop, so the wait is for one more than there were.
        const size_t count = m_reports.size();
        m_manager->Receive(Request(ValueType::DAMAGE, c.amount, {8, 5}, {{5, 5}}));
        WaitReport(count + 1);
        EXPECT_EQ(Param().m_life, c.life) << c.amount << " facing " << static_cast<int>(c.facing);
    }
}

TEST_F(PlayerTest, DefeatAsksToRetireToTheBaseAfterTheNumberIsShown) {
    struct Case {
        int32_t amount;
        bool spirit;
        int32_t life;
        bool retires;
    };
    // With the spirit status, 20 - 23 falls below 0 and is lifted to 1, but 20 - 20 is exactly 0
    // and still a defeat.
    const Case cases[] = {
        {23, true, 1, false}, {20, true, 0, true}, {23, false, 0, true}, {2, false, 0, true}};
    for (const Case& c : cases) {
        m_manager->Setup();
        m_reports.clear();
        // The hit of 2 meets a life of 2, which makes a light hit the last one.
        Param().m_life = c.amount == 2 ? 2 : 20;
        Param().m_playerStatuses.clear();
        if (c.spirit) {
            Param().m_playerStatuses = {{4, 5}};
        }
        Place(1, {5, 5});
        const int64_t start = Frame();
        m_manager->Receive(Request(ValueType::DAMAGE, c.amount, {5, 5}, {{5, 5}}));
        const Reported& report = WaitReport(1);
        EXPECT_EQ(Param().m_life, c.life) << c.amount;
        ASSERT_EQ(report.datas.size(), c.retires ? 1u : 0u) << c.amount;
        if (c.retires) {
            EXPECT_EQ(report.datas[0].ActionValueType(), ValueType::MAP_RETIRE);
            // The request carries the base from the settings, map 1 and start 2.
            EXPECT_EQ(report.datas[0].GetActionParam(), 1);
            EXPECT_EQ(report.datas[0].CommonParam(), 2);
            // Even a light last hit waits for its number (0.5 s).
            EXPECT_GE(report.frame - start, 30);
        }
    }
}

// 997 + 5 would be 1002, so the maximum stops at 999 and the number counts no further than that.
TEST_F(PlayerTest, LifeMaxCountsTheNumberToTheNewMaximum) {
    Place(1, {5, 5});
    Param().m_lifeMax = 997;
    Param().m_life = 996;
    std::vector<std::string> shown;
    m_manager->Receive(Request(ValueType::LIFE_MAX, 5, Grid::None, {{5, 5}}));
    ASSERT_TRUE(m_board.Loop().RunUntil(
        [&] {
            const std::string& text = Player()->DamageAnimText()->Text();
            // Keeps a text only when it changes, so it does not matter for how many frames each
            // number is shown.
            if (shown.empty() || shown.back() != text) {
                shown.push_back(text);
            }
            return !m_reports.empty();
        },
        120));
    EXPECT_EQ(shown, (std::vector<std::string>{"997", "998", "999"}));
    EXPECT_EQ(Param().m_lifeMax, 999);
    EXPECT_EQ(Param().m_life, 999);

    m_reports.clear();
    // Life is at the maximum, so losing 3 of the maximum pulls life down to 996 as well.
    Param().m_life = 999;
    m_manager->Receive(Request(ValueType::LIFE_MAX, -3, Grid::None, {{5, 5}}));
    WaitReport(1);
    EXPECT_EQ(Player()->DamageAnimText()->Text(), "996");
    EXPECT_EQ(Param().m_lifeMax, 996);
    EXPECT_EQ(Param().m_life, 996);
    ExpectNoMoreReports(1);
}

// The farthest cell is tried first and then nearer ones: a push of 3 from {10, 10} finds {13, 10}
// and {12, 10} walled and lands on {11, 10}.
TEST_F(PlayerTest, PushLandsOnTheFarthestFreeCell) {
    struct Case {
        Grid actionGrid;
        DirType facing;
        int32_t distance;
        std::set<std::pair<int, int>> walls;
        Grid landing;
    };
    const Case cases[] = {
        // From the left: pushed right; a wall two cells away stops it after one.
        {{9, 10}, DirType::DOWN, 3, {{12, 10}, {13, 10}}, {11, 10}},
        // Only the landing cell counts: it may jump a wall.
        {{9, 10}, DirType::DOWN, 2, {{11, 10}}, {12, 10}},
        // From its own cell: away from its facing.
        {{10, 10}, DirType::UP, 2, {}, {10, 12}},
        // Everything blocked: it stays.
        {{10, 9}, DirType::DOWN, 2, {{10, 11}, {10, 12}}, {10, 10}},
        {{10, 9}, DirType::DOWN, 0, {}, {10, 10}},
    };
    for (const Case& c : cases) {
        m_manager->Setup();
        m_reports.clear();
        m_map->m_walls.clear();
        Place(1, {10, 10});
        Player()->SetDir(c.facing);
        // The walls go up after placing, so they have no say in where the player starts.
        m_map->m_walls = c.walls;
        const int64_t start = Frame();
        m_manager->Receive(Request(ValueType::PUSH, c.distance, c.actionGrid, {{10, 10}}));
        const Reported& report = WaitReport(1);
        // Facing UP and hit from its own cell, the player goes DOWN, where y grows: 10 + 2 = 12.
        EXPECT_EQ(Player()->Basic()->Grid(), c.landing) << c.distance;
        const bool moved = c.landing != Grid(10, 10);
        // A push takes 0.1 s; nowhere to go answers at once.
        EXPECT_NEAR(static_cast<double>(report.frame - start), moved ? 6.0 : 0.0, moved ? 1.0 : 0.0)
            << c.distance;
        ExpectNoMoreReports(1);
    }
}

// The landing cell is not fixed, so the test checks the bounds of the middle area, 8 to 23 both
// ways.
TEST_F(PlayerTest, WarpLandsInTheMiddleOrStays) {
    Place(1, {3, 3});
    m_manager->Receive(Request(ValueType::WARP, 0, Grid::None, {{3, 3}}));
    WaitReport(1);
    const Grid landing = Player()->Basic()->Grid();
    EXPECT_GE(landing.x, 8);
    EXPECT_LE(landing.x, 23);
    EXPECT_GE(landing.y, 8);
    EXPECT_LE(landing.y, 23);

    // Closes all 16 by 16 cells that a warp may choose, including the one the player stands on.
    for (int x = 8; x < 24; ++x) {
        for (int y = 8; y < 24; ++y) {
            m_map->m_walls.insert({x, y});
        }
    }
    // Aimed at the landing cell, since a request on {3, 3} would no longer reach the player.
    m_manager->Receive(Request(ValueType::WARP, 0, Grid::None, {landing}));
    ASSERT_EQ(m_reports.size(), 2u);  // at once
    EXPECT_EQ(Player()->Basic()->Grid(), landing);
}

TEST_F(PlayerTest, ChangeTransformsIntoAnotherForm) {
    Place(1, {5, 5});
    // For a change the amount is the id of the new form.
    m_manager->Receive(Request(ValueType::CHANGE, 2, Grid::None, {{5, 5}}));
    EXPECT_EQ(SS().AnimId(), static_cast<int>(AnimType::TRANSFORM_IN));
    const Reported& report = WaitReport(1);
    EXPECT_TRUE(report.datas.empty());
    // Form, master data and sprite are exchanged while the cell stays the same, and all of it is
    // done by the time of the report.
    EXPECT_EQ(Player()->Basic()->Id(), 2);
    EXPECT_EQ(Player()->Basic()->Grid(), Grid(5, 5));
    EXPECT_EQ(Player()->MasterData()->Id(), 2);
    EXPECT_EQ(SS().FileName(), "player_b");
    EXPECT_EQ(m_sound.SeCues(), (std::vector<int32_t>{661}));
    EXPECT_TRUE(SS().IsLoop());
    ExpectNoMoreReports(1);
    // The new form cannot punch.
    Attack({});
    ASSERT_EQ(m_reports.size(), 2u);
    EXPECT_TRUE(m_reports[1].datas.empty());
}

// Bar items leave the save and come back as CREATE_ITEM requests in the order of the list. The
// fourth number tells them apart: -1 for an item on the bar, 0 for the one in a box.
TEST_F(PlayerTest, DropPutsEveryBarItemOnThePlayersCell) {
    Place(1, {5, 5});
    Param().m_userItems = {
        {0, 10, 3, -1, 0}, {1, 11, 0, 0, 0}, {2, 11, 7, -1, 1}, {3, 10, 1, -1, 4}};
    m_manager->Receive(Request(ValueType::DROP, 0, Grid::None, {{5, 5}}));
    const Reported& report = WaitReport(1);
    ASSERT_EQ(report.datas.size(), 3u);
    const std::vector<std::pair<int32_t, int32_t>> expected = {{10, 3}, {11, 7}, {10, 1}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(report.datas[i].ActionValueType(), ValueType::CREATE_ITEM);
        EXPECT_EQ(report.datas[i].GetActionParam(), expected[i].first);
        // The count of uses travels with the item, so 3, 7 and 1 are not lost when it is dropped.
        EXPECT_EQ(report.datas[i].CommonParam(), expected[i].second);
        EXPECT_EQ(*report.datas[i].ActionEffectGrids(), (Cells{{5, 5}}));
    }
    // The boxed item stays.
    EXPECT_EQ(Param().m_userItems, (std::vector<Item>{{1, 11, 0, 0, 0}}));
    ExpectNoMoreReports(1);
}

}  // namespace
}  // namespace kw
