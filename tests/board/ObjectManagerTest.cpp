#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "board/CharaBase.h"
#include "board/CharaManager.h"
#include "engine/base/Log.h"
#include "engine/scene/AnimatorController.h"
#include "engine/scene/Button.h"
#include "engine/text/TextLabel.h"
#include "support/BoardScene.h"
#include "support/CharaTestKit.h"
#include "support/SpriteAnimFixture.h"

namespace kw {
namespace {

using kwtest::TestChara;
using kwtest::TestCharaManager;
using kwtest::WallManager;
using SpeedType = GameCommonFunc::MoveParam::SpeedType;

// A test character answers a pass with its own id as the amount, so the list of amounts shows who
// answered and in which order.
struct Report {
    ObjectType type;
    std::vector<int32_t> params;  // the action params of the reported requests
    int64_t frame;
};

// A board with the map stand-in and one manager of test characters made from the shipped
// character template, their parts under two content nodes on their own layers.
class ObjectManagerTest : public ::testing::Test {
protected:
    ObjectManagerTest()
        : m_ssContent(Board().Scene().CreateNode("SSContent")),
          m_uiContent(Board().Scene().CreateNode("UIContent")) {
        // Two different layers, so that a part hung under the wrong content node shows up by its
        // number.
        m_ssContent.SetLayer(8);
        m_uiContent.SetLayer(5);
        // The template added below names this widget type and builds on the character template, so
        // both are put in place before it.
        CharaBase::RegisterWidget<TestChara>(m_board.Templates(), "TestChara");
        m_board.AddContentTemplate("Character");
        m_board.AddTemplate("TestChara",
                            R"({"template": "Character", "widgets": [{"type": "TestChara"}]})");
        m_map = &m_board.Scene().CreateNode("Map").AddComponent<WallManager>();
        m_manager = &m_board.Scene().CreateNode("Enemy").AddComponent<TestCharaManager>();
        m_board.UseSprites(m_anims.Data());
        m_map->SetContext(m_board.Context());
        m_manager->SetContext(m_board.Context());
        m_manager->SetObjectTemplate(m_board.Templates(), "TestChara");
        m_manager->SetContentTransforms(&m_ssContent, &m_uiContent);
        // The manager finds the map through this function, which is how walls reach its placement.
        // It reads the members at the time of the call, and types without a manager here give
        // null.
        GetManagerFunc lookup = [this](ObjectType _type) -> ObjectManagerBase* {
            if (_type == ObjectType::MAP) {
                return m_map;
            }
            return _type == ObjectType::ENEMY ? m_manager : nullptr;
        };
        // Keeps only the amounts of the requests. A report without requests is still recorded,
        // with an empty list, so tests can count passes that produced nothing.
        auto report = [this](ObjectType _type, std::vector<ObjectActionData> _datas) {
            Report made{_type, {}, m_board.Loop().FrameCount()};
            for (const auto& data : _datas) {
                made.params.push_back(data.GetActionParam());
            }
            m_reports.push_back(made);
        };
        m_map->Initialize(report, lookup, {}, {});
        m_manager->Initialize(report, lookup, {}, {});
    }

    kwtest::BoardScene& Board() { return m_board; }

    // Adds one character and returns it, or null if no cell was free. Both callbacks must have
    // come, in order and once each, by the time the call returns, whether or not a character was
    // made; the counters they refer to are locals of this function.
    TestChara* Add(int32_t _id, Grid _grid) {
        const size_t before = m_manager->CharaList().size();
        int first = 0;
        int second = 0;
        m_manager->AddBasic(
            _id, _grid, 0, [&] { ++first; },
            [&] {
                EXPECT_EQ(first, 1);
                ++second;
            });
        EXPECT_EQ(first, 1);
        EXPECT_EQ(second, 1);
        // A new character is appended, so the last entry is the one just made. The size tells it
        // apart from an older one that was already last.
        return m_manager->CharaList().size() > before ? m_manager->CharaList().back() : nullptr;
    }

    // Declared before the two node references, because they are bound to nodes that this scene
    // creates.
    kwtest::BoardScene m_board;
    kwtest::SpriteAnimFixture m_anims;
    engine::Node& m_ssContent;
    engine::Node& m_uiContent;
    WallManager* m_map = nullptr;
    TestCharaManager* m_manager = nullptr;
    std::vector<Report> m_reports;
};

TEST_F(ObjectManagerTest, WithoutCharactersActionAndReceiveReportAtOnceWithNothing) {
    const auto move = m_board.Common().GetMoveParam(DirType::UP, SpeedType::LOW);
    m_manager->Action(*move);
    ASSERT_EQ(m_reports.size(), 1u);
    // With nobody to wait for, the pass ends inside the call: no frame is stepped before the
    // report is checked.
    m_manager->Receive(ObjectActionData::Create(ActionEffectData::ValueType::DAMAGE, 5, -1));
    ASSERT_EQ(m_reports.size(), 2u);
    for (const Report& report : m_reports) {
        EXPECT_EQ(report.type, ObjectType::ENEMY);
        EXPECT_TRUE(report.params.empty());
    }
    EXPECT_EQ(m_manager->GetObjectStatus({3, 3}), ObjectStatus::NOT_EXIST);
}

TEST_F(ObjectManagerTest, PlacementTakesAFreeWantedCellAndLinksTheParts) {
    TestChara* chara = Add(7, {5, 7});
    ASSERT_NE(chara, nullptr);
    EXPECT_EQ(chara->Basic()->Id(), 7);
    EXPECT_EQ(chara->Basic()->Grid(), Grid(5, 7));
    EXPECT_EQ(chara->Dir(), DirType::DOWN);
    EXPECT_FALSE(chara->IsDelete());

    // The character's node stays under the manager, named after its class; its parts moved
    // to the content nodes and took their layers.
    engine::Node& node = chara->GetNode();
    EXPECT_EQ(node.Parent(), &m_manager->GetNode());
    EXPECT_EQ(node.Name(), "TestChara");
    ASSERT_NE(chara->SSObject(), nullptr);
    ASSERT_NE(chara->UIObject(), nullptr);
    EXPECT_EQ(chara->SSObject()->Parent(), &m_ssContent);
    EXPECT_EQ(chara->UIObject()->Parent(), &m_uiContent);
    EXPECT_EQ(chara->SSObject()->Layer(), 8);
    ASSERT_NE(chara->LightMask(), nullptr);
    EXPECT_EQ(chara->LightMask()->Layer(), 8);
    // The text lies below the overlay's root, so this shows that the layer is handed down to
    // nested nodes.
    EXPECT_EQ(chara->UIObject()->Find("TextParent/DamageText")->Layer(), 5);
    ASSERT_NE(chara->SS(), nullptr);
    ASSERT_NE(chara->InfoButton(), nullptr);
    ASSERT_NE(chara->UIAnimator(), nullptr);
    EXPECT_TRUE(chara->UIAnimator()->HasClip("ObjectDamage"));
    EXPECT_NE(
        chara->UIObject()->Find(CharaBase::kDamageTextPath)->GetComponent<engine::TextLabel>(),
        nullptr);

    // Placed at once: the drawn part at the cell with the row's depth, the overlay flat, the
    // light mask cancelling the depth.
    EXPECT_EQ(chara->SSObject()->LocalPosition(), engine::Vector3(480, -672, -35));
    // A cell is 96 wide and high: 5 * 96 = 480 across and -7 * 96 = -672 down. The depth of -35 on
    // row 7 belongs to the drawn part alone, and the mask's 35 brings its sum back to 0.
    EXPECT_EQ(chara->UIObject()->LocalPosition(), engine::Vector3(480, -672, 0));
    EXPECT_EQ(chara->LightMask()->LocalPosition(), engine::Vector3(0, 0, 35));
    EXPECT_EQ(m_manager->GetObjectStatus({5, 7}), ObjectStatus::CLOSE);

    // The next one asked for the same cell stands next to it.
    TestChara* second = Add(8, {5, 7});
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->Basic()->Grid(), Grid(5, 7));
    // Which neighbouring cell it gets is left open; only a different cell close by is required.
    EXPECT_LE(GameCommonFunc::GetDistanceCount(second->Basic()->Grid(), {5, 7}), 2);

    // Its report function is the manager's: a pass over both reports once.
    m_manager->Receive(ObjectActionData::Create(ActionEffectData::ValueType::DAMAGE, 1, -1));
    // Two characters answered but the manager reported once, with their requests joined in the
    // order in which they were added.
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports[0].params, (std::vector<int32_t>{7, 8}));
}

TEST_F(ObjectManagerTest, PlacementAnywhereDrawsXThenYFromEightToTwentyTwo) {
    m_board.Random().Seed(42);
    // A second generator with the same seed predicts each cell. This works only while a placement
    // draws exactly two numbers, x before y, and nothing else in the loop draws from the board's
    // generator; one extra draw would shift all later rounds.
    engine::Random expected;
    expected.Seed(42);
    int lowest = 99;
    int highest = -1;
    for (int i = 0; i < 300; ++i) {
        const int x = expected.Range(8, 23);
        const int y = expected.Range(8, 23);
        TestChara* chara = Add(1, Grid::None);
        ASSERT_NE(chara, nullptr);
        // On an empty board the wanted cell is free, so it is taken as drawn.
        ASSERT_EQ(chara->Basic()->Grid(), Grid(x, y)) << i;
        lowest = std::min({lowest, x, y});
        highest = std::max({highest, x, y});
        // Empties the board again. Otherwise a later draw could hit a taken cell and the character
        // would be moved off the predicted one.
        m_manager->Setup();
    }
    // The start values 99 and -1 lie outside the range, so both ends must really have been drawn.
    // The upper bound 23 is exclusive, which makes 22 the highest.
    EXPECT_EQ(lowest, 8);
    EXPECT_EQ(highest, 22);
}

TEST_F(ObjectManagerTest, FloatingCharactersStandOnWallsGroundOnesDoNot) {
    m_map->m_walls = {{10, 10}};
    TestChara* ground = Add(1, {10, 10});
    ASSERT_NE(ground, nullptr);
    EXPECT_NE(ground->Basic()->Grid(), Grid(10, 10));
    m_manager->Setup();
    // Placement goes by the manager's attributes at the time of adding, so they are changed before
    // the next character is made.
    m_manager->m_attributes = {Attribute::FLOAT, Attribute::ENEMY};
    TestChara* floating = Add(2, {10, 10});
    ASSERT_NE(floating, nullptr);
    EXPECT_EQ(floating->Basic()->Grid(), Grid(10, 10));

    // Floating or not, characters block each other; with every reachable cell taken nothing
    // is made and both callbacks still come.
    for (int x = 0; x < 32; ++x) {
        for (int y = 0; y < 32; ++y) {
            m_map->m_walls.insert({x, y});
        }
    }
    // Back to ground, since floating characters could still stand on the walls that now fill the
    // board. Both a named cell and a free choice must give up instead of searching forever.
    m_manager->m_attributes = {Attribute::GROUND};
    EXPECT_EQ(Add(3, {4, 4}), nullptr);
    EXPECT_EQ(Add(3, Grid::None), nullptr);
    // The one left is the floating character from above; the failed attempts neither added nor
    // removed anything.
    EXPECT_EQ(m_manager->CharaList().size(), 1u);
}

TEST_F(ObjectManagerTest, ACharacterLeavingDuringReceiveIsCountedAndGoneAtTheReport) {
    TestChara* first = Add(1, {5, 5});
    TestChara* leaving = Add(2, {8, 5});
    TestChara* third = Add(3, {11, 5});
    // The delays reverse the order of the list: the third answers at once, the leaving one after a
    // frame and the first last.
    first->m_receiveDelayFrames = 3;
    leaving->m_receiveDelayFrames = 1;
    leaving->m_deleteOnReceive = true;
    third->m_receiveDelayFrames = 0;
    // These references can be asked whether their node still exists, which the plain pointers
    // cannot once the character is gone.
    const engine::NodeRef leavingNode(&leaving->GetNode());
    const engine::NodeRef leavingSS(leaving->SSObject());
    const engine::NodeRef leavingUI(leaving->UIObject());

    m_manager->Receive(ObjectActionData::Create(ActionEffectData::ValueType::DAMAGE, 1, -1));
    EXPECT_TRUE(m_reports.empty());
    m_board.Frames(2);
    EXPECT_TRUE(m_reports.empty());
    // The leaving character has answered by now but stays in the list, because removal waits for
    // the end of the pass. Taking it out earlier would change the list while answers are still
    // being counted.
    EXPECT_EQ(m_manager->CharaList().size(), 3u);
    m_board.Frames(2);
    ASSERT_EQ(m_reports.size(), 1u);
    // In the order the characters reported, the leaving one included.
    EXPECT_EQ(m_reports[0].params, (std::vector<int32_t>{3, 2, 1}));
    EXPECT_EQ(m_manager->CharaList(), (std::vector<TestChara*>{first, third}));
    EXPECT_EQ(m_manager->GetObjectStatus({8, 5}), ObjectStatus::NOT_EXIST);
    EXPECT_FALSE(leavingNode.IsAlive());
    EXPECT_FALSE(leavingSS.IsAlive());
    EXPECT_FALSE(leavingUI.IsAlive());

    // The next pass counts the two that are left.
    m_manager->Receive(ObjectActionData::Create(ActionEffectData::ValueType::DAMAGE, 1, -1));
    m_board.Frames(4);
    // If the manager still waited for three answers, this report would not come.
    ASSERT_EQ(m_reports.size(), 2u);
    EXPECT_EQ(m_reports[1].params, (std::vector<int32_t>{3, 1}));
}

TEST_F(ObjectManagerTest, AStrayReportIsNotCountedButItsRequestsGoOn) {
    TestChara* chara = Add(4, {5, 5});
    m_manager->Receive(ObjectActionData::Create(ActionEffectData::ValueType::DAMAGE, 1, -1));
    ASSERT_EQ(m_reports.size(), 1u);
    engine::LogCapture log;
    // The first pass is already over, as its only character answered at once. An empty answer now
    // is logged and dropped; the one below carries a request, which is passed on by itself right
    // away.
    chara->ReportNow({});
    EXPECT_EQ(m_reports.size(), 1u);
    chara->ReportNow({ObjectActionData::Create(ActionEffectData::ValueType::DAMAGE, 9, -1)});
    ASSERT_EQ(m_reports.size(), 2u);
    EXPECT_EQ(m_reports[1].params, (std::vector<int32_t>{9}));
    EXPECT_EQ(log.Count("Enemy: a report outside a pass"), 2);

    // The next pass counts afresh.
    m_manager->Receive(ObjectActionData::Create(ActionEffectData::ValueType::DAMAGE, 1, -1));
    // The two stray answers did not upset the count: one character, one answer, one report.
    ASSERT_EQ(m_reports.size(), 3u);
    EXPECT_EQ(m_reports[2].params, (std::vector<int32_t>{4}));
}

TEST_F(ObjectManagerTest, SetupRemovesEveryCharacterAndDropsWaitForAllOfThem) {
    TestChara* chara = Add(1, {5, 5});
    const engine::NodeRef ss(chara->SSObject());
    m_manager->Setup();
    EXPECT_TRUE(m_manager->CharaList().empty());
    // The list is empty at once, but the drawn node is only looked at after a frame has passed.
    m_board.Frames(1);
    EXPECT_FALSE(ss.IsAlive());

    // Three drawn at one cell spread around it; the finishes come once each.
    int first = 0;
    int second = 0;
    m_manager->AddDrop(
        123, {6, 6}, [&] { ++first; }, [&] { ++second; });
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    // This drop makes three characters, yet each callback came once for the whole drop rather than
    // once per character.
    ASSERT_EQ(m_manager->CharaList().size(), 3u);
    EXPECT_EQ(m_manager->CharaList()[0]->Basic()->Grid(), Grid(6, 6));
    EXPECT_NE(m_manager->CharaList()[1]->Basic()->Grid(), Grid(6, 6));
    // Nothing drawn: both at once.
    m_manager->AddDrop(
        0, {6, 6}, [&] { ++first; }, [&] { ++second; });
    // The counters run on from the first drop, so 2 means one more call each, even though nothing
    // was there to wait for.
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 2);
}

}  // namespace
}  // namespace kw
