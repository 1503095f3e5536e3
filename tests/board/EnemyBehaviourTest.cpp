/*
 * Checks how enemies react to requests, choose targets and next cells, and leave the board. A
 * typical test places an enemy, hands the manager one request or one action, runs the loop until
 * the manager reports, and then reads the enemy's life, cell and animation or the requests in the
 * report. A pass ends with a report even when nobody was hit, and the waits rely on that. Blocked
 * cells come from a wall set that the tests edit directly, and there is no player on this board.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "actors/enemy/EnemyBase.h"
#include "actors/enemy/EnemyManager.h"
#include "behaviour/ActionBase.h"
#include "behaviour/ActionCommon.h"
#include "engine/base/Log.h"
#include "engine/scene/AnimatorController.h"
#include "engine/scene/Node.h"
#include "engine/text/TextLabel.h"
#include "spriteanim/SpriteAnimObject.h"
#include "support/BoardScene.h"
#include "support/CharaTestKit.h"
#include "support/MasterFixture.h"
#include "support/SpriteAnimFixture.h"

namespace kw {
namespace {

using kwtest::WallManager;
using ValueType = ActionEffectData::ValueType;

// Enemy 1 is the one with drops, an evolution (into 2) and a memory; -1 in those columns means
// none. The AI type is split at underscores, with the notice distance as its fourth field.
const std::string kEnemies =
    "Id,SSName,HP,Normal,Special,AIType,Attributes,ItemDrop,GimmickDrop,Evolution,IsTransform,"
    "Memory,Icon,NameId,InfoId\n"
    "1,enemy_a,10,1,-1,P_E_E_5,GROUND+ENEMY,3,4,2,FALSE,7,0,0,0\n"
    "2,enemy_a,20,-1,-1,P_E_E_5,GROUND+ENEMY,-1,-1,-1,FALSE,-1,0,0,0\n"
    "3,enemy_a,5,-1,-1,E_E_E_5,FLOAT+ENEMY,-1,-1,-1,FALSE,-1,0,0,0\n"
    "4,enemy_a,5,-1,-1,P_R,GROUND+ENEMY,-1,-1,-1,FALSE,-1,0,0,0\n"
    "5,enemy_a,5,-1,-1,P_E_E_far,GROUND+ENEMY,-1,-1,-1,FALSE,-1,0,0,0\n"
    "6,enemy_a,5,-1,-1,P_E_B01_5,GROUND+ENEMY,-1,-1,-1,FALSE,-1,0,0,0\n"
    "56,enemy_a,5,-1,-1,P_E_E_0,FLOAT+ENEMY,-1,-1,-1,FALSE,-1,0,0,0\n"
    "7,enemy_a,5,-1,-1,E_E_E_5,GROUND+ENEMY,-1,-1,-1,FALSE,-1,0,0,0\n"
    "8,enemy_a,5,-1,-1,E_E_E_99,GROUND+ENEMY,-1,-1,-1,FALSE,-1,0,0,0\n"
    "80,enemy_a,5,1,-1,E_R_C_5,GROUND+ENEMY,-1,-1,-1,FALSE,-1,0,0,0\n";
const std::string kDrops = "Id,MinCount,MaxCount,Rate,Id1,Weight1\n";

std::map<std::string, std::string> Tables() {
    // Both drop rows have a count of 1 to 1, a rate of 100 and a single entry, so a defeat drops
    // item 40 and gimmick 30 without chance. Status 9 has param 2, which adds two gimmicks.
    return {
        {"EnemyData", kEnemies},
        {"ActionEffectData",
         "Id,SSName,SeCueId,FormType,Offset,RangeStart,RangeEnd,InfoTextId,Value1Type,"
         "Value1Attributes,Value1Param,Value2Type,Value2Attributes,Value2Param\n"
         "1,-1,-1,LINE,1,0,1,0,DAMAGE,PLAYER,3,-1,,\n"},
        {"ItemDropData", kDrops + "3,1,1,100,40,1\n"},
        {"GimmickDropData", kDrops + "4,1,1,100,30,1\n"},
        {"StatusData",
         "Id,IsGood,Type,Rank,Turn,Param,IconIndex,NameId,InfoId\n"
         "9,true,GREENING,1,5,2,0,0,0\n"},
    };
}

// A request of kind _type reaching the enemies on _cell, sent from _from.
ObjectActionData Hit(ValueType _type, int32_t _param, Grid _cell, Grid _from = Grid::None) {
    // The ENEMY attribute makes the request apply to enemies. _from matters to a push, whose
    // direction runs from it to _cell; fields the tests do not vary hold -1 or Grid::None.
    return ObjectActionData(
        -1, _type,
        std::make_shared<const std::vector<Attribute>>(std::vector<Attribute>{Attribute::ENEMY}),
        _from, _param, "-1", -1, Grid::None, -1,
        std::make_shared<const std::vector<Grid>>(std::vector<Grid>{_cell}), -1);
}

// The enemy manager on a board of walls, without the turn engine: the test runs its passes and
// keeps its reports.
class EnemyBehaviourTest : public ::testing::Test {
protected:
    EnemyBehaviourTest() : m_master(Tables()), m_anims({{"enemy_a", Character()}}) {
        EnemyManager::RegisterWidgets(m_board.Templates());
        m_board.AddContentTemplate("Character");
        m_board.AddContentTemplate("Enemy");
        engine::Scene& scene = m_board.Scene();
        m_map = &scene.CreateNode("Map").AddComponent<WallManager>();
        m_enemies = &scene.CreateNode("Enemy").AddComponent<EnemyManager>();
        m_board.UseMaster(m_master.Master());
        m_board.UseSprites(m_anims.Data());
        m_map->SetContext(m_board.Context());
        m_enemies->SetContext(m_board.Context());
        m_enemies->SetObjectTemplate(m_board.Templates(), "Enemy");
        m_enemies->SetContentTransforms(&scene.CreateNode("SS"), &scene.CreateNode("UI"));
        // The enemies reach other managers through this lookup. It knows the map and the enemies;
        // another type gives null, so a search for a player finds nobody.
        GetManagerFunc lookup = [this](ObjectType _type) -> ObjectManagerBase* {
            if (_type == ObjectType::MAP) {
                return m_map;
            }
            return _type == ObjectType::ENEMY ? m_enemies : nullptr;
        };
        m_enemies->Initialize(
            [this](ObjectType, std::vector<ObjectActionData> _datas) {
                m_reports.push_back(std::move(_datas));
            },
            lookup, {}, {});
        Save().Param().m_dungeonRecode.m_killEnemyCount = 0;
    }

    static std::string Character() { return kwtest::SpriteAnimFixture::Character(20, 6); }
    SaveData& Save() { return m_board.Save(); }

    // Places enemy _id and waits for its entrance.
    EnemyBase* Add(int32_t _id, Grid _grid) {
        bool ready = false;
        // The size before the call tells whether an enemy was added at all; taking back() relies
        // on new enemies going to the end of the list.
        const size_t before = m_enemies->Enemies().size();
        m_enemies->AddBasic(_id, _grid, 0, {}, [&ready] { ready = true; });
        EXPECT_TRUE(m_board.Loop().RunUntil([&ready] { return ready; }, 300));
        return m_enemies->Enemies().size() > before ? m_enemies->Enemies().back() : nullptr;
    }
    // One reaction pass; the requests of its single report.
    std::vector<ObjectActionData> Receive(const ObjectActionData& _data) {
        const size_t before = m_reports.size();
        m_enemies->Receive(_data);
        EXPECT_TRUE(m_board.Loop().RunUntil([&] { return m_reports.size() > before; }, 300));
        // Two further frames let a second report show up; the count below then proves that the
        // pass reported once.
        m_board.Frames(2);
        EXPECT_EQ(m_reports.size(), before + 1);
        return m_reports.empty() ? std::vector<ObjectActionData>{} : m_reports.back();
    }

    kwtest::BoardScene m_board;
    kwtest::MasterFixture m_master;
    kwtest::SpriteAnimFixture m_anims;
    WallManager* m_map = nullptr;
    EnemyManager* m_enemies = nullptr;
    // One entry per report, kept even when it holds no requests.
    std::vector<std::vector<ObjectActionData>> m_reports;
};

TEST_F(EnemyBehaviourTest, FactoryChoosesTheBehaviourOrLogsWhyThereIsNone) {
    struct Case {
        int32_t id;
        bool hasBehaviour;
        std::string log;
    };
    // "P_R" has too few fields, so enemy 4 is placed without a behaviour. An unreadable fourth
    // field still leaves enemy 5 its behaviour. Enemy 4 lands on (6, 3), the cell hit at the end.
    const std::vector<Case> cases = {
        {1, true, ""},
        {4, false, "ActionBase::Create: AI type \"P_R\" of enemy 4 needs at least 3 fields"},
        {6, true, ""},
        {5, true, "ActionBase: AI type \"P_E_E_far\" of object 5 has no integer notice distance"},
    };
    int32_t column = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        engine::LogCapture log;
        EnemyBase* enemy = Add(c.id, Grid(column, 3));
        column += 3;
        ASSERT_NE(enemy, nullptr);
        EXPECT_EQ(enemy->Behaviour() != nullptr, c.hasBehaviour);
        if (!c.log.empty()) {
            EXPECT_TRUE(log.Contains(c.log));
        }
        if (c.hasBehaviour) {
            EXPECT_EQ(enemy->Behaviour()->HP(), enemy->MasterData()->HP());
        }
    }
    // The bad notice distance is reported once, not on every turn.
    engine::LogCapture log;
    for (int turn = 0; turn < 2; ++turn) {
        const size_t before = m_reports.size();
        m_enemies->Action(*m_board.Common().GetMoveParam(
            DirType::DOWN, GameCommonFunc::MoveParam::SpeedType::LOW));
        ASSERT_TRUE(m_board.Loop().RunUntil([&] { return m_reports.size() > before; }, 120));
    }
    EXPECT_FALSE(log.Contains("notice distance"));
    // Enemies without a behaviour still answer a reaction pass.
    EXPECT_TRUE(Receive(Hit(ValueType::DAMAGE, 1, Grid(6, 3))).empty());
}

TEST_F(EnemyBehaviourTest, DamageAndHealingShowTheirNumbersAndStayInsideTheLife) {
    EnemyBase* enemy = Add(2, Grid(10, 10));
    ASSERT_NE(enemy, nullptr);
    auto* text =
        enemy->UIObject()->Find(CharaBase::kDamageTextPath)->GetComponent<engine::TextLabel>();
    struct Case {
        int32_t value;
        const char* text;
        const char* anim;
        int32_t hp;
    };
    // The cases run on one enemy, each starting from the life the last one left: 20 - 4 = 16,
    // healing by 100 stops at the full 20, and 20 - 19 = 1. The text shows the requested amount,
    // not the change in life, hence +100.
    const Case cases[] = {
        {4, "-4", "ObjectDamage", 16},
        {0, "0", "ObjectNoDamage", 16},
        {-100, "+100", "ObjectHeal", 20},
        {19, "-19", "ObjectDamage", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Receive(Hit(ValueType::DAMAGE, c.value, Grid(10, 10)));
        EXPECT_EQ(text->Text(), c.text);
        EXPECT_EQ(enemy->UIAnimator()->CurrentState(), c.anim);
        EXPECT_EQ(enemy->Behaviour()->HP(), c.hp);
    }
    // The heavy hit starts at 50 (seen while it shows: it defeats the enemy).
    EnemyBase* other = Add(2, Grid(12, 12));
    ASSERT_NE(other, nullptr);
    const size_t before = m_reports.size();
    m_enemies->Receive(Hit(ValueType::DAMAGE, 50, Grid(12, 12)));
    // A single frame is enough for the hit to apply, and the enemy is still there to be read;
    // after the report it is gone. Life stops at 0 and does not become 20 - 50 = -30.
    m_board.Frames(1);
    EXPECT_EQ(other->UIAnimator()->CurrentState(), "ObjectWeakDamage");
    EXPECT_EQ(other->Behaviour()->HP(), 0);
    ASSERT_TRUE(m_board.Loop().RunUntil([&] { return m_reports.size() > before; }, 300));
    EXPECT_EQ(m_enemies->Enemies().size(), 1u);
    // A request for another cell reaches nobody and changes nothing.
    Receive(Hit(ValueType::DAMAGE, 5, Grid(1, 1)));
    EXPECT_EQ(enemy->Behaviour()->HP(), 1);
}

TEST_F(EnemyBehaviourTest, PushesGoAsFarAsTheyCanEvenOverBlockedCells) {
    EnemyBase* enemy = Add(2, Grid(10, 10));
    ASSERT_NE(enemy, nullptr);
    // Pushed rightwards from the left: the cell at 3 is blocked, the one at 1 too, 2 is free.
    m_map->m_walls = {{13, 10}, {11, 10}};
    // Distances are tried from the farthest down: (13, 10) is a wall, (12, 10) is free and taken.
    // The wall on (11, 10) in between does not stop the push.
    Receive(Hit(ValueType::PUSH, 3, Grid(10, 10), Grid(9, 10)));
    EXPECT_EQ(enemy->Basic()->Grid(), Grid(12, 10));

    // Every cell blocked: it stays and the reaction still ends.
    m_map->m_walls = {{12, 9}, {12, 8}};
    // From row 11 to row 10 is upwards, so the candidates are rows 8 and 9.
    Receive(Hit(ValueType::PUSH, 2, Grid(12, 10), Grid(12, 11)));
    EXPECT_EQ(enemy->Basic()->Grid(), Grid(12, 10));

    // A warp lands on a free cell inside the middle of the board.
    Receive(Hit(ValueType::WARP, 0, Grid(12, 10)));
    const Grid warped = enemy->Basic()->Grid();
    // The middle covers columns and rows 8 to 23, both ends included.
    EXPECT_GE(warped.x, 8);
    EXPECT_LE(warped.x, 23);
    EXPECT_GE(warped.y, 8);
    EXPECT_LE(warped.y, 23);
}

TEST_F(EnemyBehaviourTest, DefeatDropsItemsAndGimmicksAndCountsTheKillOnce) {
    struct Case {
        bool greening;
        size_t gimmicks;
    };
    // Without the status the gimmick row yields 1; GREENING adds its param of 2, giving 3. The
    // item count stays 1 in both rounds.
    for (const Case c : {Case{false, 1}, Case{true, 3}}) {
        SCOPED_TRACE(c.greening);
        Save().Param().m_playerStatuses.clear();
        if (c.greening) {
            Save().Param().m_playerStatuses = {{9, 5}};
        }
        // Both rounds share the save data, so the count starts over to show one kill per defeat.
        Save().Param().m_dungeonRecode.m_killEnemyCount = 0;
        EnemyBase* enemy = Add(1, Grid(10, 10));
        ASSERT_NE(enemy, nullptr);
        const std::vector<ObjectActionData> drops = Receive(Hit(ValueType::DEATH, 0, Grid(10, 10)));
        ASSERT_EQ(drops.size(), 1 + c.gimmicks);
        // The order is fixed: the item comes first and the gimmicks follow, all on the cell where
        // the enemy fell.
        EXPECT_EQ(drops[0].ActionValueType(), ValueType::CREATE_ITEM);
        EXPECT_EQ(drops[0].GetActionParam(), 40);
        EXPECT_EQ(drops[0].CommonParam(), 0);
        EXPECT_EQ(*drops[0].ActionEffectGrids(), std::vector<Grid>{Grid(10, 10)});
        for (size_t i = 1; i < drops.size(); ++i) {
            EXPECT_EQ(drops[i].ActionValueType(), ValueType::CREATE_GIMMICK);
            EXPECT_EQ(drops[i].GetActionParam(), 30);
            EXPECT_EQ(drops[i].CommonParam(), -1);
            EXPECT_EQ(*drops[i].ActionEffectGrids(), std::vector<Grid>{Grid(10, 10)});
        }
        EXPECT_TRUE(m_enemies->Enemies().empty());
        EXPECT_EQ(Save().Param().m_dungeonRecode.m_killEnemyCount, 1);
        EXPECT_EQ(m_enemies->GetObjectStatus(Grid(10, 10)), ObjectStatus::NOT_EXIST);
    }
    // Two defeats have happened by now, yet memory 7 must stand in its entry once.
    const auto& memories = Save().Param().m_memories;
    const bool remembered = std::any_of(memories.begin(), memories.end(), [](const auto& _m) {
        return _m.m_type == SaveData::Parameter::Memory::Type::ENEMY &&
               std::count(_m.m_ids.begin(), _m.m_ids.end(), 7) == 1;
    });
    EXPECT_TRUE(remembered);
}

TEST_F(EnemyBehaviourTest, EvolutionTurnsTheEnemyIntoItsNextFormWithFullLife) {
    EnemyBase* enemy = Add(1, Grid(10, 10));
    ASSERT_NE(enemy, nullptr);
    Receive(Hit(ValueType::DAMAGE, 3, Grid(10, 10)));
    EXPECT_EQ(enemy->Behaviour()->HP(), 7);
    Receive(Hit(ValueType::EVOLUTION, 0, Grid(10, 10)));
    // The same object takes on the new id, so the pointer stays usable. The damage of 3 is not
    // carried over: life is the new form's full 20.
    EXPECT_EQ(enemy->Basic()->Id(), 2);
    EXPECT_EQ(enemy->Basic()->Grid(), Grid(10, 10));
    EXPECT_EQ(enemy->Behaviour()->HP(), 20);
    // The new form does not evolve.
    Receive(Hit(ValueType::EVOLUTION, 0, Grid(10, 10)));
    EXPECT_EQ(enemy->Basic()->Id(), 2);
    // A change turns it into one of the enemies 1 to 8, on its cell.
    Receive(Hit(ValueType::CHANGE, 0, Grid(10, 10)));
    // The table has a row for each id from 1 to 8, so whichever is drawn can be looked up. Life is
    // not read here, since enemy 4 has no behaviour to ask.
    EXPECT_GE(enemy->Basic()->Id(), 1);
    EXPECT_LE(enemy->Basic()->Id(), 8);
    EXPECT_EQ(enemy->Basic()->Grid(), Grid(10, 10));
    ASSERT_EQ(m_enemies->Enemies().size(), 1u);
}

TEST_F(EnemyBehaviourTest, TargetsAndNextCells) {
    EnemyBase* ground = Add(2, Grid(10, 10));
    EnemyBase* floating = Add(3, Grid(14, 10));
    ASSERT_NE(ground, nullptr);
    ASSERT_NE(floating, nullptr);
    ActionBase& g = *ground->Behaviour();
    ActionBase& f = *floating->Behaviour();

    // "E" finds the nearest enemy, which is the asking enemy itself; "P" needs a player.
    EXPECT_EQ(f.GetTarget("E", 5), floating);
    // No player manager can be reached, and "X" is no known target code; both give null.
    EXPECT_EQ(g.GetTarget("P", 99), nullptr);
    EXPECT_EQ(g.GetTarget("X", 99), nullptr);

    // A floating enemy may stand on a wall; a ground one may not; nobody on another enemy.
    m_map->m_walls = {{11, 10}};
    EXPECT_TRUE(f.GetIsEnableWalk(Grid(11, 10)));
    EXPECT_FALSE(g.GetIsEnableWalk(Grid(11, 10)));
    EXPECT_FALSE(f.GetIsEnableWalk(Grid(10, 10)));
    // Columns run from 0 to 31, so 32 is off the board.
    EXPECT_FALSE(g.GetIsEnableWalk(Grid(32, 10)));

    // Chase: two chained steps, each trying the wanted direction, then its neighbours.
    EXPECT_EQ(g.GetNextGridChase(Grid(10, 10), Grid(20, 10), 2), Grid(12, 11));
    // The ground enemy above met the wall on (11, 10), took (11, 11) instead and went right to
    // (12, 11). Here the cell to the left is free, so one step reaches (13, 10).
    EXPECT_EQ(f.GetNextGridChase(Grid(14, 10), Grid(10, 10), 1), Grid(13, 10));

    // Behind a target facing DOWN: one column right, two rows up.
    EXPECT_EQ(g.GetNextGridSpecial01(Grid(10, 10), Grid(5, 5), DirType::DOWN), Grid(6, 3));
    m_map->m_walls.insert({6, 3});
    // With that cell walled the answer is the asking enemy's own cell, (10, 10); no other place
    // around the target is tried.
    EXPECT_EQ(g.GetNextGridSpecial01(Grid(10, 10), Grid(5, 5), DirType::DOWN), Grid(10, 10));

    // A random warp with no free cell in the middle leaves the enemy where it is.
    for (int x = 8; x < 24; ++x) {
        for (int y = 8; y < 24; ++y) {
            m_map->m_walls.insert({x, y});
        }
    }
    EXPECT_EQ(g.GetNextGridRandomWarp(Grid(10, 10)), Grid(10, 10));
    // The code W0 gives the same answer as the direct call: no free cell, no move.
    EXPECT_EQ(g.GetNextGrid("W0"), Grid(10, 10));
    // Codes that stay.
    for (const char* code : {"E", "F", "B02", "B03", "B07"}) {
        EXPECT_EQ(g.GetNextGrid(code), Grid(10, 10)) << code;
    }
}

TEST_F(EnemyBehaviourTest, TheWallEnemyClosesTheTopRowsUntilItIsDefeated) {
    EnemyBase* wall = Add(56, Grid(16, 5));
    ASSERT_NE(wall, nullptr);
    // The closed area is far larger than the enemy's own cell: two opposite corners of rows 0 to
    // 11 are tested, and row 12 just below them is open.
    EXPECT_EQ(m_enemies->GetObjectStatus(Grid(0, 0)), ObjectStatus::CLOSE);
    EXPECT_EQ(m_enemies->GetObjectStatus(Grid(31, 11)), ObjectStatus::CLOSE);
    EXPECT_EQ(m_enemies->GetObjectStatus(Grid(16, 12)), ObjectStatus::NOT_EXIST);
    // Playing the defeated animation is enough to open the rows, the enemy's own cell included; no
    // damage is dealt for it.
    wall->SS()->SetAnimationLoop(EnemyBase::kDefeatedAnimation);
    EXPECT_EQ(m_enemies->GetObjectStatus(Grid(16, 5)), ObjectStatus::NOT_EXIST);
}

TEST_F(EnemyBehaviourTest, NoticingShowsItsReactionBelowDistance99) {
    // The character template with the two reaction states added.
    std::string json = kwtest::BoardScene::ContentText("ui/Character.json");
    const std::string clip =
        R"({"length": 0.2, "tracks": [{"path": "TextParent/DamageText", "property": "opacity",)"
        R"( "keys": [{"time": 0, "value": 1}]}]})";
    // The two clips go in right after the opening brace, ahead of the existing ones. The 10
    // characters replaced are exactly the search text; if the template spelled it otherwise, find
    // would give npos and replace would throw.
    json.replace(json.find("\"clips\": {"), 10,
                 "\"clips\": {\"ReactionHit\": " + clip + ", \"ReactionQuestion\": " + clip + ",");
    json.replace(json.find("\"name\": \"Character\","), 21,
                 R"("name": "ReactingEnemy", "widgets": [{"type": "EnemyBase"}],)");
    m_board.AddTemplate("ReactingEnemy", json);
    // The manager builds enemies from the template it holds, so it is switched before the first
    // Add.
    m_enemies->SetObjectTemplate(m_board.Templates(), "ReactingEnemy");

    // An enemy looking for enemies finds itself at once, in its entrance.
    EnemyBase* shown = Add(7, Grid(10, 10));
    EnemyBase* silent = Add(8, Grid(14, 14));
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(silent, nullptr);
    EXPECT_EQ(shown->Behaviour()->TargetChara(), shown);
    EXPECT_EQ(silent->Behaviour()->TargetChara(), silent);
    // The two enemies differ in their notice distance, 5 for enemy 7 and 99 for enemy 8. Both have
    // found their target, but at 99 the reaction is not shown.
    EXPECT_EQ(shown->UIAnimator()->CurrentState(), "ReactionHit");
    EXPECT_EQ(silent->UIAnimator()->CurrentState(), "");
}

TEST_F(EnemyBehaviourTest, Enemy80NeverTurnsMovesOrAttacks) {
    // Row 80 does name normal attack 1, so a missing attack is not what keeps this enemy idle.
    EnemyBase* still = Add(80, Grid(10, 10));
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(still->Dir(), DirType::RIGHT);
    for (int turn = 0; turn < 3; ++turn) {
        const size_t before = m_reports.size();
        m_enemies->Action(*m_board.Common().GetMoveParam(
            DirType::DOWN, GameCommonFunc::MoveParam::SpeedType::LOW));
        ASSERT_TRUE(m_board.Loop().RunUntil([&] { return m_reports.size() > before; }, 120));
        // A turn in which the enemy does nothing still ends with a report, and that report holds
        // no requests.
        EXPECT_TRUE(m_reports.back().empty());
    }
    EXPECT_EQ(still->Basic()->Grid(), Grid(10, 10));
    EXPECT_EQ(still->Dir(), DirType::RIGHT);
    EXPECT_FALSE(m_enemies->IsAddActionRequest());
}

// The auto mode's attack choice reads the enemies through the manager's board face.
TEST_F(EnemyBehaviourTest, TheManagerListsItsEnemiesForTheAutoMode) {
    EnemyBase* ground = Add(2, Grid(10, 10));
    EnemyBase* floating = Add(3, Grid(14, 10));
    ASSERT_NE(ground, nullptr);
    ASSERT_NE(floating, nullptr);
    const std::vector<BoardEnemies::Enemy> seen = m_enemies->GetEnemies();
    ASSERT_EQ(seen.size(), 2u);
    // The list follows the order in which the enemies were added.
    EXPECT_EQ(seen[0].basic.Id(), 2);
    EXPECT_EQ(seen[0].basic.Grid(), Grid(10, 10));
    EXPECT_EQ(seen[1].basic.Grid(), Grid(14, 10));
    EXPECT_EQ(seen[1].dir, floating->Dir());
    EXPECT_EQ(seen[0].attributes, ground->MasterData()->Attributes());
    EXPECT_EQ(seen[1].attributes, floating->MasterData()->Attributes());
}

}  // namespace
}  // namespace kw
