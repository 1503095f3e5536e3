/*
 * Builds an item icon from a JSON template in a small scene, sets it up with different data and
 * reads back which nodes are active and which picture is drawn. Item icons get only an id and a
 * level, so their tests also need the item rows installed as the root master data and the sprite
 * list registered with IconLists, both of which are reached globally. Separate tests cover the
 * on/off switch and the checks made when a template is added to the library.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/IconData.h"
#include "data/IconLists.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/tasks/FrameLoop.h"
#include "engine/text/TextLabel.h"
#include "game/GameWidgets.h"
#include "game/Icon.h"
#include "game/ItemIcon.h"
#include "game/Switch.h"
#include "support/MasterFixture.h"

namespace {

using kw::Icon;
using kw::SpriteRef;
using ParamType = kw::Icon::Data::ParamType;

// An item icon as the item bar and the dialogs carry it: an icon with a number and three
// rank marks, the ItemIcon on the same node.
constexpr const char* kItemIcon = R"({
  "widgets": [{"type": "Image"},
              {"type": "Icon", "image": "", "paramParent": "Param", "textParent": "Param/Text",
               "text": "Param/Text", "rankIconParent": "Param/Rank"},
              {"type": "ItemIcon"}],
  "children": [{"name": "Param", "children": [
    {"name": "Text", "widgets": [{"type": "TextLabel"}]},
    {"name": "Rank", "children": [{"name": "R1"}, {"name": "R2"}, {"name": "R3"}]}]}]
})";

// Row 1 points at icon index 2, the last of the fixture's three sprites, while row 2 points at 7,
// which lies past the end and drives the failed lookup.
const char* kItemSheet =
    "Id,ItemType,LevelDataId,IconIndex,ActionEffectId,EvolutionId,EvolutionAmberCount,NameId,"
    "InfoTextId,EnableSoundRoom\n"
    "1,ITEM,1,2,0,-1,0,0,0,false\n"
    "2,ITEM,1,7,0,-1,0,0,0,false\n";

// Each test gets a fresh icon, but within one test the nodes keep what earlier setups did to them.
// The three raw pointers lead into the instantiated tree and are not owned here.
class IconTest : public ::testing::Test {
protected:
    // The widget types have to be registered before the template is added, because adding checks
    // the widgets it names, and the template has to be added before it can be instantiated.
    IconTest() {
        kw::GameWidgets::Register(m_library);
        std::string error;
        EXPECT_TRUE(m_library.Add("ItemIcon", kItemIcon, &error)) << error;
        m_root = m_library.Instantiate("ItemIcon", m_scene);
        m_icon = m_root->GetComponent<Icon>();
        m_image = m_root->GetComponent<engine::Image>();
        kw::IconLists::Set(kw::IconLists::Kind::ITEM, &m_itemIcons);
    }
    // The global list holds the address of a member of this fixture. The destructor body runs
    // before the members are destroyed, so the pointer is cleared while its target still exists.
    ~IconTest() override { kw::IconLists::Set(kw::IconLists::Kind::ITEM, nullptr); }

    // "P" param area, "T" text, "R" rank parent, then the rank marks shown as "123".
    std::string Shown() const {
        std::string shown;
        for (const char* path : {"Param", "Param/Text", "Param/Rank"}) {
            // Takes the letter after the last slash. "Param" has no slash: rfind gives npos,
            // adding 1 wraps to 0, and the letter is P.
            shown +=
                m_root->Find(path)->ActiveSelf() ? path[std::string(path).rfind('/') + 1] : '-';
        }
        for (const char* path : {"Param/Rank/R1", "Param/Rank/R2", "Param/Rank/R3"}) {
            // ActiveSelf is the node's own flag, whatever its parents are, so a mark can read as
            // shown while the area around it is hidden.
            shown += m_root->Find(path)->ActiveSelf() ? path[std::string(path).size() - 1] : '-';
        }
        return shown;
    }
    std::string Number() const {
        return m_root->Find("Param/Text")->GetComponent<engine::TextLabel>()->Text();
    }

    // The loop is declared before the scene that is constructed with it, and so also outlives it
    // on destruction.
    engine::FrameLoop m_loop;
    engine::Scene m_scene{m_loop};
    engine::TemplateLibrary m_library;
    engine::Node* m_root = nullptr;
    Icon* m_icon = nullptr;
    engine::Image* m_image = nullptr;
    kw::IconData m_itemIcons{{
        {SpriteRef::Cell("ItemIconData", "0"), "item_0"},
        {SpriteRef::Cell("ItemIconData", "1"), "item_1"},
        {SpriteRef::Cell("ItemIconData", "2"), "item_2"},
    }};
};

// The cases run in order on one icon, and the expected strings depend on that. LEVEL with 5 stops
// at the three marks there are; TEXT then swaps the rank parent for the text but leaves R123
// alone, until LEVEL with 1 rewrites the marks.
TEST_F(IconTest, TheParameterAreaFollowsTheType) {
    ASSERT_NE(m_icon, nullptr);
    EXPECT_EQ(m_icon->RankIconCount(), 3u);
    struct Case {
        ParamType type;
        int param;
        const char* shown;
    };
    const SpriteRef sprite = SpriteRef::Cell("StatusIconData", "4");
    const Case cases[] = {
        {ParamType::LEVEL, 2, "P-R12-"},
        {ParamType::LEVEL, 5, "P-R123"},
        // Hiding the area leaves the marks below it as they were.
        {ParamType::LEVEL, 0, "--R123"},
        {ParamType::TEXT, 5, "PT-123"},
        {ParamType::TEXT, 0, "-T-123"},
        {ParamType::LEVEL, 1, "P-R1--"},
        {ParamType::NONE, 3, "--R1--"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " " + std::to_string(c.param));
        m_icon->Setup(Icon::Data(c.type, sprite, c.param));
        EXPECT_EQ(Shown(), c.shown);
        // The picture does not depend on the parameter: it stays on even where a value of 0 or the
        // type NONE hides the area.
        EXPECT_TRUE(m_image->Enabled());
        EXPECT_EQ(m_image->Cell(), "4");
    }
    m_icon->Setup(Icon::Data(ParamType::TEXT, sprite, 12));
    EXPECT_EQ(Number(), "12");
    // No sprite hides the image (its component: the icon's own node stays shown).
    m_icon->Setup(Icon::Data(ParamType::NONE, {}, 0));
    EXPECT_FALSE(m_image->Enabled());
    EXPECT_FALSE(m_image->HasPicture());
    EXPECT_TRUE(m_root->ActiveSelf());
}

TEST_F(IconTest, ItemIconsShowTheRowsIconAtItsLevel) {
    kwtest::MasterFixture master{{"ItemData", kItemSheet}};
    // The setup calls below pass no master data, so the rows must be in place as the root before
    // the first of them.
    master.InstallAsRoot();
    auto* item = m_root->GetComponent<kw::ItemIcon>();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetIcon(), m_icon);

    // Id 1 at level 2: the row's icon index 2 picks the third sprite, cell "2", and the level
    // lights two marks.
    item->Setup(kw::ItemIcon::Data(1, 2));
    EXPECT_TRUE(m_image->Enabled());
    EXPECT_EQ(m_image->Atlas(), "ItemIconData");
    EXPECT_EQ(m_image->Cell(), "2");
    EXPECT_EQ(Shown(), "P-R12-");

    // Null data clears the picture and hides the area, but the marks keep the level shown before.
    item->Setup(nullptr);
    EXPECT_FALSE(m_image->Enabled());
    EXPECT_EQ(Shown(), "--R12-");

    engine::LogCapture log;
    item->Setup(kw::ItemIcon::Data(2, 1));  // icon index 7 of a list of three
    EXPECT_FALSE(m_image->Enabled());
    EXPECT_EQ(log.Count("Not Found:index = 7"), 1);
    item->Setup(kw::ItemIcon::Data(99, 1));
    EXPECT_FALSE(m_image->Enabled());
    EXPECT_EQ(log.Count("Not Found:id = 99"), 1);
    // A failed lookup costs only the picture; level 1 still opens the area and lights one mark.
    EXPECT_EQ(Shown(), "P-R1--");
}

// A new switch counts as off without having touched its objects, so both can be active until the
// first real change.
TEST(Switch, ChangesOnlyWhenTheStateDiffers) {
    engine::Node root("Marker");
    engine::Node* on = root.CreateChild("On");
    engine::Node* off = root.CreateChild("Off");
    auto& widget = root.AddComponent<kw::Switch>();
    widget.SetOnObject(on);
    widget.SetOffObject(off);
    EXPECT_FALSE(widget.IsEnable());

    widget.Setup(false);  // already off: the authored objects stay as they are
    EXPECT_TRUE(on->ActiveSelf());
    EXPECT_TRUE(off->ActiveSelf());
    widget.Setup(true);
    EXPECT_TRUE(on->ActiveSelf());
    EXPECT_FALSE(off->ActiveSelf());
    // Set by hand against the switch's state, as a probe: a setup that applied the state again
    // would turn it off.
    off->SetActive(true);
    widget.Setup(true);  // no change, so nothing is touched
    EXPECT_TRUE(off->ActiveSelf());
    widget.Setup(false);
    EXPECT_FALSE(on->ActiveSelf());
    EXPECT_TRUE(off->ActiveSelf());
    EXPECT_FALSE(widget.IsEnable());
}

TEST(GameWidgets, EveryTypeIsKnownAndBadLinksNameTheField) {
    engine::TemplateLibrary library;
    kw::GameWidgets::Register(library);
    for (const char* type : {"LocalizeText", "Icon", "ItemIcon", "Gauge", "GaugeController",
                             "LifeGauge", "Progress", "Switch"}) {
        EXPECT_TRUE(library.HasComponentType(type)) << type;
    }
    std::string error;
    EXPECT_TRUE(library.Add("Dot", R"({"widgets": [{"type": "Switch", "on": "On", "off": "Off"}],
        "children": [{"name": "On"}, {"name": "Off"}]})",
                            &error))
        << error;
    // A template that fails to load reports the place as a path into its JSON, here the field
    // "text" of the first widget.
    EXPECT_FALSE(library.Add("Bad", R"({"widgets": [{"type": "Icon", "text": ""}]})", &error));
    EXPECT_NE(error.find("/widgets/0/text"), std::string::npos) << error;
    // An ItemIcon draws through an Icon on its own node, so a node without one is refused when the
    // template is added, not when it is first set up.
    EXPECT_FALSE(library.Add("Bad", R"({"widgets": [{"type": "ItemIcon"}]})", &error));
    EXPECT_NE(error.find("/widgets/0/icon"), std::string::npos) << error;
    EXPECT_NE(error.find("the node has no Icon"), std::string::npos) << error;
    EXPECT_FALSE(library.Add(
        "Bad", R"({"widgets": [{"type": "LifeGauge", "gaugeColor": ["#ff0000", "pink!"]}]})",
        &error));
    EXPECT_NE(error.find("\"pink!\" is no colour"), std::string::npos) << error;
}

}  // namespace
