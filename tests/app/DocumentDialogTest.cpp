/*
 * Drives the encyclopedia dialog inside a running game, from the title screen, and checks its
 * list, its detail pages, its item buttons and how it closes. The tests first write what the
 * player has met, owns or suffers from into the live save, then open the dialog as a list or
 * directly on one entry. Opening and closing take many frames, so the helpers run the game until
 * callbacks report that the dialog has started or is gone. Those callbacks also record closes and
 * pressed item buttons in the fixture, where the tests read them. A derived fixture repeats the
 * setup with drawing on and samples pixels from screenshots.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/AppHost.h"
#include "app/FrameKit.h"
#include "app/GeneralRoot.h"
#include "app/SceneRoot.h"
#include "data/EnemyData.h"
#include "data/GameServices.h"
#include "data/ItemData.h"
#include "data/MasterData.h"
#include "data/StatusData.h"
#include "dialogs/DocumentDialog.h"
#include "dialogs/DocumentElement.h"
#include "engine/base/Log.h"
#include "engine/input/InputEvent.h"
#include "engine/scene/Button.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/Gauge.h"
#include "save/SaveData.h"
#include "support/MasterFixture.h"
#include "support/PngPixels.h"

namespace kw {
namespace {

using Type = DocumentDialog::DocumentType;
using Memory = SaveData::Parameter::Memory;

// The shipped content's rows the cases stand on (looked up, so a changed sheet fails loudly):
// item 10 has levels at 0, 10 and 30, is never edible and evolves into 17 for 20 Amber; item 11
// is edible at every level; item 17 does not evolve and costs no Amber; enemy 80 is the straw
// dummy whose life is not counted.
constexpr int32_t kGrowingItem = 10;
constexpr int32_t kEdibleItem = 11;
constexpr int32_t kFinalItem = 17;
constexpr int32_t kDummyEnemy = 80;
// Having this status is what turns the eat button of an edible item from text 1253 to 1264 and
// disables it.
constexpr int32_t kNauseaStatus = 62;

// The title screen of a fresh game with the encyclopedia opened on it.
class DocumentDialogTest : public ::testing::Test {
protected:
    // The default keeps the fixture default-constructible, as TEST_F requires, while the picture
    // fixture passes true to turn drawing on.
    explicit DocumentDialogTest(bool _draw = false) : m_game(Options(_draw)) {}

    // Static because it runs in the constructor's initializer list, before m_game exists.
    static kwtest::FrameGame::Options Options(bool _draw) {
        kwtest::FrameGame::Options options;
        options.draw = _draw;
        return options;
    }

    void SetUp() override { ASSERT_TRUE(m_game.RunUntilTitle()) << "stopped on " << m_game.Top(); }

    // Save() and Master() ask GameServices at each call instead of keeping a reference, so
    // Master() follows a master that a test installs later.
    SaveData::Parameter& Save() { return GameServices::Save().Param(); }
    const MasterData& Master() { return GameServices::Master(); }

    // Opens the dialog, filled by _initialize, and runs until it has started and stands still.
    DocumentDialog* Open(std::function<void(DocumentDialog&)> _initialize) {
        // Left true by the previous dialog's removal; without the reset, Closed() could no longer
        // tell whether this dialog's removal callback ran.
        m_removed = false;
        m_game.Scenes().AddScene(
            DocumentDialog::kName,
            [this, _initialize](SceneBase* _scene) {
                auto* dialog = dynamic_cast<DocumentDialog*>(_scene);
                // Held weakly so that the fixture does not keep the dialog alive; Closed() relies
                // on seeing it die.
                m_dialog = engine::WeakRef<DocumentDialog>(dialog);
                _initialize(*dialog);
            },
            [this](SceneBase*) { m_removed = true; });
        // Cleared before any frame runs here: a second Open in the same test would otherwise see
        // the first dialog's flag and return before the new one had started.
        m_went = false;
        // An EXPECT, because the ASSERT macros cannot be used in a function that returns a value.
        // The callers therefore check the returned pointer themselves before going on.
        EXPECT_TRUE(m_game.RunUntil([&] { return m_went; }, 600)) << "the dialog never started";
        Settle();
        return m_dialog.Get();
    }
    DocumentDialog* OpenList() {
        // This form of Initialize takes just the started and closed callbacks and leads to the
        // list, with no entry chosen.
        return Open([this](DocumentDialog& _d) {
            _d.Initialize([this] { m_went = true; }, [this] { ++m_closed; });
        });
    }
    // _param is the number the page reports on: the life left for an enemy, the progress made for
    // an owned item, and -1 for an item not owned. With _itemButtons false the three item
    // callbacks are empty, which keeps their buttons hidden.
    DocumentDialog* OpenDirect(Type _type, int32_t _id, int32_t _param, bool _itemButtons = true) {
        return Open([=, this](DocumentDialog& _d) {
            // Builds a callback that appends its own name to m_pressed. Appending rather than
            // assigning makes a double answer visible, as "dropdrop". The callback copies the
            // pointer to the literal, so it outlives this local helper.
            auto pressed = [this](const char* _what) {
                return [this, _what] { m_pressed += _what; };
            };
            _d.Initialize([this] { m_went = true; }, _type, _id, _param, [this] { ++m_closed; },
                          _itemButtons ? pressed("evolve") : DocumentDialog::Callback(),
                          _itemButtons ? pressed("drop") : DocumentDialog::Callback(),
                          _itemButtons ? pressed("eat") : DocumentDialog::Callback());
        });
    }
    void Settle(int _frames = 30) {
        // The condition is never true, so the full number of frames runs; the result is ignored
        // because running out of frames is the purpose.
        m_game.RunUntil([] { return false; }, _frames);
    }
    bool Closed() {
        // Waits for both the removal callback and the destruction of the dialog object, so a
        // following Open does not overlap with the old one.
        return m_game.RunUntil([&] { return m_removed && !m_dialog.IsAlive(); }, 600);
    }

    // A real tap on _node's centre, through the window's pointer dispatch.
    void Tap(const engine::Node& _node) {
        const engine::Canvas* canvas = _node.GetComponentInParent<engine::Canvas>();
        ASSERT_NE(canvas, nullptr);
        const engine::Vector3 world = _node.WorldPosition();
        // Input events carry window coordinates, so the node's world position has to go through
        // the canvas it belongs to.
        const engine::Vector2 screen = canvas->WorldToScreen({world.x, world.y});
        for (const auto type :
             {engine::InputEvent::Type::POINTER_DOWN, engine::InputEvent::Type::POINTER_UP}) {
            engine::InputEvent event;
            event.type = type;
            event.x = screen.x;
            event.y = screen.y;
            event.pressed = type == engine::InputEvent::Type::POINTER_DOWN;
            m_game.Host().PushInput(event);
            // A frame runs after each event, so the press is handled before the release is pushed.
            m_game.Frame();
        }
    }

    // The position of enemy _id on the enemy tab.
    std::size_t EnemyIndex(int32_t _id) {
        // Counts the listed enemies that come before _id. A row whose MemoryId is another row's id
        // has no element of its own and is skipped: with Id/MemoryId pairs 1/1, 2/1 and 3/3, enemy
        // 3 is at position 1. The result is meaningful for an _id that is its own MemoryId.
        std::size_t index = 0;
        for (const EnemyData::Table& row : Master().EnemyData()->Tables()) {
            if (row.Id() == _id) {
                return index;
            }
            index += row.Id() == row.MemoryId() ? 1 : 0;
        }
        ADD_FAILURE() << "no enemy " << _id;
        return 0;
    }

    kwtest::FrameGame m_game;
    engine::WeakRef<DocumentDialog> m_dialog;
    bool m_went = false;
    bool m_removed = false;
    // Adds up over a whole test and is not reset by Open, so a test that closes two dialogs
    // expects 2 at the end.
    int m_closed = 0;
    std::string m_pressed;
};

TEST_F(DocumentDialogTest, TheListShowsMetEntriesPressableAndTheOthersAsUnknown) {
    const EnemyData::Table* first = &Master().EnemyData()->Tables().front();
    // The test files the memory under this id and later expects element 0 to be the enemy met;
    // both need the first row to be listed under its own id.
    ASSERT_EQ(first->Id(), first->MemoryId());
    Save().AddMemory(Memory::Type::ENEMY, first->Id());
    Save().AddMemory(Memory::Type::ITEM, kGrowingItem);
    DocumentDialog* dialog = OpenList();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->IsDirectInfo());
    EXPECT_TRUE(dialog->IsListShown());

    std::size_t enemies = 0;
    for (const EnemyData::Table& row : Master().EnemyData()->Tables()) {
        enemies += row.Id() == row.MemoryId() ? 1 : 0;
    }
    std::size_t items = 0;
    for (const ItemData::Table& row : Master().ItemData()->Tables()) {
        // The table also holds special items, which have no entry on the item tab and must not be
        // counted.
        items += row.ItemType() == ItemData::Table::Type::ITEM ? 1 : 0;
    }
    struct Case {
        Type type;
        std::size_t count;
        int32_t metId;  // the one entry met (-1: every entry is known)
    };
    const std::vector<Case> cases = {
        {Type::ENEMY, enemies, first->Id()},
        {Type::ITEM, items, kGrowingItem},
        {Type::STATUS, Master().StatusData()->Tables().size(), -1},
    };
    // Tabs by key: 2, 3, then left and right wrap around.
    const std::vector<engine::KeyCommand> keys = {
        engine::KeyCommand::NONE, engine::KeyCommand::ITEM_2, engine::KeyCommand::ITEM_3};
    for (std::size_t c = 0; c < cases.size(); ++c) {
        // The first case presses nothing, since the list is expected to open on the enemy tab.
        if (keys[c] != engine::KeyCommand::NONE) {
            m_game.Press(keys[c]);
        }
        const Case& k = cases[c];
        SCOPED_TRACE(static_cast<int>(k.type));
        ASSERT_EQ(dialog->GetDocumentType(), k.type);
        for (int tab = 0; tab < DocumentDialog::kTypeCount; ++tab) {
            // The button of the tab already open is the one that cannot be pressed.
            EXPECT_EQ(dialog->TabButton(tab)->Interactable(), tab != static_cast<int>(k.type));
        }
        const std::vector<DocumentElement*> shown = dialog->ShownElements();
        ASSERT_EQ(shown.size(), k.count);
        int pressable = 0;
        for (const DocumentElement* element : shown) {
            EXPECT_EQ(element->IsPressable(), !element->IsUnknownShown());
            pressable += element->IsPressable() ? 1 : 0;
        }
        // For enemies and items exactly one entry was put into the memory above; for statuses each
        // entry counts as known.
        EXPECT_EQ(pressable, k.metId < 0 ? static_cast<int>(k.count) : 1);
        if (k.type == Type::ENEMY) {
            EXPECT_TRUE(shown[0]->IsPressable()) << "the enemy met";
            EXPECT_FALSE(shown[1]->IsPressable()) << "an enemy never met";
            EXPECT_TRUE(shown[1]->IconSprite().IsEmpty());
        }
    }
    // A status opens its page from the list: name and text, no gauge, no item buttons.
    dialog->ShownElements()[0]->GetButton()->Click();
    // The loop ended on the status tab, so the element clicked is the first status.
    EXPECT_EQ(dialog->DocumentId(), Master().StatusData()->Tables().front().Id());
    EXPECT_FALSE(dialog->DetailNameText().empty());
    EXPECT_FALSE(dialog->DetailInfoText().empty());
    EXPECT_FALSE(dialog->IsGaugeShown());
    // ButtonTextId gives -1 for a button that is not shown.
    EXPECT_EQ(dialog->ButtonTextId(dialog->ItemDropButton()), -1);
    // With the list showing, this key would switch to the enemy tab.
    m_game.Press(engine::KeyCommand::ITEM_1);
    EXPECT_EQ(dialog->GetDocumentType(), Type::STATUS) << "tabs wait while a page is open";
    m_game.Press(engine::KeyCommand::BACK);
    ASSERT_TRUE(dialog->IsListShown());

    // The status tab is the last one, so moving right wraps to the enemy tab and moving left from
    // there wraps back.
    m_game.Press(engine::KeyCommand::MOVE_RIGHT);
    EXPECT_EQ(dialog->GetDocumentType(), Type::ENEMY);
    m_game.Press(engine::KeyCommand::MOVE_LEFT);
    EXPECT_EQ(dialog->GetDocumentType(), Type::STATUS);

    // Every element of the longest tab lies inside the window.
    const engine::Node* window = dialog->GetNode().Find("Window/Frame");
    // The frame's position is its centre and 900 is half its height; in the same way 75 below is
    // half an element's height.
    const float bottom = window->WorldPosition().y - 900.0f;
    for (const DocumentElement* element : dialog->ShownElements()) {
        EXPECT_GT(element->GetNode().WorldPosition().y - 75.0f, bottom);
    }
}

TEST_F(DocumentDialogTest, ClosingADetailGoesBackToTheListOrClosesTheDirectPage) {
    Save().AddMemory(Memory::Type::ENEMY, kDummyEnemy);
    DocumentDialog* dialog = OpenList();
    ASSERT_NE(dialog, nullptr);
    // A never-met enemy does not open, even when its button is clicked.
    DocumentElement* unknown = dialog->ShownElements()[EnemyIndex(kDummyEnemy) == 0 ? 1 : 0];
    // The element is the first one that is not the dummy, the one enemy put into the memory.
    // Clicking the button directly bypasses the pointer, so the dialog itself has to refuse.
    unknown->GetButton()->Click();
    EXPECT_TRUE(dialog->IsListShown());

    // A real tap on the dummy's element opens its page.
    Tap(dialog->ShownElements()[EnemyIndex(kDummyEnemy)]->GetNode());
    Settle();
    EXPECT_FALSE(dialog->IsListShown());
    EXPECT_EQ(dialog->DocumentId(), kDummyEnemy);
    EXPECT_EQ(dialog->PageAnimation(), "DetailIn");
    EXPECT_FALSE(dialog->IsGaugeShown()) << "a list page has no life to show";

    m_game.Press(engine::KeyCommand::BACK);
    Settle();
    EXPECT_TRUE(dialog->IsListShown());
    EXPECT_EQ(dialog->PageAnimation(), "ListIn");
    // Going back from a page to the list must not report the dialog as closed.
    EXPECT_EQ(m_closed, 0);
    dialog->CloseButton()->Click();
    EXPECT_TRUE(Closed());
    EXPECT_EQ(m_closed, 1);

    dialog = OpenDirect(Type::ENEMY, kDummyEnemy, 5);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsDirectInfo());
    // The same key that returned to the list above closes the dialog here, because a directly
    // opened page has no list behind it.
    m_game.Press(engine::KeyCommand::BACK);
    EXPECT_TRUE(Closed());
    // One close from the list dialog and one from the direct page.
    EXPECT_EQ(m_closed, 2);
}

TEST_F(DocumentDialogTest, AnEnemyPageShowsTheLifeLeftUnlessItIsNotCounted) {
    const EnemyData::Table* first = &Master().EnemyData()->Tables().front();
    struct Case {
        int32_t id;
        int32_t param;
        bool gauge;
        std::string number;
    };
    // The three cases are a counted life, a life that is not counted (a gauge appears, but the 40
    // passed in is not printed), and a life of 0, which shows no gauge.
    const std::vector<Case> cases = {
        {first->Id(), 2, true, "2 / " + std::to_string(first->HP())},
        {kDummyEnemy, 40, true, "- / -"},
        {first->Id(), 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        DocumentDialog* dialog = OpenDirect(Type::ENEMY, c.id, c.param);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->IsGaugeShown(), c.gauge);
        EXPECT_EQ(dialog->ButtonTextId(dialog->ItemDropButton()), -1) << "no item buttons";
        if (c.gauge) {
            EXPECT_EQ(dialog->GaugeNumberText(), c.number);
            EXPECT_EQ(dialog->GaugeMessageId(), 1256);
            // 448 is the width of a full gauge and 2 is the life passed in the first case: with 8
            // HP the value would be 2 / 8 * 448 = 112 wide. The dummy's width is not checked.
            const float expected = 2.0f / static_cast<float>(first->HP()) * 448.0f;
            if (c.id == first->Id()) {
                EXPECT_FLOAT_EQ(dialog->DetailGauge()->GaugeValueMask()->Rect().size.x, expected);
            }
        }
        // Normal attack, special attack (none: an empty line) and the enemy's own text.
        const std::string info = dialog->DetailInfoText();
        // Three lines joined by line breaks contain two of them; a special attack dropped instead
        // of left empty would give one.
        EXPECT_EQ(std::count(info.begin(), info.end(), '\n'), 2) << info;
        EXPECT_FALSE(dialog->DetailNameText().empty());
        dialog->CloseButton()->Click();
        ASSERT_TRUE(Closed());
    }
}

TEST_F(DocumentDialogTest, AnOwnedItemPageShowsItsLevelProgressAndExplainsItsButtons) {
    struct Case {
        const char* what;
        int32_t item;
        int32_t param;
        int32_t amber;
        bool nausea;
        std::string number;
        float gauge;       // value width
        // 1265 means not yet at the top level, 1266 top level but too little Amber, 1251 ready to
        // evolve, and 1267 top level with nothing to evolve into. The button can be pressed with
        // 1251 alone.
        int32_t evolve;    // text on the evolve button
        // 1263 is shown for an item that cannot be eaten, 1253 when it can be eaten now, and 1264
        // when nausea prevents it.
        int32_t eat;       // text on the eat button
        // A cost row is solid just for the level the item is at. Row 2 is therefore 1.0 at level
        // 2, and faint at 0.2 both below it (item 11 at level 1) and above it (the top level).
        float costAlpha2;  // the second level's cost row
    };
    // Progress counts from the start of the current level. Item 10 at 12 is past the level at 10
    // and short of the one at 30, so it shows 12 - 10 = 2 of 30 - 10 = 20, and the gauge is 2 / 20
    // * 448 = 44.8 wide. At 30 no level is left: the number becomes dashes and the gauge is full.
    // Amber of 19 and 20 lies on either side of the evolution's price.
    const std::vector<Case> cases = {
        {"level 2 of 3", kGrowingItem, 12, 99, false, "2 / 20", 2.0f / 20.0f * 448.0f, 1265, 1263,
         1.0f},
        {"just reached level 2", kGrowingItem, 10, 99, false, "0 / 20", 0.0f, 1265, 1263, 1.0f},
        {"top, too little Amber", kGrowingItem, 30, 19, false, "--- / ---", 448.0f, 1266, 1263,
         0.2f},
        {"top, Amber enough", kGrowingItem, 30, 20, false, "--- / ---", 448.0f, 1251, 1263, 0.2f},
        {"top, nothing to evolve into", kFinalItem, 25, 0, false, "--- / ---", 448.0f, 1267, 1263,
         0.2f},
        {"edible", kEdibleItem, 0, 0, false, "0 / 8", 0.0f, 1265, 1253, 0.2f},
        {"edible but nauseous", kEdibleItem, 0, 0, true, "0 / 8", 0.0f, 1265, 1264, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Special item 1 is Amber. Replacing the whole list, and clearing the statuses below,
        // keeps one case from leaking into the next.
        Save().m_specialItems = {{1, c.amber}};
        Save().m_playerStatuses.clear();
        if (c.nausea) {
            Save().AddStatus(kNauseaStatus);
        }
        DocumentDialog* dialog = OpenDirect(Type::ITEM, c.item, c.param);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GaugeMessageId(), 1255);
        EXPECT_EQ(dialog->GaugeNumberText(), c.number);
        const Gauge* gauge = dialog->DetailGauge();
        // At zero progress the value node is switched off rather than given zero width, so the
        // width is compared only above zero.
        EXPECT_EQ(gauge->GaugeValue()->ActiveSelf(), c.gauge > 0.0f);
        if (c.gauge > 0.0f) {
            EXPECT_FLOAT_EQ(gauge->GaugeValueMask()->Rect().size.x, c.gauge);
        }
        EXPECT_EQ(dialog->ButtonTextId(dialog->ItemEvolutionButton()), c.evolve);
        EXPECT_EQ(dialog->ItemEvolutionButton()->Interactable(), c.evolve == 1251);
        EXPECT_EQ(dialog->ButtonTextId(dialog->ItemEatButton()), c.eat);
        EXPECT_EQ(dialog->ItemEatButton()->Interactable(), c.eat == 1253);
        EXPECT_EQ(dialog->ButtonTextId(dialog->ItemDropButton()), 1252);
        EXPECT_FLOAT_EQ(dialog->CostRowAlpha(2), c.costAlpha2);
        if (c.item == kGrowingItem) {
            // Never edible: every eat row is faint and empty.
            for (int rank = 1; rank <= 3; ++rank) {
                EXPECT_FLOAT_EQ(dialog->EatEffectRowAlpha(rank), 0.2f);
                EXPECT_EQ(dialog->EatEffectRowText(rank), "");
            }
        } else if (c.item == kEdibleItem) {
            // Item 11 is at level 1 here, so its first eat row is the current, solid one.
            EXPECT_FLOAT_EQ(dialog->EatEffectRowAlpha(1), 1.0f);
            EXPECT_FALSE(dialog->EatEffectRowText(1).empty());
        }
        dialog->CloseButton()->Click();
        ASSERT_TRUE(Closed());
    }
    // Closing each page with the close button must not have run any of the item callbacks.
    EXPECT_EQ(m_pressed, "");
}

TEST_F(DocumentDialogTest, AnItemButtonAnswersOnceAndClosesTheDialog) {
    Save().m_specialItems = {{1, 50}};
    for (const std::string what : {"evolve", "drop", "eat"}) {
        m_pressed.clear();
        // Evolving needs the top level, reached at 30, and 20 of the 50 Amber set above. Dropping
        // and eating work at a low level, so 3 is enough for them.
        DocumentDialog* dialog = OpenDirect(Type::ITEM, what == "eat" ? kEdibleItem : kGrowingItem,
                                            what == "evolve" ? 30 : 3);
        ASSERT_NE(dialog, nullptr);
        engine::Button* button = what == "evolve" ? dialog->ItemEvolutionButton()
                                 : what == "drop" ? dialog->ItemDropButton()
                                                  : dialog->ItemEatButton();
        ASSERT_TRUE(button->IsInteractable()) << what;
        button->Click();
        // The dialog still exists while it closes, so a second click can reach the button; it must
        // add nothing to m_pressed.
        button->Click();
        EXPECT_TRUE(Closed()) << what;
        EXPECT_EQ(m_pressed, what);
        EXPECT_EQ(m_closed, 0) << "an item button is not the close button";
    }

    // Opened without callbacks (an item of the list, or a viewer that offers nothing), the
    // buttons stay hidden, and a page of an item not owned shows none and no gauge.
    for (const bool owned : {true, false}) {
        // Each round removes one of the two conditions for the buttons: first the item is owned
        // but no callbacks are given, then callbacks are given but the item is not owned. The
        // gauge depends on ownership alone.
        DocumentDialog* dialog = OpenDirect(Type::ITEM, kGrowingItem, owned ? 3 : -1, !owned);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->ButtonTextId(dialog->ItemEvolutionButton()), -1);
        EXPECT_EQ(dialog->ButtonTextId(dialog->ItemEatButton()), -1);
        EXPECT_EQ(dialog->IsGaugeShown(), owned);
        dialog->CloseButton()->Click();
        ASSERT_TRUE(Closed());
    }
}

TEST_F(DocumentDialogTest, TheEvolutionShowsWhatItBecomesOnlyOnceThatItemWasHeld) {
    const ItemData::Table* item = Master().ItemData()->Find(kGrowingItem);
    ASSERT_NE(item, nullptr);
    // The order matters: the memory added in the second round stays in the save, so the round
    // without it has to come first.
    for (const bool held : {false, true}) {
        if (held) {
            Save().AddMemory(Memory::Type::ITEM, item->EvolutionId());
        }
        // With -1 the item is not owned; the evolution is shown all the same.
        DocumentDialog* dialog = OpenDirect(Type::ITEM, kGrowingItem, -1);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->IsEvolutionShown());
        EXPECT_EQ(dialog->IsEvolutionAfterKnown(), held);
        dialog->CloseButton()->Click();
        ASSERT_TRUE(Closed());
    }
    DocumentDialog* dialog = OpenDirect(Type::ITEM, kFinalItem, -1);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->IsEvolutionShown());
    // A special item has a single level: the other rows are gone, not faint.
    dialog->CloseButton()->Click();
    ASSERT_TRUE(Closed());
    // Item 1 is a special item. An alpha of 0.0 means the row is gone, unlike the 0.2 of a faint
    // row for another level.
    dialog = OpenDirect(Type::ITEM, 1, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FLOAT_EQ(dialog->CostRowAlpha(1), 1.0f);
    EXPECT_FLOAT_EQ(dialog->CostRowAlpha(2), 0.0f);
    EXPECT_FLOAT_EQ(dialog->CostRowAlpha(3), 0.0f);
}

TEST_F(DocumentDialogTest, AnIdWithoutARowOpensWithWhatItHasAndSaysSoOnce) {
    struct Case {
        Type type;
        const char* line;
    };
    for (const Case c :
         {Case{Type::ENEMY, "DocumentDialog: EnemyData has no row with id 9999"},
          Case{Type::ITEM, "DocumentDialog: ItemData has no row with id 9999"},
          Case{Type::STATUS, "DocumentDialog: StatusData has no row with id 9999"}}) {
        // Set up before the dialog opens so that it catches the lines logged on opening, and
        // renewed in each round so that the count covers a single dialog.
        engine::LogCapture log;
        DocumentDialog* dialog = OpenDirect(c.type, 9999, 3);
        ASSERT_NE(dialog, nullptr) << c.line;
        EXPECT_EQ(log.Count(c.line), 1) << c.line;
        // The 3 passed in would otherwise be life left or progress, but without a row there is no
        // maximum to measure it against.
        EXPECT_FALSE(dialog->IsGaugeShown());
        EXPECT_EQ(dialog->ButtonTextId(dialog->ItemDropButton()), -1);
        m_game.Press(engine::KeyCommand::BACK);
        ASSERT_TRUE(Closed()) << c.line;
    }
}

TEST_F(DocumentDialogTest, AnItemWhoseLevelTableIsMissingOpensWithoutProgressAndSaysSoOnce) {
    // Item 50 points to level table 77, for which no row is given. The item itself is found, so
    // the page opens and just the parts that need levels are affected.
    kwtest::MasterFixture master(
        {{"ItemData",
          "Id,Type,LevelDataId,IconIndex,ActionEffectId,EvolutionId,EvolutionAmberCount,NameId,"
          "InfoTextId,EnableSoundRoom\n"
          "50,ITEM,77,0,-1,-1,0,5010,5110,false\n"}});
    // Has to come before OpenDirect, so that the dialog looks up item 50 in this master and not in
    // the shipped one.
    master.InstallAsRoot();
    engine::LogCapture log;
    DocumentDialog* dialog = OpenDirect(Type::ITEM, 50, 4);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(log.Count("DocumentDialog: ItemLevelData has no row with id 77"), 1);
    EXPECT_FALSE(log.Contains("Not Found:id = 77")) << "only the dialog's own line names it";
    EXPECT_FALSE(dialog->IsGaugeShown());
    // Without levels the item counts as neither at the top nor edible, so both buttons show the
    // same refusals as for an ordinary low-level, inedible item.
    EXPECT_EQ(dialog->ButtonTextId(dialog->ItemEvolutionButton()), 1265);
    EXPECT_EQ(dialog->ButtonTextId(dialog->ItemEatButton()), 1263);
    EXPECT_EQ(dialog->ButtonTextId(dialog->ItemDropButton()), 1252) << "it can still be dropped";
    for (int rank = 1; rank <= 3; ++rank) {
        EXPECT_FLOAT_EQ(dialog->CostRowAlpha(rank), 0.0f);
    }
    m_game.Press(engine::KeyCommand::BACK);
    EXPECT_TRUE(Closed());
}

// Pictures for people: the list and an item page, drawn headless. KW_SCREENSHOT_DIR keeps them.
class DocumentDialogPictureTest : public DocumentDialogTest {
protected:
    DocumentDialogPictureTest() : DocumentDialogTest(true) {}

    // Saves the next drawn picture and returns its path. The request alone writes nothing; the
    // frames run afterwards produce the file. Without the environment variable the picture goes
    // into the game's own data folder.
    std::filesystem::path Shoot(const std::string& _name) {
        const char* keep = std::getenv("KW_SCREENSHOT_DIR");
        const std::filesystem::path folder = keep != nullptr ? keep : m_game.DataDir();
        std::filesystem::create_directories(folder);
        const std::filesystem::path path = folder / _name;
        m_game.Host().RequestScreenshot(path);
        m_game.Frame();
        m_game.Frame();
        return path;
    }
};

TEST_F(DocumentDialogPictureTest, TheListAndAnItemPageAreDrawn) {
    for (const EnemyData::Table& row : Master().EnemyData()->Tables()) {
        if (row.Id() % 3 == 0) {
            // Marks part of the enemies as met, so the picture has both known and unknown entries.
            // The memory is filed under MemoryId because that is the id the list goes by.
            Save().AddMemory(Memory::Type::ENEMY, row.MemoryId());
        }
    }
    DocumentDialog* dialog = OpenList();
    ASSERT_NE(dialog, nullptr);
    const engine::Renderer::PixelBuffer list = kwtest::ReadPng(Shoot("document-list.png"));
    // Stops here if no picture came back, before pixels are read from it.
    ASSERT_GT(list.width, 0);
    dialog->CloseButton()->Click();
    ASSERT_TRUE(Closed());

    Save().m_specialItems = {{1, 30}};
    Save().AddMemory(Memory::Type::ITEM, kGrowingItem);
    dialog = OpenDirect(Type::ITEM, kGrowingItem, 12);
    ASSERT_NE(dialog, nullptr);
    const engine::Renderer::PixelBuffer item = kwtest::ReadPng(Shoot("document-item.png"));
    ASSERT_EQ(item.width, list.width);
    // The window's paper covers the middle of the screen on both pages.
    const engine::Color paper = list.At(list.width / 2, list.height / 2);
    EXPECT_GT(paper.r, 0.9f);
    // Sampled an eighth of the height below the middle: in a picture 960 pixels high that is row
    // 480 + 120 = 600.
    EXPECT_GT(item.At(item.width / 2, item.height / 2 + item.height / 8).r, 0.85f);
}

}  // namespace
}  // namespace kw
