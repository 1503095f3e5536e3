/*
 * Checks that JSON templates turn into trees of scene nodes with their widgets, links and
 * animation clips, and that bad ones are refused with an exact message. A test hands JSON text to
 * the library under a name, through Add, which checks it at once, or AddDeferred, which leaves the
 * reading until a build. Instantiate then makes a copy under a parent node or straight in the
 * scene, and the test finds nodes by path and reads their components back. Most error texts are
 * compared in full, so rewording a message in the library means changing it here too.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/scene/AnimatorController.h"
#include "engine/scene/Button.h"
#include "engine/scene/ButtonLongPress.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CanvasGroup.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Slider.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/scene/TemplateObject.h"
#include "engine/tasks/FrameLoop.h"
#include "engine/text/TextLabel.h"

namespace {

using engine::Node;
using engine::TemplateLibrary;

// The root has no name, so the instance is named after its template. "Body" gives no layer and
// takes the root's "UI", while "Shadow" sets layer 0 itself. The clip "Unused" animates a node
// that does not exist; that is accepted because the Animator's list holds "In" alone.
constexpr const char* kDialog = R"({
  "layer": "UI",
  "rect": {"size": [800, 600]},
  "widgets": [{"type": "CanvasGroup", "alpha": 0}, {"type": "Animator", "clips": ["In"]}],
  "children": [
    {"name": "Body", "position": [0, 40, -1], "scale": 2,
     "widgets": [{"type": "Image", "atlas": "ui", "cell": "frame", "color": "#ff000080"}],
     "children": [{"name": "Shadow", "active": false, "layer": 0, "rotation": 45}]},
    {"name": "Title", "widgets": [{"type": "TextLabel", "text": "<b>Hi</b>", "fontSize": 48,
                                    "alignment": "upperLeft", "wrapWidth": 600}]},
    {"name": "Ok", "rect": {"size": [200, 80], "pivot": [0, 1]},
     "widgets": [{"type": "Button", "interactable": false},
                 {"type": "ButtonLongPress", "eventTime": 0.25, "canvasGroup": ""}]},
    {"name": "Volume", "widgets": [{"type": "Slider", "min": 0, "max": 10, "value": 4,
                                     "wholeNumbers": true}]}
  ],
  "clips": {
    "In": {"length": 0.5, "tracks": [
      {"path": "", "property": "opacity", "keys": [{"time": 0, "value": 0},
                                                   {"time": 0.5, "value": 1, "ease": "easeOut"}]},
      {"path": "Body", "property": "position", "keys": [{"time": 0, "value": [0, -100]},
                                                        {"time": 0.5, "value": [0, 40]}]}]},
    "Unused": {"tracks": [{"path": "Missing", "property": "scale", "keys": [{"time": 0, "value": 1}]}]}
  }
})";

class TemplateLibraryTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared, and m_scene takes m_loop in its
    // initialiser, so the loop has to come first. It is then also destroyed after the scene.
    engine::FrameLoop m_loop;
    engine::Scene m_scene{m_loop};
    TemplateLibrary m_library;
};

TEST_F(TemplateLibraryTest, InstantiatesTheTreeWithItsWidgets) {
    std::string error;
    ASSERT_TRUE(m_library.Add("Dialog", kDialog, &error)) << error;
    Node& canvas = m_scene.CreateNode("Canvas");
    // The Node overload hangs the copy under the given parent; the Scene overload further down
    // makes a root, whose Parent() is null.
    Node* dialog = m_library.Instantiate("Dialog", canvas);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Name(), "Dialog");
    EXPECT_EQ(dialog->Parent(), &canvas);
    EXPECT_EQ(dialog->Layer(), engine::Layers::UI);
    EXPECT_EQ(dialog->Rect().size, engine::Vector2(800, 600));
    EXPECT_EQ(dialog->GetComponent<engine::CanvasGroup>()->Alpha(), 0.0f);

    Node* body = dialog->Find("Body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->LocalPosition(), engine::Vector3(0, 40, -1));
    // The JSON holds the single number 2, which sets both axes.
    EXPECT_EQ(body->LocalScale(), engine::Vector2(2, 2));
    EXPECT_EQ(body->Layer(), engine::Layers::UI);  // inherited
    const auto* image = body->GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Atlas(), "ui");
    EXPECT_EQ(image->Cell(), "frame");
    EXPECT_EQ(image->GetColor().R8(), 255);
    // The colour is written as RRGGBBAA in hex, so the last pair, 80, is 8 * 16 = 128.
    EXPECT_EQ(image->GetColor().A8(), 128);

    Node* shadow = dialog->Find("Body/Shadow");
    ASSERT_NE(shadow, nullptr);
    EXPECT_FALSE(shadow->ActiveSelf());
    // Layer 0 is a real value and not "unset": written out, it wins over the UI layer that the
    // parent would pass down.
    EXPECT_EQ(shadow->Layer(), 0);
    EXPECT_EQ(shadow->LocalRotation(), 45.0f);

    const auto* label = dialog->Find("Title")->GetComponent<engine::TextLabel>();
    EXPECT_EQ(label->Text(), "<b>Hi</b>");
    EXPECT_EQ(label->FontSize(), 48.0f);
    EXPECT_EQ(label->GetAlignment(), engine::TextLabel::Alignment::UPPER_LEFT);
    EXPECT_EQ(label->WrapWidth(), 600.0f);

    Node* ok = dialog->Find("Ok");
    EXPECT_EQ(ok->Rect().pivot, engine::Vector2(0, 1));
    // A field set to false in the JSON has to reach the widget just as a true one does.
    EXPECT_FALSE(ok->GetComponent<engine::Button>()->Interactable());
    // The long press links to the group at the template's root ("").
    EXPECT_EQ(ok->GetComponent<engine::ButtonLongPress>()->GetCanvasGroup(),
              dialog->GetComponent<engine::CanvasGroup>());
    // 0.25 is exact in binary, so comparing without a tolerance works here.
    EXPECT_EQ(ok->GetComponent<engine::ButtonLongPress>()->EventTime(), 0.25);
    // 4 lies between min 0 and max 10 and is already whole, so neither the limits nor wholeNumbers
    // change it.
    EXPECT_EQ(dialog->Find("Volume")->GetComponent<engine::Slider>()->Value(), 4.0f);

    auto* animator = dialog->GetComponent<engine::AnimatorController>();
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(animator->HasClip("In"));
    EXPECT_FALSE(animator->HasClip("Unused"));  // not listed, so its missing node is no error

    // Instances are independent copies.
    Node* second = m_library.Instantiate("Dialog", m_scene);
    ASSERT_NE(second, nullptr);
    // Both copies hold a "Body" at the same path, so different addresses show that the second
    // build made its own node.
    EXPECT_NE(second->Find("Body"), body);
    EXPECT_EQ(second->Parent(), nullptr);
}

TEST_F(TemplateLibraryTest, OtherLayersRegisterTheirOwnWidgets) {
    // A component type local to this test, unknown to the library until the test registers it. Its
    // plain public members let the test read back what the factory stored.
    class Badge final : public engine::Component {
    public:
        int m_number = 0;
        Node* m_target = nullptr;
    };
    // The name is what a widget's "type" field selects. The factory gets the node being built and
    // a reader for the widget's JSON object; it adds the component itself and copies the fields
    // over.
    m_library.RegisterComponent("Badge", [](Node& _node, const engine::TemplateObject& _o) {
        auto& badge = _node.AddComponent<Badge>();
        // The JSON says 3, so reading back 3 and not -1 shows that the number came from the
        // template.
        badge.m_number = _o.Int("number", -1);
        badge.m_target = _o.NodeAt("target");
    });
    std::string error;
    ASSERT_TRUE(m_library.Add("Icon",
                              R"({"children": [{"name": "Text"}],
                                  "widgets": [{"type": "Badge", "number": 3, "target": "Text"}]})",
                              &error))
        << error;
    Node* icon = m_library.Instantiate("Icon", m_scene);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetComponent<Badge>()->m_number, 3);
    // The path "Text" resolves to the child inside this very instance, so the link points at a
    // live node of the copy and not at something shared through the template.
    EXPECT_EQ(icon->GetComponent<Badge>()->m_target, icon->Find("Text"));

    // The misspelt field makes Add fail instead of quietly leaving m_number at -1. Fields of
    // registered widgets are thus checked just like those of the built-in ones.
    EXPECT_FALSE(m_library.Add("Icon2", R"({"widgets": [{"type": "Badge", "numbr": 3}]})", &error));
    EXPECT_EQ(error, "Icon2.json: /widgets/0/numbr: unknown field \"numbr\"");
}

TEST_F(TemplateLibraryTest, BadTemplatesNameTheFileAndThePath) {
    // One bad template and the whole message expected for it.
    struct Case {
        const char* json;
        const char* error;
    };
    // Each message is the template's name with ".json", then the path to the fault, with indexes
    // from zero: the third child's first widget is /children/2/widgets/0. A track without "path"
    // means the root, which is why the opacity case names node "Dialog". Clip targets are reported
    // together with the animator that uses them, whereas a wrong property, key or ease is found
    // with no animator present. In the last case the text breaks at the brace after the 15
    // characters of its second line, hence column 16.
    const Case cases[] = {
        {R"({"children": [{}, {}, {"widgets": [{"type": "Imagee"}]}]})",
         "Dialog.json: /children/2/widgets/0/type: unknown widget \"Imagee\""},
        {R"({"widgets": [{"alpha": 1}]})", "Dialog.json: /widgets/0/type: missing field"},
        {R"({"position": "up"})", "Dialog.json: /position: expected [x, y] or [x, y, z]"},
        {R"({"children": [{"active": 1}]})",
         "Dialog.json: /children/0/active: expected true or false, found number"},
        {R"({"layer": "Nowhere"})", "Dialog.json: /layer: unknown layer \"Nowhere\""},
        {R"({"children": {"name": "x"}})",
         "Dialog.json: /children: expected an array, found object"},
        {R"({"nmae": "x"})", "Dialog.json: /nmae: unknown field \"nmae\""},
        {R"([1, 2])", "Dialog.json: /: expected an object, found array"},
        {R"({"widgets": [{"type": "Image", "color": "#12"}]})",
         "Dialog.json: /widgets/0/color: not a colour: \"#12\""},
        {R"({"widgets": [{"type": "ButtonLongPress", "canvasGroup": "Nope"}]})",
         "Dialog.json: /widgets/0/canvasGroup: no node \"Nope\" in the template"},
        {R"({"widgets": [{"type": "ButtonLongPress", "canvasGroup": ""}]})",
         "Dialog.json: /widgets/0/canvasGroup: the node has no CanvasGroup"},
        {R"({"widgets": [{"type": "Animator"}],
             "clips": {"In": {"tracks": [{"path": "Body/Shadoww", "property": "opacity",
                                          "keys": [{"time": 0, "value": 0}]}]}}})",
         "Dialog.json: /clips/In/tracks/0/path: no node \"Body/Shadoww\" under "
         "\"Dialog\" "
         "(animator at /widgets/0)"},
        {R"({"widgets": [{"type": "Animator"}],
             "clips": {"In": {"tracks": [{"property": "opacity", "keys": [{"time": 0, "value": 0}]}]}}})",
         "Dialog.json: /clips/In/tracks/0: node \"Dialog\" has no CanvasGroup, "
         "Image or TextLabel "
         "for opacity (animator at /widgets/0)"},
        {R"({"widgets": [{"type": "Animator", "clips": ["Out"]}], "clips": {}})",
         "Dialog.json: /widgets/0/clips/0: no clip \"Out\" in the template"},
        {R"({"clips": {"In": {"tracks": [{"property": "position", "keys": [{"time": 0, "value": [1]}]}]}}})",
         "Dialog.json: /clips/In/tracks/0/keys/0/value: this property takes 2 to "
         "3 values, found 1"},
        {R"({"clips": {"In": {"tracks": [{"property": "wobble", "keys": []}]}}})",
         "Dialog.json: /clips/In/tracks/0/property: unknown property \"wobble\" "
         "(opacity, position, "
         "scale, rotation, color, active)"},
        {R"({"clips": {"In": {"tracks": [{"property": "scale", "keys": [{"value": 1}]}]}}})",
         "Dialog.json: /clips/In/tracks/0/keys/0/time: missing field"},
        {R"({"clips": {"In": {"tracks": [{"property": "scale",
             "keys": [{"time": 0, "value": 1}, {"time": 1, "value": 2, "ease": "bounce"}]}]}}})",
         "Dialog.json: /clips/In/tracks/0/keys/1/ease: unknown ease \"bounce\" "
         "(linear, easeIn, "
         "easeOut, easeInOut, step)"},
        {"{\"name\": \"x\",\n  \"children\": [}",
         "Dialog.json: parse error at line 2, column 16: syntax error while "
         "parsing value - "
         "unexpected '}'; expected '[', '{', or a literal"},
    };
    for (const Case& c : cases) {
        std::string error;
        // A fresh capture for each case, so the counts below start from zero.
        engine::LogCapture capture;
        EXPECT_FALSE(m_library.Add("Dialog", c.json, &error)) << c.json;
        EXPECT_EQ(error, c.error);
        // The message goes out three ways: through the pointer, through LastError and once to the
        // log.
        EXPECT_EQ(m_library.LastError(), c.error);
        EXPECT_EQ(capture.Count(c.error), 1);

        // Deferred, the same text fails every build with the same message.
        TemplateLibrary deferred;
        deferred.AddDeferred("Dialog", c.json);
        // Has is true even for broken text, since a deferred template is only stored here and not
        // yet read.
        EXPECT_TRUE(deferred.Has("Dialog"));
        // Two rounds show that a failed build neither drops the template nor changes its message.
        for (int build = 0; build < 2; ++build) {
            std::string built;
            EXPECT_EQ(deferred.Build("Dialog", &built), nullptr) << c.json;
            EXPECT_EQ(built, c.error);
        }
        // One line from Add and one from each of the two builds make 3. The count is taken before
        // CheckAll, so it says nothing about what CheckAll logs.
        EXPECT_EQ(capture.Count(c.error), 3);
        EXPECT_FALSE(deferred.CheckAll(&error));
        EXPECT_EQ(error, c.error);
    }
    // Every Add in the loop was refused under this same name, and none of them left an entry
    // behind.
    EXPECT_FALSE(m_library.Has("Dialog"));

    // A failed replacement keeps the good template.
    ASSERT_TRUE(m_library.Add("Dialog", R"({"name": "Good"})"));
    // The error pointer can be left out; the return value still tells that the name must be a
    // string.
    EXPECT_FALSE(m_library.Add("Dialog", R"({"name": 5})"));
    Node* good = m_library.Instantiate("Dialog", m_scene);
    ASSERT_NE(good, nullptr);
    // This also shows that a "name" in the JSON wins over the template's own name.
    EXPECT_EQ(good->Name(), "Good");

    engine::LogCapture capture;
    // An unknown name gives null and one log line, so callers have to check the result.
    EXPECT_EQ(m_library.Instantiate("Nothing", m_scene), nullptr);
    EXPECT_EQ(capture.Count("Not Found:template = Nothing"), 1);
}

TEST_F(TemplateLibraryTest, NodesCanBeInstancesOfOtherTemplates) {
    std::string error;
    // The Animator lists no clips and so gets the template's own "Flash". Its track has no path
    // and fades the root, which the Image there makes possible.
    ASSERT_TRUE(m_library.Add("Icon", R"({"position": [5, 5], "rect": {"size": [96, 96]},
        "widgets": [{"type": "Image", "alpha": 0}, {"type": "Animator"}],
        "children": [{"name": "Frame", "widgets": [{"type": "Image"}]}],
        "clips": {"Flash": {"tracks": [{"property": "opacity",
                  "keys": [{"time": 0, "value": 0}, {"time": 0.1, "value": 1}]}]}}})",
                              &error))
        << error;
    // The first instance changes nothing. The second gives its own name, position and active
    // state, and adds widgets and a child to what "Icon" brings. "Press" links to the CanvasGroup
    // that exists only because the second instance adds it.
    ASSERT_TRUE(m_library.Add("Bar", R"({"layer": "UI", "children": [
        {"template": "Icon"},
        {"template": "Icon", "name": "Second", "position": [100, 0], "active": false,
         "widgets": [{"type": "Button"}, {"type": "CanvasGroup"}], "children": [{"name": "Badge"}]},
        {"name": "Press", "widgets": [{"type": "CanvasGroup"},
                                      {"type": "ButtonLongPress", "canvasGroup": "Second"}]}]})",
                              &error))
        << error;
    Node* bar = m_library.Instantiate("Bar", m_scene);
    ASSERT_NE(bar, nullptr);
    // An instance without a name is found under its template's name.
    Node* first = bar->Find("Icon");
    ASSERT_NE(first, nullptr);
    // Two numbers are enough for a position; z is then 0.
    EXPECT_EQ(first->LocalPosition(), engine::Vector3(5, 5, 0));
    EXPECT_EQ(first->Rect().size, engine::Vector2(96, 96));
    // The layer comes from "Bar" and passes through the instance down to a node defined inside
    // "Icon".
    EXPECT_EQ(bar->Find("Icon/Frame")->Layer(), engine::Layers::UI);
    EXPECT_TRUE(first->GetComponent<engine::AnimatorController>()->HasClip("Flash"));

    Node* second = bar->Find("Second");
    ASSERT_NE(second, nullptr);
    // The instance's position replaces the template's [5, 5] and is not added to it, or this would
    // be (105, 5, 0).
    EXPECT_EQ(second->LocalPosition(), engine::Vector3(100, 0, 0));
    EXPECT_FALSE(second->ActiveSelf());
    EXPECT_NE(second->GetComponent<engine::Button>(), nullptr);
    // "Frame" comes from the template and "Badge" from the instance: children are added, not
    // replaced.
    EXPECT_NE(second->Find("Frame"), nullptr);
    EXPECT_NE(second->Find("Badge"), nullptr);
    EXPECT_EQ(bar->Find("Press")->GetComponent<engine::ButtonLongPress>()->GetCanvasGroup(),
              second->GetComponent<engine::CanvasGroup>());

    // A template that would contain itself, and one naming a template not added yet.
    EXPECT_FALSE(m_library.Add("Icon", R"({"children": [{"template": "Bar"}]})", &error));
    EXPECT_EQ(error,
              "Icon.json: /children/0/template: Bar.json: /children/0/template: Icon.json: /: the "
              "template contains itself");
    // Add looks inner templates up at once, so they must be added before the outer one;
    // AddDeferred has no such order.
    EXPECT_FALSE(m_library.Add("Row", R"({"children": [{"template": "Cell"}]})", &error));
    EXPECT_EQ(error, "Row.json: /children/0/template: no template \"Cell\" (add it first)");
}

TEST_F(TemplateLibraryTest, DeferredTemplatesAreReadWhenFirstBuilt) {
    // Added in any order: an instance is looked up when the outer template is built.
    m_library.AddDeferred("Row", R"({"children": [{"template": "Cell", "name": "A"},
                                                  {"template": "Cell", "name": "B"}]})",
                          "pack: ui/Row.json");
    m_library.AddDeferred("Cell", R"({"widgets": [{"type": "Image"}]})");
    m_library.AddDeferred("Broken", R"({"children": [{"template": "Missing"}]})");
    // Deferred templates count before they are read, "Broken" included.
    EXPECT_EQ(m_library.Count(), 3u);
    Node* row = m_library.Instantiate("Row", m_scene);
    ASSERT_NE(row, nullptr);
    EXPECT_NE(row->Find("B")->GetComponent<engine::Image>(), nullptr);
    EXPECT_NE(m_library.Instantiate("Row", m_scene), nullptr);

    std::string error;
    // CheckAll reports "Broken" although nothing has built it, so faults in deferred templates can
    // be found early.
    EXPECT_FALSE(m_library.CheckAll(&error));
    EXPECT_EQ(error, "Broken.json: /children/0/template: no template \"Missing\" (add it first)");
    m_library.AddDeferred("Missing", "{}");
    // The earlier failure is not held against "Broken": once "Missing" exists, even as an empty
    // object, the same text passes.
    EXPECT_TRUE(m_library.CheckAll(&error)) << error;

    // A bad text names the file it came from.
    m_library.AddDeferred("Row", "[", "pack: ui/Row.json");
    // "Row" was built from good text above, so a null here shows that adding it again replaces the
    // template already read.
    EXPECT_EQ(m_library.Build("Row", &error), nullptr);
    // rfind with position 0 can match only at the start, which makes it a "starts with" test. The
    // parser's own wording after that is left open. The source given to AddDeferred stands where
    // "Row.json" would otherwise be.
    EXPECT_EQ(error.rfind("pack: ui/Row.json: parse error", 0), 0u) << error;
}

}  // namespace
