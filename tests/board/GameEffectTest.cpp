/*
 * Plays effects from a small pool on a simulated board and checks when the finish callback fires,
 * where the light mask sits and which entry is picked. A request goes through CreateEffect to an
 * idle pool entry, which then runs frame by frame on the board's loop. Tests therefore start
 * effects, step the loop until a counter or the pool changes, and only then look at the entry. The
 * two fixture animations differ in one command: "fx" calls back at its break, "fx_light" has none
 * and calls back at its end. Counters are locals captured by reference, so they have to outlive
 * the effects that use them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/GameCommonFunc.h"
#include "board/GameEffect.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "spriteanim/SpriteAnimObject.h"
#include "support/BoardScene.h"
#include "support/SpriteAnimFixture.h"

namespace kw {
namespace {

using kwtest::SpriteAnimFixture;

// The fixture's effect with its "break" command replaced by a light change and a camera command.
std::string WithoutBreak() {
    std::string text = SpriteAnimFixture::Character(2, 6);
    const std::string breakCommand = R"({"m_commandList": [{"m_type": "break"}]})";
    const std::string commands =
        R"({"m_commandList": [{"m_type": "light_alpha", "m_param": ["0.5"]},
                              {"m_type": "camera", "m_param": ["shake", "2"]}]})";
    // The search resumes behind the inserted text, so a replacement is not scanned again. When the
    // break text is not found the animation stays as it was, and the spelling here must therefore
    // match the fixture's output exactly.
    for (size_t at = text.find(breakCommand); at != std::string::npos;
         at = text.find(breakCommand, at + commands.size())) {
        text.replace(at, breakCommand.size(), commands);
    }
    return text;
}

// A pool of two effects made from the shipped effect template. The effect "fx" lasts 12 frames
// with a "break" at frame 6 (6 animation frames at 30 fps on a 60 fps clock).
class GameEffectTest : public ::testing::Test {
protected:
    // m_pool is a node of m_board's scene, so m_board has to be declared before it. The two
    // instances are placed under the pool node before SetupEffectPool, which leaves EffectList
    // with two entries.
    GameEffectTest()
        : m_anims({{"fx", SpriteAnimFixture::Character(2, 6)}, {"fx_light", WithoutBreak()}}),
          m_pool(m_board.Scene().CreateNode("Effects")) {
        m_board.AddContentTemplate("GameEffect");
        m_board.Templates().Instantiate("GameEffect", m_pool);
        m_board.Templates().Instantiate("GameEffect", m_pool);
        m_board.Common().SetupEffectPool(m_pool, m_anims.Data(), &m_board.Templates(),
                                         "GameEffect");
        m_board.Frames(1);
    }

    GameEffect& Entry(size_t _index) { return *m_board.Common().EffectList().at(_index); }
    FinishCallback Count(int& _calls) {
        return [&_calls] { ++_calls; };
    }
    // The list is read again on each check because the pool can grow while a test runs. The limit
    // of 120 frames is ten times the 12-frame effect, so false means an entry got stuck.
    bool RunUntilIdle() {
        return m_board.Loop().RunUntil(
            [this] {
                for (GameEffect* effect : m_board.Common().EffectList()) {
                    if (effect->IsPlaying()) {
                        return false;
                    }
                }
                return true;
            },
            120);
    }

    kwtest::BoardScene m_board;
    SpriteAnimFixture m_anims;
    engine::Node& m_pool;
};

TEST_F(GameEffectTest, BreakCallsBackBeforeTheEndAndTheEndDoesNotAgain) {
    ASSERT_EQ(m_board.Common().EffectList().size(), 2u);
    int calls = 0;
    m_board.Common().CreateEffect("fx", 1, {3, 4}, {}, Count(calls));
    GameEffect& effect = Entry(0);
    EXPECT_TRUE(effect.IsPlaying());
    EXPECT_FALSE(Entry(1).IsPlaying());
    // Cells are 96 units wide and y grows downwards: cell {3, 4} gives 3 * 96 = 288 and -4 * 96 =
    // -384.
    EXPECT_EQ(effect.SSObject()->LocalPosition(), engine::Vector3(288, -384, -200));
    EXPECT_EQ(effect.SS()->AnimId(), 1);
    // The light mask rides on the animation's light.
    engine::Node* lightMask = effect.LightMask();
    ASSERT_NE(lightMask, nullptr);
    EXPECT_EQ(lightMask->Parent(), effect.SS()->GetPartsTransform("Light"));
    EXPECT_TRUE(lightMask->ActiveSelf());
    EXPECT_EQ(lightMask->LocalScale(), engine::Vector2(96, 96));
    EXPECT_EQ(lightMask->LocalPosition(), engine::Vector3(0, 0, -1));

    // The break comes at frame 6, so the effect still has about half its length to play when the
    // counter reaches 1.
    ASSERT_TRUE(m_board.Loop().RunUntil([&] { return calls == 1; }, 30));
    EXPECT_TRUE(effect.IsPlaying());
    ASSERT_TRUE(RunUntilIdle());
    // Twenty more frames are longer than a whole effect, enough for a wrong second callback at the
    // end to show up.
    m_board.Frames(20);
    EXPECT_EQ(calls, 1);
    // Home again and hidden; the instance went with the end.
    EXPECT_EQ(lightMask->Parent(), effect.SSObject());
    EXPECT_FALSE(lightMask->ActiveSelf());
    EXPECT_EQ(effect.SS()->FileName(), "");
}

TEST_F(GameEffectTest, BusyEntriesAreSkippedAndAFullPoolGrows) {
    int calls = 0;
    m_board.Common().CreateEffect("fx", 0, {1, 1}, {}, Count(calls));
    m_board.Common().CreateEffect("fx", 0, {2, 2}, {}, Count(calls));
    EXPECT_TRUE(Entry(0).IsPlaying());
    EXPECT_TRUE(Entry(1).IsPlaying());
    EXPECT_EQ(Entry(1).SSObject()->LocalPosition(), engine::Vector3(192, -192, -200));
    // Both entries are busy here and no frame has run since, so this request can only be met by a
    // third instance made from the template.
    m_board.Common().CreateEffect("fx", 0, {3, 3}, {}, Count(calls));
    ASSERT_EQ(m_board.Common().EffectList().size(), 3u);
    EXPECT_EQ(Entry(2).GetNode().Parent(), &m_pool);
    EXPECT_TRUE(Entry(2).IsPlaying());
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(calls, 3);

    // Idle again: the first entry in pool order takes the next effect.
    m_board.Common().CreateEffect("fx", 0, {4, 4}, {}, Count(calls));
    EXPECT_TRUE(Entry(0).IsPlaying());
    EXPECT_FALSE(Entry(1).IsPlaying());
}

TEST_F(GameEffectTest, WithoutATemplateAFullPoolCallsBackAtOnce) {
    // Setting up again without templates keeps the two existing entries but takes away the means
    // to add more.
    m_board.Common().SetupEffectPool(m_pool, m_anims.Data());
    int calls = 0;
    m_board.Common().CreateEffect("fx", 0, {1, 1}, {}, Count(calls));
    m_board.Common().CreateEffect("fx", 0, {1, 1}, {}, Count(calls));
    engine::LogCapture log;
    m_board.Common().CreateEffect("fx", 0, {1, 1}, {}, Count(calls));
    // No frame has run, so neither playing effect has reached its break: the one call belongs to
    // the refused request. The other two follow during RunUntilIdle, which makes 3.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(log.Count("CreateEffect: no free effect for \"fx\""), 1);
    EXPECT_EQ(m_board.Common().EffectList().size(), 2u);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(calls, 3);
}

TEST_F(GameEffectTest, WithoutBreakTheEndCallsBackAndCommandsReachLightAndCamera) {
    int calls = 0;
    std::vector<std::string> camera;
    m_board.Common().CreateEffect(
        "fx_light", 0, {5, 5},
        [&](const std::vector<std::string>& _params) {
            camera.insert(camera.end(), _params.begin(), _params.end());
        },
        Count(calls));
    GameEffect& effect = Entry(0);
    ASSERT_NE(effect.LightSprite(), nullptr);
    // The light starts fully transparent, so the 0.5 seen later must come from the light_alpha
    // command. Red staying at 1 shows that the command touches alpha alone.
    EXPECT_EQ(effect.LightSprite()->GetColor().a, 0.0f);
    ASSERT_TRUE(m_board.Loop().RunUntil([&] { return !camera.empty(); }, 30));
    EXPECT_EQ(camera, (std::vector<std::string>{"shake", "2"}));
    EXPECT_EQ(effect.LightSprite()->GetColor().a, 0.5f);
    EXPECT_EQ(effect.LightSprite()->GetColor().r, 1.0f);
    // The commands sit where "fx" has its break, yet the counter is still 0: without a break the
    // caller waits for the end.
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(calls, 1);

    // An animation that does not exist shows nothing and the caller goes on at once.
    engine::LogCapture log;
    // The counter goes from 1 to 2 with no frame in between, so the callback runs inside
    // CreateEffect. The entry stays idle.
    m_board.Common().CreateEffect("missing", 0, {5, 5}, {}, Count(calls));
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(effect.IsPlaying());
    EXPECT_TRUE(log.Contains("missing"));
}

}  // namespace
}  // namespace kw
