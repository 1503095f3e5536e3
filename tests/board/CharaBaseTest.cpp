/*
 * Checks how a board character's cell, drawn position and callbacks relate while it moves, what
 * its sprite user data triggers, and where its light mask hangs. The fixture creates the character
 * through a manager; tests then call the character directly or let the manager run an action.
 * Manager reports and camera or break events land in lists on the fixture, to be compared with the
 * expected times and order. Tests advance the clock by hand through Frames, so an effect seen
 * before such a call happened inside the call under test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/CharaBase.h"
#include "engine/base/Log.h"
#include "spriteanim/SpriteAnimObject.h"
#include "support/BoardScene.h"
#include "support/CharaTestKit.h"
#include "support/SpriteAnimFixture.h"

namespace kw {
namespace {

using kwtest::SpriteAnimFixture;
using kwtest::TestChara;
using kwtest::TestCharaManager;
using MoveParam = GameCommonFunc::MoveParam;
using SpeedType = MoveParam::SpeedType;

// The fixture's character without its "Light" part.
std::string WithoutLight() {
    // The literal must match the fixture's text to the letter: otherwise find would give npos, and
    // erase would throw std::out_of_range in the fixture's constructor.
    std::string text = SpriteAnimFixture::Character();
    const std::string light =
        R"({"name": "Light", "parent": "Body", "cell": "light", "order": 2},)";
    text.erase(text.find(light), light.size());
    return text;
}

// One test character on (5, 5) made from the shipped character template, on a board whose
// clock has run one frame (so a move's first step has a frame time to add).
class CharaBaseTest : public ::testing::Test {
protected:
    CharaBaseTest()
        : m_anims({{"chara", SpriteAnimFixture::Character()}, {"plain", WithoutLight()}}) {
        CharaBase::RegisterWidget<TestChara>(m_board.Templates(), "TestChara");
        m_board.AddContentTemplate("Character");
        m_board.AddTemplate("TestChara",
                            R"({"template": "Character", "widgets": [{"type": "TestChara"}]})");
        m_manager = &m_board.Scene().CreateNode("Enemy").AddComponent<TestCharaManager>();
        m_board.UseSprites(m_anims.Data());
        m_manager->SetContext(m_board.Context());
        m_manager->SetObjectTemplate(m_board.Templates(), "TestChara");
        // The first callback keeps the clock time of a report, not its contents, so a test can
        // measure how long an action took. The last one prefixes camera parameters to tell them
        // from break events.
        m_manager->Initialize(
            [this](ObjectType, std::vector<ObjectActionData>) {
                m_reportTimes.push_back(m_board.Loop().Time());
            },
            {}, {},
            [this](const std::vector<std::string>& _params) {
                m_events.push_back("camera:" + Join(_params));
            });
        m_board.Frames(1);
        m_manager->AddBasic(1, {5, 5}, 0, {}, {});
        m_chara = m_manager->CharaList().at(0);
    }

    static std::string Join(const std::vector<std::string>& _params) {
        std::string text;
        for (const auto& param : _params) {
            text += (text.empty() ? "" : ",") + param;
        }
        return text;
    }
    engine::Vector3 Drawn() const { return m_chara->SSObject()->LocalPosition(); }
    engine::Vector3 Overlay() const { return m_chara->UIObject()->LocalPosition(); }

    kwtest::BoardScene m_board;
    SpriteAnimFixture m_anims;
    TestCharaManager* m_manager = nullptr;
    TestChara* m_chara = nullptr;
    std::vector<double> m_reportTimes;
    // Break and camera events share this list so that their relative order can be checked.
    std::vector<std::string> m_events;
};

TEST_F(CharaBaseTest, MoveParamsBySpeedType) {
    const GameCommonFunc& common = m_board.Common();
    const auto stop = common.GetMoveParam(DirType::RIGHT, SpeedType::STOP);
    const auto low = common.GetMoveParam(DirType::UL, SpeedType::LOW);
    const auto high = common.GetMoveParam(DirType::DOWN, SpeedType::HIGH);
    ASSERT_TRUE(stop && low && high);
    EXPECT_EQ(stop->Dir(), DirType::RIGHT);
    EXPECT_EQ(stop->GetSpeedValue(), 0.0f);
    EXPECT_EQ(stop->Curve(), nullptr);
    EXPECT_EQ(low->MoveSpeedType(), SpeedType::LOW);
    // The speed value is the duration of a step in seconds, so LOW, at 0.4, is slower than HIGH,
    // at 0.1.
    EXPECT_FLOAT_EQ(low->GetSpeedValue(), 0.4f);
    EXPECT_EQ(low->Curve(), common.ObjectMoveNormalCurve());
    EXPECT_FLOAT_EQ(high->GetSpeedValue(), 0.1f);
    EXPECT_EQ(high->Curve(), common.ObjectMoveFastCurve());
    // 3 and -1 match no speed type and give an empty result, not a default speed.
    EXPECT_FALSE(common.GetMoveParam(DirType::RIGHT, static_cast<SpeedType>(3)));
    EXPECT_FALSE(common.GetMoveParam(DirType::RIGHT, static_cast<SpeedType>(-1)));

    // A screen vector gives its direction with the depth left out: (0, 1, -100) is straight up.
    const auto up = common.GetMoveParam(Vector3(0.0f, 1.0f, -100.0f), SpeedType::LOW);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->Dir(), DirType::UP);
    // Screen y grows upwards, so (-3, -3) points down and to the left.
    EXPECT_EQ(common.GetMoveParam(Vector3(-3.0f, -3.0f, 0.0f), SpeedType::HIGH)->Dir(),
              DirType::DL);
}

TEST_F(CharaBaseTest, MoveToTheOwnCellCallsBackAtOnceAndAStopMoveLandsInTheSameFrame) {
    int calls = 0;
    const engine::Vector3 before = Drawn();
    const engine::TaskHandle own =
        m_chara->Move({5, 5}, 0.4f, m_board.Common().ObjectMoveNormalCurve(), [&] { ++calls; });
    // No frame has run since the call: the callback has to fire inside Move, and the returned
    // handle is already done.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(own.IsDone());
    EXPECT_EQ(Drawn(), before);

    const auto stop = m_board.Common().GetMoveParam(DirType::DR, SpeedType::STOP);
    m_chara->Move({6, 6}, *stop, [&] { ++calls; });
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(m_chara->Basic()->Grid(), Grid(6, 6));
    // A cell is 96 units wide and rows grow downwards: 6 * 96 = 576, with y negated. Depth is -5
    // per row, so row 6 gives -30.
    EXPECT_EQ(Drawn(), engine::Vector3(576, -576, -30));
    EXPECT_EQ(Overlay(), engine::Vector3(576, -576, 0));
    // The mask's own depth is the opposite of the sprite node's, 30 against -30, which cancels the
    // depth of the row.
    EXPECT_EQ(m_chara->LightMask()->LocalPosition(), engine::Vector3(0, 0, 30));
}

TEST_F(CharaBaseTest, AMoveTakesTheCellAtOnceAndItsTimeOnTheClock) {
    const double start = m_board.Loop().Time();
    double end = -1.0;
    m_chara->Move({6, 6}, 0.4f, std::make_shared<engine::Curve>(engine::Curve::Linear()),
                  [&] { end = m_board.Loop().Time(); });
    // Occupancy sees the new cell while the move still plays.
    EXPECT_EQ(m_chara->Basic()->Grid(), Grid(6, 6));
    EXPECT_EQ(m_manager->GetObjectStatus({6, 6}), ObjectStatus::CLOSE);
    EXPECT_EQ(m_manager->GetObjectStatus({5, 5}), ObjectStatus::NOT_EXIST);

    // Halfway after 0.2 s along the linear curve, depth included; the overlay stays flat.
    m_board.Frames(11);
    // Move takes its first step at once, so 11 frames make 12 steps of 1/60 s, which is 0.2 s.
    // From column 5 to 6 that is 480 + 48 = 528, and the depth is midway between -25 and -30.
    EXPECT_NEAR(Drawn().x, 528.0f, 1e-3f);
    EXPECT_NEAR(Drawn().y, -528.0f, 1e-3f);
    EXPECT_NEAR(Drawn().z, -27.5f, 1e-3f);
    EXPECT_NEAR(Overlay().x, 528.0f, 1e-3f);
    EXPECT_EQ(Overlay().z, 0.0f);
    EXPECT_NEAR(m_chara->LightMask()->LocalPosition().z, 27.5f, 1e-3f);
    m_board.Frames(12);
    // The 24th step has landed the character, yet the callback waits for the next frame, when the
    // clock itself has advanced by the full 0.4 s.
    EXPECT_EQ(end, -1.0);
    EXPECT_EQ(Drawn(), engine::Vector3(576, -576, -30));
    m_board.Frames(1);
    EXPECT_NEAR(end - start, 0.4, 1e-9);

    // A LOW step of the character's action reports through its manager 0.4 s after it starts.
    const double actionStart = m_board.Loop().Time();
    m_manager->Action(*m_board.Common().GetMoveParam(DirType::RIGHT, SpeedType::LOW));
    EXPECT_EQ(m_chara->Basic()->Grid(), Grid(7, 6));
    EXPECT_TRUE(m_reportTimes.empty());
    // Thirty frames are 0.5 s, more than the step needs, so the checks use the time recorded by
    // the report and not the present one.
    m_board.Frames(30);
    ASSERT_EQ(m_reportTimes.size(), 1u);
    EXPECT_NEAR(m_reportTimes[0] - actionStart, 0.4, 1e-9);
    EXPECT_EQ(Drawn(), engine::Vector3(672, -576, -30));
}

TEST_F(CharaBaseTest, UserDataRunsBreakAndCameraCommandsInOrder) {
    const FinishCallback callback = [this] { m_events.push_back("break"); };
    engine::LogCapture log;
    m_chara->SetupSSUserDataEvent(SpriteAnimObject::kActionUserData, callback);
    EXPECT_TRUE(m_events.empty());
    EXPECT_TRUE(log.Lines().empty());

    m_chara->SetupSSUserDataEvent(R"({"m_commandList": [{"m_type": "break"},
        {"m_type": "camera", "m_param": ["move", "3", "4"]}, {"m_type": "light_alpha",
        "m_param": ["0.5"]}]})",
                                  callback);
    // Commands run inside the call in list order, and the camera gets its parameters without the
    // type. light_alpha leaves no event here.
    EXPECT_EQ(m_events, (std::vector<std::string>{"break", "camera:move,3,4"}));

    m_events.clear();
    m_chara->SetupSSUserDataEvent(
        R"({"m_commandList": [{"m_type": "camera", "m_param": ["shake"]}, {"m_type": "break"}]})",
        callback);
    EXPECT_EQ(m_events, (std::vector<std::string>{"camera:shake", "break"}));

    // Broken user data is logged and does nothing; an absent callback is skipped.
    m_events.clear();
    // A number where the type's text belongs makes the data unreadable, and the log line gives the
    // path to that field.
    m_chara->SetupSSUserDataEvent(R"({"m_commandList": [{"m_type": 3}]})", callback);
    m_chara->SetupSSUserDataEvent(R"({"m_commandList": [{"m_type": "break"}]})", {});
    EXPECT_TRUE(m_events.empty());
    EXPECT_TRUE(log.Contains("m_commandList[0].m_type"));
}

TEST_F(CharaBaseTest, TheLightMaskHangsOnTheLightPartOnlyWhenThereIsOne) {
    engine::Node* lightMask = m_chara->LightMask();
    ASSERT_NE(lightMask, nullptr);
    EXPECT_FALSE(lightMask->ActiveSelf());
    ASSERT_TRUE(m_chara->SetupSSObject("chara"));
    engine::Node* light = m_chara->SS()->GetPartsTransform("Light");
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(lightMask->Parent(), light);
    EXPECT_TRUE(lightMask->ActiveSelf());
    EXPECT_EQ(lightMask->LocalScale(), engine::Vector2(96, 96));
    EXPECT_EQ(lightMask->LocalPosition(), engine::Vector3(0, 0, -1));

    // Another animation: the mask leaves the old instance before it goes, and hides without a
    // light.
    ASSERT_TRUE(m_chara->SetupSSObject("plain"));
    // The frame gives the old instance time to be destroyed. A mask still parented to it would go
    // with it, so the pointer must be unchanged.
    m_board.Frames(1);
    ASSERT_EQ(m_chara->LightMask(), lightMask);
    EXPECT_EQ(lightMask->Parent(), m_chara->SSObject());
    EXPECT_FALSE(lightMask->ActiveSelf());
    // An unknown name fails and leaves the current animation in place.
    EXPECT_FALSE(m_chara->SetupSSObject("missing"));
    EXPECT_EQ(m_chara->SS()->FileName(), "plain");
}

}  // namespace
}  // namespace kw
