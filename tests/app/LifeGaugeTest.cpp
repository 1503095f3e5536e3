/*
 * Drives the life gauge frame by frame in a bare scene and reads the result back from the widths,
 * visibility and colours of its nodes. The fixture builds the gauge from a JSON template; Setup
 * then starts a move, and the frames run afterwards carry it to its end and its callback. The last
 * two tests take the parts beneath it alone: GaugeController, which steps the numbers, and
 * ColorGradient, which turns a fraction into a colour. Expected values rest on a frame of 1/60 s,
 * so a 0.5 s move has 30 steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/tasks/FrameLoop.h"
#include "game/ColorGradient.h"
#include "game/GameWidgets.h"
#include "game/GaugeController.h"
#include "game/LifeGauge.h"

namespace {

using engine::Color;
using kw::LifeGauge;

// The heads-up display's life gauge: a main gauge with a life icon, a sub gauge behind it,
// red at empty and green at full, 0.5 s moves and a frame 10 units wider than the maximum.
constexpr const char* kLifeGauge = R"({
  "widgets": [{"type": "LifeGauge", "frame": "Frame", "valueMask": "Frame/Mask",
               "value": "Frame/Mask/Value", "empty": "Frame/Empty", "frameHeight": 40,
               "valueHeight": 30, "emptyHeight": 28, "moveTime": 0.5,
               "gaugeColor": ["#ff0000", "#00ff00"], "lifeIcon": "LifeIcon",
               "subGauge": "Sub", "frameWidthSizeOffset": 10}],
  "children": [
    {"name": "Sub", "widgets": [{"type": "Gauge", "frame": "Sub/Frame", "valueMask": "Sub/Frame/Mask",
                                 "value": "Sub/Frame/Mask/Value", "empty": "Sub/Frame/Empty",
                                 "frameHeight": 40, "valueHeight": 30, "emptyHeight": 28}],
     "children": [{"name": "Frame", "children": [
        {"name": "Mask", "children": [{"name": "Value", "widgets": [{"type": "Image"}]}]},
        {"name": "Empty"}]}]},
    {"name": "Frame", "children": [
      {"name": "Mask", "children": [{"name": "Value", "widgets": [{"type": "Image"}]}]},
      {"name": "Empty"}]},
    {"name": "LifeIcon", "widgets": [{"type": "Image"}]}]
})";

// Each test gets its own loop, scene and gauge, so the life a gauge remembers from one Setup to
// the next does not pass between tests.
class LifeGaugeTest : public ::testing::Test {
protected:
    LifeGaugeTest() {
        // Registered first, so that the widget types named in the template are known when it is
        // added and instantiated.
        kw::GameWidgets::Register(m_library);
        std::string error;
        EXPECT_TRUE(m_library.Add("LifeGauge", kLifeGauge, &error)) << error;
        m_root = m_library.Instantiate("LifeGauge", m_scene);
        m_gauge = m_root->GetComponent<LifeGauge>();
        m_loop.RunFrame();
    }

    // The paths start below the root and have to exist, since the node found is used without a
    // check.
    float Width(const char* _path) const { return m_root->Find(_path)->Rect().size.x; }
    float Height(const char* _path) const { return m_root->Find(_path)->Rect().size.y; }
    bool Shown(const char* _path) const { return m_root->Find(_path)->ActiveSelf(); }
    Color BarColor() const {
        return m_root->Find("Frame/Mask/Value")->GetComponent<engine::Image>()->GetColor();
    }
    Color IconColor() const {
        return m_root->Find("LifeIcon")->GetComponent<engine::Image>()->GetColor();
    }
    // Nothing moves between calls: time passes only through the frames run here.
    void Frames(int _count) {
        for (int i = 0; i < _count; ++i) {
            m_loop.RunFrame();
        }
    }

    // Declared before the scene, which is built on it and so has to be destroyed first. The two
    // pointers below are borrowed from the node tree.
    engine::FrameLoop m_loop;
    engine::Scene m_scene{m_loop};
    engine::TemplateLibrary m_library;
    engine::Node* m_root = nullptr;
    LifeGauge* m_gauge = nullptr;
};

// The channels come from float interpolation, so they are compared with a tolerance. Alpha is not
// compared.
void ExpectColor(const Color& _actual, const Color& _expected) {
    EXPECT_NEAR(_actual.r, _expected.r, 1e-4f);
    EXPECT_NEAR(_actual.g, _expected.g, 1e-4f);
    EXPECT_NEAR(_actual.b, _expected.b, 1e-4f);
}

TEST_F(LifeGaugeTest, OneLifePointIsOneUnitOfWidthColouredByHowFullItIs) {
    ASSERT_NE(m_gauge, nullptr);
    ASSERT_NE(m_gauge->SubLifeGauge(), nullptr);
    struct Case {
        int life, max;
        Color color;
    };
    // Red is 1 - life/max and green is life/max: 30 of 50 gives 0.4 and 0.6. The cases share one
    // gauge, so each move starts from the values of the case before.
    const Case cases[] = {
        {50, 50, {0.0f, 1.0f, 0.0f, 1.0f}},
        {30, 50, {0.4f, 0.6f, 0.0f, 1.0f}},
        {1, 80, {1.0f - 1.0f / 80.0f, 1.0f / 80.0f, 0.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.life) + "/" + std::to_string(c.max));
        int done = 0;
        m_gauge->Setup(c.life, c.max, [&done] { ++done; });
        // Setup takes step 1 itself, 29 frames take the rest and the next one calls back, so 31
        // leaves one to spare.
        Frames(31);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(Width("Frame"), static_cast<float>(c.max + 10));
        EXPECT_EQ(Height("Frame"), 40.0f);
        // The mask alone follows the life. The bar inside it keeps the width of the maximum, so it
        // is cut off rather than squeezed.
        EXPECT_EQ(Width("Frame/Mask"), static_cast<float>(c.life));
        EXPECT_EQ(Height("Frame/Mask"), 30.0f);
        EXPECT_EQ(Width("Frame/Mask/Value"), static_cast<float>(c.max));
        EXPECT_EQ(Width("Frame/Empty"), static_cast<float>(c.max));
        EXPECT_EQ(Height("Frame/Empty"), 28.0f);
        EXPECT_TRUE(Shown("Frame/Mask/Value"));
        ExpectColor(BarColor(), c.color);
        ExpectColor(IconColor(), c.color);
        EXPECT_EQ(m_gauge->BeforeLife(), c.life);
    }
    // No life: the value bar is hidden, the maximum still sizes the bars.
    m_gauge->Setup(0, 80, {});
    Frames(31);
    EXPECT_FALSE(Shown("Frame/Mask/Value"));
    EXPECT_EQ(Width("Frame/Empty"), 80.0f);
    // The colour is still set while the bar is hidden: 0/80 is the red end of the gradient.
    ExpectColor(BarColor(), {1.0f, 0.0f, 0.0f, 1.0f});
}

TEST_F(LifeGaugeTest, AChangeAnimatesFromTheLastShownValuesAndEmptiesTheSubGauge) {
    m_gauge->Setup(30, 50, {});
    Frames(31);
    // Takes effect without a frame: the sub gauge behind stays at 30 while the main bar drops to
    // 18, so the strip between them shows the cost. The 18 is not remembered as the last life.
    m_gauge->SetupSubGauge(30, 18, 50);  // a cost of 12 previewed
    EXPECT_EQ(Width("Sub/Frame/Mask"), 30.0f);
    // The sub gauge's own template entry names no width offset, yet its frame is 50 + 10 wide like
    // the main one.
    EXPECT_EQ(Width("Sub/Frame"), 60.0f);
    EXPECT_EQ(Width("Frame/Mask"), 18.0f);

    // Step k shows 30 less the whole part of 20 x k/30. Step 1 takes off 0.67, cut to 0, so the
    // width is still 30; step 15 gives 20 and step 30 gives 10. The callback comes one frame after
    // the last step.
    int done = 0;
    m_gauge->Setup(10, 50, [&done] { ++done; });
    // Remembered at once; the sub gauge is emptied at once.
    EXPECT_EQ(m_gauge->BeforeLife(), 10);
    // Only the value bar goes; the frame keeps its size.
    EXPECT_FALSE(Shown("Sub/Frame/Mask/Value"));
    EXPECT_EQ(Width("Sub/Frame"), 60.0f);
    // The first step (1/30 of the way) starts from 30, not from the previewed 18.
    EXPECT_EQ(Width("Frame/Mask"), 30.0f);
    ExpectColor(BarColor(), {0.8f, 0.2f, 0.0f, 1.0f});  // the colour of the new value at once
    Frames(14);                                         // half way: 30 - 10
    EXPECT_EQ(Width("Frame/Mask"), 20.0f);
    EXPECT_EQ(done, 0);
    Frames(15);  // the last step reaches 10
    EXPECT_EQ(Width("Frame/Mask"), 10.0f);
    EXPECT_EQ(done, 0);
    Frames(1);
    EXPECT_EQ(done, 1);
}

TEST_F(LifeGaugeTest, UnchangedValuesCallBackAtOnceWithoutAMove) {
    m_gauge->Setup(30, 50, {});
    Frames(31);
    int done = 0;
    // The callback runs inside Setup, so a caller has to be ready for it before Setup returns.
    m_gauge->Setup(30, 50, [&done] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(m_gauge->IsMoving());
}

TEST_F(LifeGaugeTest, ANewMoveReplacesARunningOneAndEndsItsWait) {
    int first = 0;
    int second = 0;
    m_gauge->Setup(40, 50, [&first] { ++first; });
    // Ten frames fall short of the 30 a whole move takes, so the second Setup comes in the middle
    // of the first.
    Frames(10);
    m_gauge->Setup(20, 50, [&second] { ++second; });
    // The replaced move's callback runs within the second Setup, so whoever waits on it is not
    // left hanging. The later check shows that it is not called again at the end.
    EXPECT_EQ(first, 1);
    Frames(31);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(Width("Frame/Mask"), 20.0f);
}

TEST(GaugeController, MovesWholeValuesAndTheMaximumWithTheAfterFrame) {
    engine::FrameLoop loop;
    engine::Scene scene{loop};
    engine::Node& node = scene.CreateNode("Gauge");
    engine::Node* frame = node.CreateChild("Frame");
    auto& gauge = node.AddComponent<kw::GaugeController>();
    gauge.SetGaugeFrame(frame);
    // This frame counts as the first in the total checked at the end.
    loop.RunFrame();
    std::vector<std::pair<int, int>> updates;
    std::vector<float> frames;
    int done = 0;
    gauge.Move(
        0.1f, 30, 10, 20, 20, 0, 10,
        [&](int _value, int _max) {
            updates.emplace_back(_value, _max);
            // Read inside the callback, which shows that the frame has its final width before the
            // first update is reported.
            frames.push_back(frame->Rect().size.x);
        },
        [&done] { ++done; });
    // A move of 0.1 s has six steps. At k = 4 the drop is 6.67, cut to 6, giving 10 - 6 = 4 and 20
    // - 6 = 14. The 20 bounds the run, so a move that never ended would fail the checks below
    // instead of hanging.
    loop.RunUntil([&done] { return done > 0; }, 20);
    // p = k/6: the value drops by the whole part of p x 10.
    EXPECT_EQ(updates, (std::vector<std::pair<int, int>>{
                           {9, 19}, {7, 17}, {5, 15}, {4, 14}, {2, 12}, {0, 10}}));
    EXPECT_EQ(frames, std::vector<float>(6, 20.0f));
    // Started after frame 1: the first step at once, five more in frames 2 to 6, the end in 7.
    EXPECT_EQ(loop.FrameCount(), 7);
}

TEST(ColorGradient, ParsesEvenOrTimedKeys) {
    kw::ColorGradient gradient;
    std::string error;
    ASSERT_TRUE(
        kw::ColorGradient::Parse({"#ff0000@0", "#ffff00@0.25", "#00ff00@1"}, gradient, &error))
        << error;
    // Outside 0 to 1 the nearest end colour holds.
    ExpectColor(gradient.Evaluate(-1.0f), {1.0f, 0.0f, 0.0f, 1.0f});
    ExpectColor(gradient.Evaluate(0.125f), {1.0f, 0.5f, 0.0f, 1.0f});
    // Half way between the keys at 0.25 and 1: (0.625 - 0.25) / 0.75 = 0.5, so red has fallen to
    // half.
    ExpectColor(gradient.Evaluate(0.625f), {0.5f, 1.0f, 0.0f, 1.0f});
    ExpectColor(gradient.Evaluate(2.0f), {0.0f, 1.0f, 0.0f, 1.0f});
    // Without times the keys are spread evenly, here at 0, 0.5 and 1, so 0.5 falls exactly on
    // blue. Colour names are taken as well as hex values.
    ASSERT_TRUE(kw::ColorGradient::Parse({"red", "blue", "#00ff00"}, gradient, &error));
    ExpectColor(gradient.Evaluate(0.5f), {0.0f, 0.0f, 1.0f, 1.0f});

    EXPECT_FALSE(kw::ColorGradient::Parse({"#ff0000", "#00ff00@1"}, gradient, &error));
    EXPECT_EQ(error, "either every entry has an @time or none has");
    EXPECT_FALSE(kw::ColorGradient::Parse({"#ff0000@2"}, gradient, &error));
    EXPECT_EQ(error, "entry 0: \"2\" is no time 0..1");
    EXPECT_FALSE(kw::ColorGradient::Parse({"nocolour"}, gradient, &error));
    EXPECT_EQ(error, "entry 0: \"nocolour\" is no colour");
}

}  // namespace
