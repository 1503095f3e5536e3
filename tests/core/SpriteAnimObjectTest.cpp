/*
 * Drives a SpriteAnimObject on a scene node through its life: Setup makes a child node with a
 * player, an animation is started once or in a loop, and frames are run by hand. Clear, or the
 * auto-delete of a finished animation, makes the object forget its instance at once, while the
 * child node leaves the scene at the end of the frame. Many expectations therefore depend on
 * whether a frame was run in between. Timing is exact, because one game frame advances an
 * animation by half a frame. The last test parses user data text on its own, without a scene.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/spriteanim/SpriteAnimPlayer.h"
#include "engine/tasks/FrameLoop.h"
#include "spriteanim/SpriteAnimObject.h"
#include "support/SpriteAnimFixture.h"

namespace {

using kw::SpriteAnimObject;
using kwtest::SpriteAnimFixture;

// The template name is appended to this prefix in the log, so it has to match the logged text
// character for character.
const std::string kNotFound = "指定の名前のSSデータが見つかりません:FILENAME = ";

// A scene on the virtual clock (60 frames a second) with templates "chara" (20 animations of
// 6 frames at 30 fps: 12 game frames each) and "fx" (2 animations), and one holder node.
class SpriteAnimObjectTest : public ::testing::Test {
protected:
    SpriteAnimObjectTest()
        : m_anims({{"chara", SpriteAnimFixture::Character()},
                   {"fx", SpriteAnimFixture::Character(2, 3)}}),
          m_scene(m_loop),
          m_holder(m_scene.CreateNode("Enemy")),
          m_ss(m_holder.AddComponent<SpriteAnimObject>()) {
        // The sprite objects of the screens above the board find their templates through the
        // root's lookup; a board hands its own in (Setup with the templates).
        m_anims.InstallAsRoot();
        // Set before any Setup, so that the child made later can take the layer over.
        m_holder.SetLayer(5);
    }

    void Frames(int _count) {
        for (int i = 0; i < _count; ++i) {
            m_loop.RunFrame();
        }
    }
    // Valid only while an instance exists: after a successful Setup and before Clear or an
    // auto-delete.
    const engine::SpriteAnimInstance& Instance() { return m_ss.Player()->Instance(); }
    // Part ids start at 1 and the states are stored from 0, hence the subtraction. _part has to
    // name a part of the current template.
    bool Drawn(const char* _part) {
        return Instance().PartStates()[Instance().PartId(_part) - 1].drawn;
    }

    // The order of these members matters: the constructor initialises them from top to bottom. The
    // scene needs the loop, the holder needs the scene, and the component needs the holder.
    // Destruction runs the other way, so the templates outlive the object that uses them.
    SpriteAnimFixture m_anims;
    engine::FrameLoop m_loop;
    engine::Scene m_scene;
    engine::Node& m_holder;
    SpriteAnimObject& m_ss;
};

TEST_F(SpriteAnimObjectTest, SetupMakesTheInstanceAsAChildOnTheHoldersLayer) {
    // With no instance the count and the id are -1 and the file name is empty; Clear brings the
    // count and the name back to these values.
    EXPECT_EQ(m_ss.GetAnimCount(), -1);
    EXPECT_EQ(m_ss.FileName(), "");
    EXPECT_EQ(m_ss.AnimId(), -1);
    ASSERT_TRUE(m_ss.Setup("chara"));
    ASSERT_EQ(m_holder.ChildCount(), 1u);
    engine::Node* child = m_holder.Child(0);
    EXPECT_EQ(child->Name(), "chara");
    EXPECT_EQ(child->Layer(), 5);
    EXPECT_EQ(child->LocalPosition().x, 0.0f);
    EXPECT_EQ(child->LocalRotation(), 0.0f);
    EXPECT_EQ(child->GetComponent<engine::SpriteAnimPlayer>(), m_ss.Player());
    EXPECT_EQ(m_ss.FileName(), "chara");
    // Setup alone starts nothing: the 20 animations are there, but the id stays -1 until one is
    // set.
    EXPECT_EQ(m_ss.AnimId(), -1);
    EXPECT_EQ(m_ss.GetAnimCount(), 20);

    // Another file replaces the instance; Clear leaves nothing.
    ASSERT_TRUE(m_ss.Setup("fx"));
    EXPECT_EQ(m_ss.GetAnimCount(), 2);
    EXPECT_EQ(m_holder.Child(0)->ActiveSelf(), false);  // the old one, gone at the frame's end
    Frames(1);
    ASSERT_EQ(m_holder.ChildCount(), 1u);
    EXPECT_EQ(m_holder.Child(0)->Name(), "fx");
    m_ss.Clear();
    // The object reports no instance right after Clear, before the frame that removes the child
    // node.
    EXPECT_EQ(m_ss.GetAnimCount(), -1);
    EXPECT_EQ(m_ss.FileName(), "");
    Frames(1);
    EXPECT_EQ(m_holder.ChildCount(), 0u);
}

TEST_F(SpriteAnimObjectTest, SetupOfTheLoadedNameKeepsTheRunningAnimation) {
    ASSERT_TRUE(m_ss.Setup("chara"));
    m_ss.SetAnimationLoop(3);
    Frames(5);
    const engine::SpriteAnimPlayer* player = m_ss.Player();
    const double time = Instance().FrameTime();
    EXPECT_TRUE(m_ss.Setup("chara"));
    // The same player pointer means the instance was kept and not rebuilt; the animation id, loop
    // flag and time carry on as well.
    EXPECT_EQ(m_ss.Player(), player);
    EXPECT_EQ(m_ss.AnimId(), 3);
    EXPECT_TRUE(m_ss.IsLoop());
    EXPECT_EQ(Instance().FrameTime(), time);
    EXPECT_TRUE(Instance().IsPlaying());
}

TEST_F(SpriteAnimObjectTest, SetupOfAnUnknownNameFailsAndKeepsTheCurrentInstance) {
    ASSERT_TRUE(m_ss.Setup("chara"));
    m_ss.SetAnimationLoop(1);
    const engine::SpriteAnimPlayer* player = m_ss.Player();
    engine::LogCapture log;
    EXPECT_FALSE(m_ss.Setup("ghost"));
    EXPECT_EQ(log.Count(kNotFound + "ghost"), 1);
    // The failed Setup leaves the player, name and animation untouched, so a caller may ignore the
    // result and go on showing the old one.
    EXPECT_EQ(m_ss.Player(), player);
    EXPECT_EQ(m_ss.FileName(), "chara");
    EXPECT_EQ(m_ss.AnimId(), 1);
    Frames(1);
    EXPECT_EQ(m_holder.ChildCount(), 1u);
    EXPECT_TRUE(Instance().IsPlaying());

    // Without any installed templates every name is unknown.
    kw::SpriteAnimData::Install(nullptr);
    // Uses a name that is not loaded, because Setup of the loaded name succeeds by keeping what is
    // there.
    EXPECT_FALSE(m_ss.Setup("chara2"));
    EXPECT_EQ(log.Count(kNotFound + "chara2"), 1);
    // Puts the fixture's templates back, so that teardown starts from the state the constructor
    // made.
    kw::SpriteAnimData::Install(&m_anims.Data());
}

TEST_F(SpriteAnimObjectTest, OnceEndsOnTimeAndAutoDeleteForgetsTheInstance) {
    ASSERT_TRUE(m_ss.Setup("chara"));
    int ends = 0;
    // Starting values that differ from the expected "" and -1, so a callback that did not write
    // them cannot pass.
    std::string nameAtEnd = "?";
    int idAtEnd = 0;
    m_ss.SetAnimationOnce(18, true, [&] {
        ++ends;
        nameAtEnd = m_ss.FileName();
        idAtEnd = m_ss.AnimId();
    });
    EXPECT_EQ(m_ss.AnimId(), 18);
    EXPECT_FALSE(m_ss.IsLoop());
    // Eleven game frames are 5.5 animation frames, just short of the 6 that the animation lasts.
    Frames(11);
    EXPECT_EQ(ends, 0);
    Frames(1);  // 6 frames at 30 fps: the twelfth game frame
    EXPECT_EQ(ends, 1);
    // The instance is forgotten before the end callback runs, so a callback sees an empty object
    // and cannot read from it which animation ended.
    EXPECT_EQ(nameAtEnd, "");
    EXPECT_EQ(idAtEnd, -1);
    EXPECT_EQ(m_ss.GetAnimCount(), -1);
    EXPECT_EQ(m_holder.ChildCount(), 0u);  // destroyed at the end of that frame
    Frames(30);
    EXPECT_EQ(ends, 1);

    // The same name now makes a new instance.
    ASSERT_TRUE(m_ss.Setup("chara"));
    EXPECT_EQ(m_holder.ChildCount(), 1u);
    EXPECT_EQ(m_ss.GetAnimCount(), 20);
}

TEST_F(SpriteAnimObjectTest, OnceWithoutAutoDeleteStaysOnItsLastFrame) {
    ASSERT_TRUE(m_ss.Setup("chara"));
    int ends = 0;
    m_ss.SetAnimationOnce(4, false, [&ends] { ++ends; });
    // More than three times the length of 12 game frames, to show that the end is reported once
    // and not per pass.
    Frames(40);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(m_ss.FileName(), "chara");
    EXPECT_EQ(m_ss.AnimId(), 4);
    EXPECT_TRUE(Instance().IsEnded());
    EXPECT_EQ(m_holder.ChildCount(), 1u);
    // Body's y goes to the animation's number on the last frame.
    EXPECT_FLOAT_EQ(Instance().PartStates()[Instance().PartId("Body") - 1].local.y, 4.0f);

    // A loop started afterwards never ends.
    m_ss.SetAnimationLoop(2);
    EXPECT_TRUE(m_ss.IsLoop());
    Frames(200);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(Instance().IsPlaying());
    // 200 game frames at 12 a pass make 16 full passes and part of another.
    EXPECT_GE(Instance().Passes(), 16);
}

TEST_F(SpriteAnimObjectTest, OnceThatCannotPlayEndsAtOnce) {
    engine::LogCapture log;
    int ends = 0;
    m_ss.SetAnimationOnce(0, false, [&ends] { ++ends; });  // no instance
    // The end callback runs even though nothing could play, so a caller waiting for it is not left
    // hanging.
    EXPECT_EQ(ends, 1);
    ASSERT_TRUE(m_ss.Setup("fx"));
    // "fx" has animations 0 and 1 only. Auto-delete still applies when the animation is missing,
    // so the instance is gone afterwards.
    m_ss.SetAnimationOnce(7, true, [&ends] { ++ends; });  // no such animation
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(m_ss.FileName(), "");
    EXPECT_EQ(m_ss.AnimId(), -1);
    EXPECT_EQ(log.Count("SpriteAnim: anim/fx.json has no animation 7 (2 animations)"), 1);
    Frames(20);
    EXPECT_EQ(ends, 2);
}

TEST_F(SpriteAnimObjectTest, UserDataArrivesAsTextWithTheBreakBeforeTheEnd) {
    ASSERT_TRUE(m_ss.Setup("chara"));
    // Texts and the end mark go into one list, so their order is tested and not just their number.
    std::vector<std::string> seen;
    m_ss.SetUserDataCallback([&seen](const std::string& _text) { seen.push_back(_text); });
    m_ss.SetAnimationOnce(0, false, [&seen] { seen.push_back("end"); });
    Frames(20);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], "Action");
    EXPECT_EQ(seen[2], "end");
    // Only the second text is JSON. The first is the plain word "Action", which the parser would
    // refuse, so a receiver has to tell the two apart before parsing.
    auto parsed = SpriteAnimObject::JsonUserData::Parse(seen[1]);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    ASSERT_EQ(parsed.data.m_commandList.size(), 1u);
    EXPECT_EQ(parsed.data.m_commandList[0].m_type, "break");
    EXPECT_TRUE(parsed.data.m_commandList[0].m_param.empty());
}

TEST_F(SpriteAnimObjectTest, ClearingFromInsideAUserDataCallbackIsSafe) {
    ASSERT_TRUE(m_ss.Setup("chara"));
    int texts = 0;
    int ends = 0;
    m_ss.SetUserDataCallback([&](const std::string& _text) {
        ++texts;
        // Lets the first text pass and clears on the second, while the player is still in the
        // middle of delivering it.
        if (_text != SpriteAnimObject::kActionUserData) {
            m_ss.Clear();
        }
    });
    m_ss.SetAnimationOnce(0, false, [&ends] { ++ends; });
    Frames(30);
    EXPECT_EQ(texts, 2);
    // Clear drops the pending end callback: a caller that clears early is not told that the
    // animation ended.
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(m_holder.ChildCount(), 0u);
    EXPECT_EQ(m_ss.GetAnimCount(), -1);
}

TEST_F(SpriteAnimObjectTest, SetActiveHidesAndStopsShowsAndResumesButNeverRestarts) {
    ASSERT_TRUE(m_ss.Setup("chara"));
    m_ss.SetAnimationLoop(0);
    Frames(5);
    const double time = Instance().FrameTime();
    m_ss.SetActive(true);  // already visible: nothing happens
    EXPECT_EQ(Instance().FrameTime(), time);
    EXPECT_TRUE(Instance().IsPlaying());

    m_ss.SetActive(false);
    EXPECT_FALSE(m_holder.ActiveSelf());
    // Hiding acts on the holder node and also pauses playback, so the ten frames run below do not
    // move the time.
    EXPECT_FALSE(Instance().IsPlaying());
    Frames(10);
    EXPECT_EQ(Instance().FrameTime(), time);

    m_ss.SetActive(true);
    EXPECT_TRUE(m_holder.ActiveSelf());
    EXPECT_TRUE(Instance().IsPlaying());
    EXPECT_EQ(Instance().FrameTime(), time);
    Frames(1);
    // Resumes from the stored time: one game frame at 60 a second adds half a frame of a 30 fps
    // animation.
    EXPECT_DOUBLE_EQ(Instance().FrameTime(), time + 0.5);
}

TEST_F(SpriteAnimObjectTest, PartsHideWithTheirChildrenAndMissingPartsAreLogged) {
    ASSERT_TRUE(m_ss.Setup("chara"));
    m_ss.SetAnimationLoop(0);
    Frames(1);
    engine::LogCapture log;
    m_ss.SetActiveParts("Shadow", false, true);
    EXPECT_FALSE(Drawn("Shadow"));
    // The children follow even when the caller says otherwise.
    m_ss.SetActiveParts("Body", false, false);
    EXPECT_FALSE(Drawn("Body"));
    // "Light" and "part_1" are hidden along with "Body" although the last argument is false.
    // "TextParent" stays drawn, as it is not hidden through "Body".
    EXPECT_FALSE(Drawn("Light"));
    EXPECT_FALSE(Drawn("part_1"));
    EXPECT_TRUE(Drawn("TextParent"));
    m_ss.SetActiveEffectParts("Body", true);
    // The effect call on "Body" brings "Light" back, which the call above had hidden.
    EXPECT_TRUE(Drawn("Light"));
    // A gauge shows one cell.
    for (int i = 0; i < 10; ++i) {
        m_ss.SetActiveParts("Gauge0" + std::to_string(i), i == 3, true);
    }
    EXPECT_TRUE(Drawn("Gauge03"));
    EXPECT_FALSE(Drawn("Gauge04"));
    EXPECT_TRUE(log.Lines().empty());

    m_ss.SetActiveParts("Ghost", true, true);
    m_ss.SetActiveEffectParts("Ghost", true);
    // The two calls on the unknown part leave one line of each kind and change nothing else that
    // is tested here.
    EXPECT_EQ(log.Count("Not Find IDGetParts"), 1);
    EXPECT_EQ(log.Count("Error!!:_partsName = Ghost"), 1);
    m_ss.Clear();
    m_ss.SetActiveParts("Body", true, true);  // no instance: no part either
    EXPECT_EQ(log.Count("Not Find IDGetParts"), 2);
}

TEST_F(SpriteAnimObjectTest, PartTransformsFollowTheAnimation) {
    ASSERT_TRUE(m_ss.Setup("chara"));
    engine::LogCapture log;
    EXPECT_EQ(m_ss.GetPartsTransform("Ghost"), nullptr);
    // Asking for a part gives a scene node that hangs below the nodes of its parent parts: the
    // instance, then "root", "Body" and "part_1".
    engine::Node* item = m_ss.GetPartsTransform("part_1");
    ASSERT_NE(item, nullptr);
    // A successful look-up is logged as well, so this count has to be taken before the part is
    // asked for again.
    EXPECT_EQ(log.Count("name = part_1"), 1);
    EXPECT_EQ(item->Name(), "part_1");
    ASSERT_NE(item->Parent(), nullptr);
    EXPECT_EQ(item->Parent()->Name(), "Body");
    EXPECT_EQ(item->Parent()->Parent()->Name(), "root");
    EXPECT_EQ(item->Parent()->Parent()->Parent(), m_holder.Child(0));
    EXPECT_EQ(m_ss.GetPartsTransform("part_1"), item);  // made once
    EXPECT_FLOAT_EQ(m_ss.GetPartsTransform("TextParent")->LocalPosition().y, 60.0f);

    // An icon hung on the part moves with Body (y from 0 to 9 over animation 9).
    engine::Node* icon = item->CreateChild("Icon");
    // The offset is in z alone, so the icon's height can be compared directly with that of "Body".
    icon->SetLocalPosition(0.0f, 0.0f, -2.0f);
    m_ss.SetAnimationOnce(9, false, nullptr);
    // Six game frames reach animation frame 3. With y going from 0 to 9 over frames 0 to 5, that
    // gives 9 * 3 / 5 = 5.4.
    Frames(6);  // half way: frame 3 of 0..5
    EXPECT_NEAR(item->Parent()->LocalPosition().y, 9.0f * 3.0f / 5.0f, 1e-4);
    Frames(6);
    // After twelve frames "Body" rests at 9, and the icon's world height equals it because the
    // other nodes above the icon add nothing to y.
    EXPECT_NEAR(icon->WorldPosition().y, 9.0f, 1e-4);
}

TEST_F(SpriteAnimObjectTest, MaterialTexturesChangeOnOneInstanceOnly) {
    engine::Node& other = m_scene.CreateNode("Other");
    SpriteAnimObject& second = other.AddComponent<SpriteAnimObject>();
    ASSERT_TRUE(m_ss.Setup("chara"));
    ASSERT_TRUE(second.Setup("chara"));
    m_ss.ChangeMaterialTexture(1, "item_icon_3");
    EXPECT_EQ(Instance().Materials().Texture(1), "item_icon_3");
    // Both objects show the same template, yet the second keeps "item_blank": a texture change
    // belongs to the instance and not to the shared document.
    EXPECT_EQ(second.Player()->Instance().Materials().Texture(1), "item_blank");
    engine::LogCapture log;
    m_ss.ChangeMaterialTexture(5, "nothing");
    // An unknown material number is logged with the template name, and the texture set before is
    // left alone.
    EXPECT_EQ(log.Count("SpriteAnimObject: chara has no material 5"), 1);
    EXPECT_EQ(Instance().Materials().Texture(1), "item_icon_3");
}

TEST(SpriteAnimObjectUserData, ParsesCommandListsAndNamesTheFieldAtFault) {
    auto parsed = SpriteAnimObject::JsonUserData::Parse(
        R"({"m_commandList": [{"m_type": "camera", "m_param": ["move", "1", "-2"]},
                              {"m_type": "light_alpha", "m_param": ["0.5"]}, {}]})");
    ASSERT_TRUE(parsed.ok) << parsed.error;
    const auto& commands = parsed.data.m_commandList;
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].m_type, "camera");
    EXPECT_EQ(commands[0].m_param, (std::vector<std::string>{"move", "1", "-2"}));
    EXPECT_EQ(commands[1].m_param, (std::vector<std::string>{"0.5"}));
    // Both fields of a command are optional: the empty object still counts as a command, with an
    // empty type and no parameters.
    EXPECT_EQ(commands[2].m_type, "");
    EXPECT_TRUE(commands[2].m_param.empty());
    EXPECT_TRUE(SpriteAnimObject::JsonUserData::Parse("{}").data.m_commandList.empty());

    struct Case {
        const char* text;
        const char* error;
    };
    // Indexes in the paths count from 0. The first error stops at the bracket because the JSON
    // library's own wording follows it, and the comparison below looks at the beginning of the
    // message only.
    const Case cases[] = {
        {"Action", "user data: not JSON ("},
        {"[]", "user data: expected an object, found an array"},
        {R"({"m_commandList": {}})", "m_commandList: expected an array, found an object"},
        {R"({"m_commandList": [5]})", "m_commandList[0]: expected an object, found a number"},
        {R"({"m_commandList": [{"m_type": 3}]})",
         "m_commandList[0].m_type: expected a string, found a number"},
        {R"({"m_commandList": [{"m_type": "camera", "m_param": "move"}]})",
         "m_commandList[0].m_param: expected an array of strings, found a string"},
        {R"({"m_commandList": [{"m_type": "break"}, {"m_type": "camera", "m_param": ["a", 1]}]})",
         "m_commandList[1].m_param[1]: expected a string, found a number"},
    };
    for (const Case& c : cases) {
        auto failed = SpriteAnimObject::JsonUserData::Parse(c.text);
        EXPECT_FALSE(failed.ok) << c.text;
        EXPECT_EQ(failed.error.rfind(c.error, 0), 0u) << c.text << " -> " << failed.error;
        // A failed parse hands out no commands at all, not even the valid "break" that precedes
        // the faulty one in the last case.
        EXPECT_TRUE(failed.data.m_commandList.empty());
    }
}

}  // namespace
