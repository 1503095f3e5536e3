/*
 * Plays the animations of a small JSON fixture and checks events, poses, visibility and materials
 * against numbers worked out from its keys. The instances share one const document, while play
 * position, visibility choices and material table belong to each instance. Play picks an animation
 * and a pass count; Update then moves the position by a time in seconds, fires the user data it
 * passes and, when a counted play runs out, calls the end handler. Handlers are set before the
 * updates they should see, and poses are read from PartStates after an Update.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/spriteanim/SpriteAnimInstance.h"

namespace {

using engine::SpriteAnimDocument;
using engine::SpriteAnimInstance;
using engine::SpriteAnimUserDataEvent;

// One step at 60 updates per second. It has no exact binary form, so 60 of them add up to a
// rounded second, and the tests that expect an end on update 6 or 60 need the instance to tolerate
// that error.
constexpr double kFrame = 1.0 / 60.0;

// "attack" (0): 10 frames at 10 fps, one second; "wait" (1): 3 frames at 30
// fps, a tenth.
const std::string kDocument = R"({
  "atlas": "atlas_a",
  "materials": ["atlas_a", "icon_blank"],
  "cells": [{"name": "body", "x": 0, "y": 0, "w": 32, "h": 32},
            {"name": "body2", "x": 32, "y": 0, "w": 32, "h": 32}],
  "parts": [{"name": "root"},
            {"name": "Body", "parent": "root", "cell": "body", "order": 2},
            {"name": "Light", "parent": "Body", "cell": "body", "order": 3, "x": 10, "alpha": 0.5},
            {"name": "Shadow", "parent": "root", "cell": "body", "order": 1},
            {"name": "part_1", "parent": "Light", "material": 1, "order": 4}],
  "animations": [
    {"name": "attack", "fps": 10, "frames": 10,
     "tracks": {
       "Body": {"x": [{"frame": 0, "value": 0}, {"frame": 4, "value": 40},
                      {"frame": 6, "value": 60, "interp": "step"}, {"frame": 8, "value": 0}],
                "rotation": [{"frame": 0, "value": 90}],
                "cell": [{"frame": 0, "value": "body"}, {"frame": 5, "value": "body2"}],
                "tint": [{"frame": 0, "value": "#ff0000"}, {"frame": 4, "value": "#0000ff"}]},
       "Light": {"visible": [{"frame": 0, "value": false}, {"frame": 3, "value": true}]}},
     "userData": [{"frame": 3, "part": "Body", "text": "Action"},
                  {"frame": 9, "part": "root", "text": "break"}]},
    {"name": "wait", "fps": 30, "frames": 3,
     "userData": [{"frame": 0, "part": "root", "text": "a"},
                  {"frame": 2, "part": "Shadow", "text": "b"}]}
  ]
})";

// The local static parses the fixture on the first call and later calls return the same document.
// EXPECT is used because a gtest ASSERT needs a function that returns void.
std::shared_ptr<const SpriteAnimDocument> Document() {
    static auto parsed = SpriteAnimDocument::Parse(kDocument, "fixture.json");
    EXPECT_TRUE(parsed.document) << parsed.error;
    return parsed.document;
}

// Records what the handlers see, with the number of the Update that produced
// it.
struct Recorder {
    std::vector<std::string> texts;
    std::vector<int> textUpdates;
    std::vector<int> endUpdates;
    // Run raises this before it calls Update, so the first update is number 1 and 18 stands for 18
    // / 60 = 0.3 s.
    int update = 0;
    // The end handler returns this; false makes the instance ask for its destruction.
    bool stays = true;

    // The handlers capture this, so the recorder must stay at its address while the instance can
    // still call them.
    void Attach(SpriteAnimInstance& _instance) {
        _instance.SetUserDataHandler(
            [this](SpriteAnimInstance&, const SpriteAnimUserDataEvent& _event) {
                texts.push_back(_event.text);
                textUpdates.push_back(update);
            });
        _instance.SetPlayEndHandler([this](SpriteAnimInstance&) {
            endUpdates.push_back(update);
            return stays;
        });
    }
    void Run(SpriteAnimInstance& _instance, int _updates, double _delta = kFrame) {
        for (int i = 0; i < _updates; ++i) {
            ++update;
            _instance.Update(_delta);
        }
    }
};

TEST(SpriteAnimInstance, OnceEndsExactlyOnceAfterItsDurationWithUserDataFirst) {
    SpriteAnimInstance instance(Document());
    Recorder recorder;
    recorder.Attach(instance);
    ASSERT_TRUE(instance.Play(0, 1));
    // 59 / 60 s is about frame 9.83: the last frame is showing, but its tenth of a second is not
    // over yet.
    recorder.Run(instance, 59);
    EXPECT_TRUE(recorder.endUpdates.empty());
    EXPECT_TRUE(instance.IsPlaying());
    recorder.Run(instance, 1);  // one second of 60 frames
    EXPECT_EQ(recorder.endUpdates, (std::vector<int>{60}));
    EXPECT_FALSE(instance.IsPlaying());
    EXPECT_TRUE(instance.IsEnded());
    EXPECT_DOUBLE_EQ(instance.FrameTime(), 9.0);  // holds the last frame
    // Two more seconds must add neither a second end call nor more texts.
    recorder.Run(instance, 120);
    EXPECT_EQ(recorder.endUpdates.size(), 1u);
    // Frame 3 is reached after 0.3 s, frame 9 after 0.9 s: both before the end.
    EXPECT_EQ(recorder.texts, (std::vector<std::string>{"Action", "break"}));
    EXPECT_EQ(recorder.textUpdates, (std::vector<int>{18, 54}));
    EXPECT_FALSE(instance.WantsDestroy());
}

TEST(SpriteAnimInstance, LoopNeverEndsAndFiresEachKeyOncePerPass) {
    SpriteAnimInstance instance(Document());
    Recorder recorder;
    recorder.Attach(instance);
    // A count of 0 loops until stopped.
    instance.Play(1, 0);
    recorder.Run(instance,
                 60);  // one second: ten passes of 0.1 s, the eleventh just begun
    EXPECT_TRUE(recorder.endUpdates.empty());
    EXPECT_TRUE(instance.IsPlaying());
    int a = 0;
    int b = 0;
    for (const std::string& text : recorder.texts) {
        (text == "a" ? a : b)++;
    }
    // "a" sits on frame 0 and fires as a pass begins, so the eleventh pass already counts. "b"
    // waits for frame 2, which is 2 / 30 s or four updates into a pass.
    EXPECT_EQ(a, 11);
    EXPECT_EQ(b, 10);
    EXPECT_EQ(instance.Passes(), 10);
}

TEST(SpriteAnimInstance, LargeStepsStillFireEveryKeyOfEveryPassInOrder) {
    struct Case {
        int animation;
        int times;
        double delta;
        std::vector<std::string> texts;
        size_t ends;
    };
    const Case cases[] = {
        // 0.25 s of a 0.1 s loop: two whole passes and frames 0..1 of the third.
        {1, 0, 0.25, {"a", "b", "a", "b", "a"}, 0},
        // A counted play of two passes stops after the second.
        {1, 2, 0.25, {"a", "b", "a", "b"}, 1},
        // Far past the end of a one-shot: everything once, then the end.
        {0, 1, 5.0, {"Action", "break"}, 1},
    };
    for (const Case& c : cases) {
        SpriteAnimInstance instance(Document());
        Recorder recorder;
        recorder.Attach(instance);
        instance.Play(c.animation, c.times);
        // One Update takes the whole delta, so the instance has to walk through the passes in
        // turn. Jumping 0.25 s ahead would land on frame 1.5 of the third pass and lose the keys
        // of the first two.
        recorder.Run(instance, 1, c.delta);
        EXPECT_EQ(recorder.texts, c.texts) << c.animation << " x" << c.times;
        EXPECT_EQ(recorder.endUpdates.size(), c.ends) << c.animation << " x" << c.times;
    }
}

TEST(SpriteAnimInstance, PlayEndHandlerDecidesWhetherTheInstanceStays) {
    SpriteAnimInstance instance(Document());
    Recorder recorder;
    recorder.stays = false;
    recorder.Attach(instance);
    instance.Play(1, 1);
    // Six updates are 0.1 s, the full length of "wait".
    recorder.Run(instance, 6);
    EXPECT_EQ(recorder.endUpdates, (std::vector<int>{6}));
    EXPECT_TRUE(instance.WantsDestroy());
    recorder.Run(instance, 6);
    EXPECT_EQ(recorder.texts.size(), 2u);  // nothing runs any more

    // A handler may start the next animation, and removing itself is safe.
    SpriteAnimInstance chained(Document());
    int ends = 0;
    // The counter is raised before the handler is replaced, because it is reached through this
    // lambda's own capture; afterwards the body uses only its parameter.
    chained.SetPlayEndHandler([&ends](SpriteAnimInstance& _self) {
        ++ends;
        _self.SetPlayEndHandler(nullptr);
        _self.Play(1, 0);
        return true;
    });
    chained.Play(1, 1);
    // The first play ends on update 6. The other 24 updates belong to the endless play begun in
    // the handler.
    for (int i = 0; i < 30; ++i) {
        chained.Update(kFrame);
    }
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(chained.IsPlaying());
    EXPECT_EQ(chained.Times(), 0);
    EXPECT_FALSE(chained.WantsDestroy());
}

TEST(SpriteAnimInstance, HandlerThatStopsThePlayHaltsTheRestOfTheUpdate) {
    SpriteAnimInstance instance(Document());
    std::vector<std::string> texts;
    instance.SetUserDataHandler(
        [&texts](SpriteAnimInstance& _self, const SpriteAnimUserDataEvent& _e) {
            texts.push_back(_e.text);
            // Stopping here must cut the running Update short: its 1.0 s would otherwise cover ten
            // passes of two keys each.
            if (_e.text == "b") {
                _self.Stop();
            }
        });
    instance.Play(1, 0);
    instance.Update(1.0);
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(instance.IsPlaying());
    // The play halted on the frame of "b"; resuming goes on from there into the
    // next pass.
    EXPECT_DOUBLE_EQ(instance.FrameTime(), 2.0);
    ASSERT_TRUE(instance.Resume());
    // A zero step after Resume must not fire "b" again, although the position still lies exactly
    // on its key.
    instance.Update(0.0);
    EXPECT_EQ(texts.size(), 2u);
    // One frame at 30 fps moves from 2 to 3, the length of the animation, so the position wraps to
    // frame 0 and fires "a".
    instance.Update(1.0 / 30.0);
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "b", "a"}));
}

TEST(SpriteAnimInstance, StopHoldsAndResumeContinuesButNotAfterTheEnd) {
    SpriteAnimInstance instance(Document());
    EXPECT_FALSE(instance.Resume());  // nothing played yet
    instance.Play(0, 1);
    instance.Update(0.25);
    instance.Stop();
    // Has no effect while stopped; if it counted, the position would be 7.5 instead of 2.5.
    instance.Update(0.5);
    EXPECT_DOUBLE_EQ(instance.FrameTime(), 2.5);
    ASSERT_TRUE(instance.Resume());
    instance.Update(0.25);
    EXPECT_DOUBLE_EQ(instance.FrameTime(), 5.0);
    instance.Update(1.0);
    EXPECT_TRUE(instance.IsEnded());
    // IsPlaying is false after a stop and after an end alike, but only the stopped play has
    // something left to resume.
    EXPECT_FALSE(instance.Resume());
}

TEST(SpriteAnimInstance, RefusesAnimationsThatDoNotExist) {
    engine::LogCapture log;
    SpriteAnimInstance instance(Document());
    EXPECT_EQ(instance.AnimationCount(), 2);
    // Valid indexes are 0 and 1, and a negative pass count is refused even with a valid index. A
    // refused call must not select anything, so the current animation stays -1.
    EXPECT_FALSE(instance.Play(2, 1));
    EXPECT_FALSE(instance.Play(-1, 0));
    EXPECT_FALSE(instance.Play(0, -1));
    EXPECT_EQ(log.Count("SpriteAnim: fixture.json has no animation 2 (2 animations)"), 1);
    EXPECT_EQ(instance.CurrentAnimation(), -1);
}

TEST(SpriteAnimInstance, EvaluatesPartsAtKeysAndBetween) {
    SpriteAnimInstance instance(Document());
    // Part ids count from 1, with 0 or less for an unknown name, while PartStates is indexed from
    // 0.
    const int body = instance.PartId("Body") - 1;
    const int light = instance.PartId("Light") - 1;
    instance.Play(0, 1);
    struct Case {
        double seconds;  // since the start
        float x;
        int cell;
        bool lightDrawn;
    };
    // Seconds times 10 gives the frame. Frame 2 lies halfway between the x keys 0 and 40; frame 5
    // lies halfway between 40 and 60 and also switches the cell; frame 7.5 still holds the 60 of
    // the step key. All times stay below 1 s, so the play does not end.
    const Case cases[] = {
        {0.0, 0.0f, 0, false}, {0.2, 20.0f, 0, false}, {0.4, 40.0f, 0, true},
        {0.5, 50.0f, 1, true}, {0.6, 60.0f, 1, true},  {0.75, 60.0f, 1, true},  // stepped key
        {0.8, 0.0f, 1, true},  {0.95, 0.0f, 1, true},
    };
    double at = 0.0;
    for (const Case& c : cases) {
        // Update takes a delta, so the time of the previous case is subtracted. The first delta is
        // 0 and must still produce a pose.
        instance.Update(c.seconds - at);
        at = c.seconds;
        EXPECT_NEAR(instance.PartStates()[body].local.x, c.x, 1e-4) << c.seconds;
        EXPECT_EQ(instance.PartStates()[body].local.cell, c.cell) << c.seconds;
        EXPECT_EQ(instance.PartStates()[light].drawn, c.lightDrawn) << c.seconds;
        // Body is turned a quarter: Light, 10 along Body's x, sits 10 above it.
        EXPECT_NEAR(instance.PartStates()[light].world.tx, c.x, 1e-4) << c.seconds;
        EXPECT_NEAR(instance.PartStates()[light].world.ty, 10.0f, 1e-4) << c.seconds;
        EXPECT_NEAR(instance.PartStates()[light].world.b, 1.0f, 1e-6) << c.seconds;
    }
    EXPECT_FLOAT_EQ(instance.PartStates()[light].alpha, 0.5f);
    // A new play starts at frame 0 again, so 0.2 s is frame 2 of the 4 between the tint keys.
    instance.Play(0, 1);
    instance.Update(0.2);  // halfway from red to blue
    EXPECT_NEAR(instance.PartStates()[body].local.tint.r, 0.5f, 1e-5);
    EXPECT_NEAR(instance.PartStates()[body].local.tint.b, 0.5f, 1e-5);
    // Parts without a track keep their rest pose; the drawing order follows
    // "order".
    EXPECT_NEAR(instance.PartStates()[instance.PartId("Shadow") - 1].world.tx, 0.0f, 1e-6);
    // The values are part indexes sorted by "order": root, which gives none, then Shadow 1, Body
    // 2, Light 3 and part_1 4.
    EXPECT_EQ(instance.DrawOrder(), (std::vector<int>{0, 3, 1, 2, 4}));
}

TEST(SpriteAnimInstance, HidingAPartTakesItsChildrenAlong) {
    SpriteAnimInstance instance(Document());
    instance.Play(0, 1);
    instance.Update(0.5);  // Light visible in the animation from frame 3
    // Reads the state afresh on each call, because SetPartVisible must take effect without an
    // Update in between.
    auto drawn = [&instance](const char* _name) {
        return static_cast<bool>(instance.PartStates()[instance.PartId(_name) - 1].drawn);
    };
    EXPECT_LE(instance.PartId("Ghost"), 0);
    EXPECT_FALSE(instance.SetPartVisible(instance.PartId("Ghost"), false, true));
    ASSERT_TRUE(instance.SetPartVisible(instance.PartId("Body"), false, true));
    EXPECT_FALSE(drawn("Body"));
    EXPECT_FALSE(drawn("Light"));
    EXPECT_FALSE(drawn("part_1"));
    EXPECT_TRUE(drawn("Shadow"));
    EXPECT_TRUE(drawn("root"));
    // Showing the part alone leaves its children hidden; the choice survives a
    // new play.
    ASSERT_TRUE(instance.SetPartVisible(instance.PartId("Body"), true, false));
    instance.Play(0, 1);
    instance.Update(0.5);
    EXPECT_TRUE(drawn("Body"));
    // The animation itself shows Light at frame 5, so what hides it here is the earlier choice; a
    // part is drawn only when both agree.
    EXPECT_FALSE(drawn("Light"));
    EXPECT_FALSE(instance.IsPartShown(instance.PartId("part_1")));
    ASSERT_TRUE(instance.SetPartVisible(instance.PartId("root"), true, true));
    EXPECT_TRUE(drawn("Light"));
    EXPECT_TRUE(drawn("part_1"));
}

TEST(SpriteAnimInstance, MaterialChangesStayWithTheirInstance) {
    SpriteAnimInstance first(Document());
    SpriteAnimInstance second(Document());
    engine::SpriteAnimMaterialTable table = first.CopyMaterials();
    ASSERT_TRUE(table.SetTexture(1, "item_icon_7"));
    // The fixture lists two materials, so index 2 is refused rather than added.
    EXPECT_FALSE(table.SetTexture(2, "nothing"));
    EXPECT_EQ(first.Materials().Texture(1), "icon_blank");  // a copy, not a view
    ASSERT_TRUE(first.ApplyMaterials(table));
    EXPECT_EQ(first.Materials().Texture(1), "item_icon_7");
    EXPECT_EQ(first.Materials().Texture(0), "atlas_a");
    EXPECT_EQ(second.Materials().Texture(1), "icon_blank");
    EXPECT_EQ(Document()->Materials()[1], "icon_blank");
    engine::LogCapture log;
    // One entry against the document's two: the table is refused as a whole and slot 0 keeps its
    // texture.
    EXPECT_FALSE(second.ApplyMaterials(engine::SpriteAnimMaterialTable({"only"})));
    EXPECT_EQ(second.Materials().Texture(0), "atlas_a");
}

}  // namespace
