/*
 * Opens the run's dialogs on a headless game's scene stack, presses keys or calls the dialogs
 * directly, and checks what they show, answer and change in the save. The tests share a fixture
 * that starts a game at its title and hands out the live save, so a test prepares items and
 * statuses first and opens the dialog afterwards. Opening waits until the stack rests, and closing
 * waits for the stack's "removed" callback, so one test can open dialog after dialog. The last
 * test measures the laid-out text of four dialogs in three languages.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppHost.h"
#include "app/Application.h"
#include "app/FrameKit.h"
#include "app/GeneralRoot.h"
#include "app/SceneBase.h"
#include "app/SceneRoot.h"
#include "data/ActionEffectData.h"
#include "data/ItemData.h"
#include "data/ItemLevelData.h"
#include "data/LocalizeText.h"
#include "data/MasterData.h"
#include "data/StatusData.h"
#include "dialogs/BackMenuDialog.h"
#include "dialogs/BoxDialog.h"
#include "dialogs/CommonDialog.h"
#include "dialogs/ItemConfirmationDialog.h"
#include "dialogs/NotificationDialog.h"
#include "engine/scene/Button.h"
#include "engine/scene/Node.h"
#include "engine/text/TextLabel.h"
#include "engine/text/TextLayout.h"
#include "save/ItemBox.h"
#include "save/UserData.h"

namespace kw {
namespace {

using Item = SaveData::Parameter::Item;
using engine::KeyCommand;

// Every shown label of _unit whose text, laid out as the renderer lays it out, is wider or taller
// than its box: its own rect, or the button (or other small rect) it sits on, less a margin.
std::vector<std::string> Overflows(const engine::Node& _unit, engine::FontChain& _fonts) {
    constexpr float kMargin = 12.0f;
    // A rect this wide or wider counts as a full-screen layer, not as a box that text has to stay
    // inside, so the search below climbs past it.
    constexpr float kScreenSized = 2000.0f;
    std::vector<engine::TextLabel*> labels;
    _unit.GetComponentsInChildren(labels, false);
    std::vector<std::string> overflows;
    for (const engine::TextLabel* label : labels) {
        const engine::Node& node = label->GetNode();
        if (label->Text().empty() || !node.ActiveInHierarchy()) {
            continue;
        }
        const engine::Node* box = &node;
        // Stops at once when the label's own node has a usable rect; otherwise it climbs to the
        // nearest ancestor with one. Running out of parents leaves nullptr, and the label is then
        // not measured.
        while (box != nullptr && (!box->HasRect() || box->Rect().size.x >= kScreenSized)) {
            box = box->Parent();
        }
        if (box == nullptr) {
            continue;
        }
        engine::TextLayout::Settings settings;
        settings.fontSize = label->FontSize();
        // A wrap width of zero means the label does not wrap, so a long line shows up as too wide
        // rather than too tall.
        settings.wrap = label->WrapWidth() > 0.0f;
        settings.width = label->WrapWidth();
        settings.lineSpacing = label->LineSpacing();
        const engine::TextLayout::Result layout =
            engine::TextLayout::Layout(_fonts, label->Text(), settings);
        // A label measured against its own rect may fill it completely. One measured against an
        // ancestor loses 12 in width and 6 in height: on a 300 x 60 button the text may be at most
        // 288 x 54.
        const float margin = box == &node ? 0.0f : kMargin;
        const engine::Vector2 size = box->Rect().size;
        if (layout.width > size.x - margin || layout.height > size.y - margin / 2) {
            // Returning a description instead of a flag lets a comparison with an empty list print
            // the path, text and sizes of each label that failed.
            overflows.push_back(node.Path() + ": \"" + label->Text() + "\" is " +
                                std::to_string(layout.width) + " x " +
                                std::to_string(layout.height) + " in " + std::to_string(size.x) +
                                " x " + std::to_string(size.y));
        }
    }
    return overflows;
}

// The run's dialogs on the real stack of a headless game at the title, opened as the board and
// the game screen open them and driven with the keys a desktop player presses.
class RunDialogsTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests can take a running title
    // for granted.
    void SetUp() override { ASSERT_TRUE(m_game.RunUntilTitle()) << "stopped on " << m_game.Top(); }

    // This is the live save of the running game: changes made through it are what a dialog opened
    // afterwards reads.
    SaveData::Parameter& Param() { return m_game.Root().UserData().GetSaveData().Param(); }

    // Opens dialog _name, fills it with _fill, and returns it once it takes keys. *_removed
    // turns true when it has finished.
    template <class T>
    T* Open(const char* _name, std::function<void(T&)> _fill = {}) {
        // Each dialog gets a flag of its own, which its callback captures by value. A late
        // callback of an earlier dialog therefore cannot mark the new one as removed.
        m_removed = std::make_shared<bool>(false);
        m_game.Scenes().AddScene(
            _name,
            [_fill](SceneBase* _scene) {
                // A scene of another type is left unfilled here and makes the cast below return
                // null, which fails the test there instead of crashing in _fill.
                if (auto* dialog = dynamic_cast<T*>(_scene); dialog != nullptr && _fill) {
                    _fill(*dialog);
                }
            },
            [removed = m_removed](SceneBase*) { *removed = true; });
        Settle();
        T* dialog = dynamic_cast<T*>(m_game.Scenes().Top());
        // gtest's ASSERT macros need a function returning void, so this one only records the
        // failure. Callers have to check the pointer themselves before using it.
        EXPECT_NE(dialog, nullptr) << "top is " << m_game.Top();
        return dialog;
    }
    void Settle() {
        m_game.RunUntil(
            [&] { return !m_game.Scenes().IsChanging() && !m_game.Root().IsForeMostRayCast(); });
    }
    // False before the first dialog is opened, when there is no flag yet.
    bool Removed() const { return m_removed != nullptr && *m_removed; }
    // A dialog's closing runs beside the stack's changes: wait for its "removed" callback.
    bool WaitRemoved() {
        const bool removed = m_game.RunUntil([&] { return Removed(); }, 300);
        // The flag may turn true in the middle of a frame, so one whole frame more runs before the
        // caller opens or checks anything else.
        m_game.Frame();
        return removed;
    }
    void CloseWithEsc() {
        m_game.Press(KeyCommand::BACK);
        EXPECT_TRUE(WaitRemoved()) << "still open: " << m_game.Top();
    }
    // Adds the items one by one, each as an entry of its own. On a fresh save their ids count up
    // from 0, which the box tests rely on. The bag's limit of five does not stop it: tests carry 7
    // and 13 items and box the surplus afterwards.
    void Carry(int32_t _itemId, int32_t _param, int32_t _count) {
        for (int32_t i = 0; i < _count; ++i) {
            Param().AddItem(_itemId, _param, false);
        }
    }

    kwtest::FrameGame m_game;
    // Shared with the callback handed to the stack. Being declared after m_game, this pointer is
    // destroyed first, and a dialog still open at that time keeps the flag alive through its own
    // copy.
    std::shared_ptr<bool> m_removed;
};

TEST_F(RunDialogsTest, ItemConfirmationOffersTakeAndEatByBagNauseaAndLevel) {
    struct Case {
        const char* name;
        int32_t itemId;
        int32_t bagItems;
        int32_t boxedItems;
        bool nausea;
        bool getEvent;
        bool eatEvent;
        bool getEnabled;
        // In the cases below an offered button shows text 1551 (take) or 1552 (eat), and a refused
        // one 1553 or 1554, whatever the reason for the refusal.
        int32_t getText;
        bool eatEnabled;
        int32_t eatText;
    };
    // Only items in the bag count against its limit of five: 4 + 3 carried items with 3 of them
    // boxed leave 4, so taking is still offered, while 5 unboxed ones refuse it. An item without a
    // row can be taken but not eaten.
    const Case cases[] = {
        {"room, edible", 11, 0, 0, false, true, true, true, 1551, true, 1552},
        {"bag full", 11, 5, 0, false, true, true, false, 1553, true, 1552},
        {"boxed items leave room", 11, 4, 3, false, true, true, true, 1551, true, 1552},
        {"nausea", 11, 0, 0, true, true, true, true, 1551, false, 1554},
        {"level not edible", 10, 0, 0, false, true, true, true, 1551, false, 1554},
        {"no take event", 11, 0, 0, false, false, true, false, 1553, true, 1552},
        {"no eat event", 11, 0, 0, false, true, false, true, 1551, false, 1554},
        {"item without a row", 9999, 0, 0, false, true, true, true, 1551, false, 1554},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases run in one game, so items and statuses left by the case before would change
        // the bag count or keep the nausea.
        Param().m_userItems.clear();
        Param().m_playerStatuses.clear();
        Carry(10, 0, c.bagItems + c.boxedItems);
        for (int32_t i = 0; i < c.boxedItems; ++i) {
            // The id is read from the item, so nothing here depends on ids starting at 0 again
            // after the clear.
            ASSERT_EQ(ItemBox::PutInBox(Param(), Param().m_userItems[i].m_id),
                      ItemBox::MoveResult::MOVED);
        }
        if (c.nausea) {
            Param().m_playerStatuses.emplace_back(62, 5);
        }
        // Both callbacks append to one string, so a choice made twice, or both choices together,
        // would show as well. Shared ownership keeps the string valid for as long as the dialog
        // holds the callbacks.
        auto chosen = std::make_shared<std::string>();
        auto* dialog = Open<ItemConfirmationDialog>(
            ItemConfirmationDialog::kName, [&c, chosen](ItemConfirmationDialog& _dialog) {
                // A null function is how the dialog learns that an action is not available; the
                // two "no ... event" cases depend on it.
                _dialog.Initialize(
                    c.itemId, 0,
                    c.getEvent ? std::function<void()>([chosen] { *chosen += "get"; }) : nullptr,
                    c.eatEvent ? std::function<void()>([chosen] { *chosen += "eat"; }) : nullptr);
            });
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->IsGetEnabled(), c.getEnabled);
        EXPECT_EQ(dialog->GetButtonTextId(), c.getText);
        EXPECT_EQ(dialog->IsEatEnabled(), c.eatEnabled);
        EXPECT_EQ(dialog->EatButtonTextId(), c.eatText);
        if (c.itemId == 9999) {
            EXPECT_EQ(dialog->InfoText(), "");
        }
        // Closing chooses nothing.
        CloseWithEsc();
        EXPECT_EQ(*chosen, "");
    }
}

TEST_F(RunDialogsTest, NotificationsPickTheirFlourishAndLevelRows) {
    Carry(11, 0, 1);   // level 1 of table 3
    Carry(11, 8, 1);   // level 2
    Carry(10, 30, 1);  // level 3 of table 2, never edible
    // A copy, taken for the ids: an item notification is asked for by the id of the carried item,
    // not by its item id or its position.
    const std::vector<Item> items = Param().m_userItems;
    // The expected eat text is looked up in the current language, so rewording it does not break
    // the test. Effect row 23 has to exist and be the one item 11 uses at its levels.
    const std::string heal = LocalizeText::GetString(
        m_game.Root().MasterData().ActionEffectData()->Find(23)->InfoTextId(),
        GeneralRoot::CurrentLanguage());
    struct Case {
        const char* name;
        BoardDialog::Notification::Type type;
        int32_t id;
        const char* animation;
        int32_t cue;  // ITEM_RANKUP 28, GOOD_STATUS 29, BAD_STATUS 30; -1 silent
        bool goodParticles;
        bool named;
        // Alpha and text of the three cost rows and the three eat rows.
        std::vector<float> costAlpha;
        // Left empty where the rows are hidden, and then no row text is compared. A case that
        // fills it must give three entries here and three in eatText, because both are indexed
        // together.
        std::vector<std::string> costText;
        std::vector<float> eatAlpha;
        std::vector<std::string> eatText;
    };
    using Type = BoardDialog::Notification::Type;
    // Alpha 0 hides a row. Where rows are shown, the one of the level just reached has 1 and the
    // others 0.2, so level 2 lights index 1 and level 3 index 2.
    const std::vector<float> none = {0, 0, 0};
    // Level 1 gets the same flourish as a good status and no rows; only levels 2 and 3 get the
    // level-up animations, cue 28 and the rows. The item that is never edible keeps all its eat
    // rows dim and without text.
    const Case cases[] = {
        {"bad status", Type::STATUS, 50, "Bad", 30, false, true, none, {}, none, {}},
        {"good status without a row", Type::STATUS, 49, "Good", 29, true, false, none, {}, none, {}},
        {"good status", Type::STATUS, 2, "Good", 29, true, true, none, {}, none, {}},
        {"item level 1", Type::ITEM, items[0].m_id, "Good", 29, true, true, none, {}, none, {}},
        {"item level 2",
         Type::ITEM,
         items[1].m_id,
         "LevelUp",
         28,
         true,
         true,
         {0.2f, 1, 0.2f},
         {"2", "2", "1"},
         {0.2f, 1, 0.2f},
         {heal, heal, heal}},
        {"item level 3, never edible",
         Type::ITEM,
         items[2].m_id,
         "LevelUp2",
         28,
         true,
         true,
         {0.2f, 0.2f, 1},
         {"1", "1", "0"},
         {0.2f, 0.2f, 0.2f},
         {"", "", ""}},
        {"no such carried item", Type::ITEM, 77, "", -1, true, false, none, {}, none, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* dialog = Open<NotificationDialog>(
            NotificationDialog::kName,
            [&c](NotificationDialog& _dialog) { _dialog.Initialize(c.type, c.id); });
        ASSERT_NE(dialog, nullptr);
        // Open only waits for the stack to rest; the notification reports separately when it is
        // shown, and its contents are checked after that.
        ASSERT_TRUE(m_game.RunUntil([&] { return dialog->IsShown(); }, 300));
        EXPECT_EQ(dialog->AnimationName(), c.animation);
        EXPECT_EQ(dialog->SoundCue(), c.cue);
        EXPECT_EQ(dialog->IsGoodParticleShown(), c.goodParticles);
        // Exactly one of the two particle effects is expected in each case, even for the missing
        // item, which has no animation and no sound.
        EXPECT_EQ(dialog->IsBadParticleShown(), !c.goodParticles);
        EXPECT_EQ(!dialog->NameText().empty(), c.named) << dialog->NameText();
        for (int32_t rank = 0; rank < 3; ++rank) {
            EXPECT_FLOAT_EQ(dialog->CostRowAlpha(rank), c.costAlpha[rank]) << rank;
            EXPECT_FLOAT_EQ(dialog->EatRowAlpha(rank), c.eatAlpha[rank]) << rank;
            if (!c.costText.empty()) {
                EXPECT_EQ(dialog->CostRowText(rank), c.costText[rank]) << rank;
                EXPECT_EQ(dialog->EatRowText(rank), c.eatText[rank]) << rank;
            }
        }
        // Enter presses the one button: the whole window closes it.
        m_game.Press(KeyCommand::ATTACK);
        EXPECT_TRUE(WaitRemoved());
    }
}

// The buttons run close, title, document from top to bottom. Three downs thus reach the document
// button: the first only shows the focus on close, the second moves to title, the third to
// document. A fourth stays there instead of wrapping round.
TEST_F(RunDialogsTest, BackMenuIsWalkedWithArrowsAndClosedWithEsc) {
    struct Case {
        const char* name;
        std::vector<KeyCommand> keys;
        // Empty when the menu should close without calling either callback.
        const char* chosen;
    };
    const Case cases[] = {
        // The first arrow shows the focus on the close button; the next ones walk it down.
        {"title", {KeyCommand::MOVE_DOWN, KeyCommand::MOVE_DOWN, KeyCommand::ATTACK}, "title"},
        {"document",
         {KeyCommand::MOVE_DOWN, KeyCommand::MOVE_DOWN, KeyCommand::MOVE_DOWN, KeyCommand::ATTACK},
         "document"},
        {"back up to close",
         {KeyCommand::MOVE_DOWN, KeyCommand::MOVE_DOWN, KeyCommand::MOVE_UP, KeyCommand::ATTACK},
         ""},
        {"nothing further down",
         {KeyCommand::MOVE_DOWN, KeyCommand::MOVE_DOWN, KeyCommand::MOVE_DOWN,
          KeyCommand::MOVE_DOWN, KeyCommand::ATTACK},
         "document"},
        {"esc", {KeyCommand::MOVE_DOWN, KeyCommand::MOVE_DOWN, KeyCommand::BACK}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto chosen = std::make_shared<std::string>();
        auto* dialog =
            Open<BackMenuDialog>(BackMenuDialog::kName, [chosen](BackMenuDialog& _dialog) {
                _dialog.Initialize([chosen] { *chosen += "title"; },
                                   [chosen] { *chosen += "document"; });
            });
        ASSERT_NE(dialog, nullptr);
        for (KeyCommand key : c.keys) {
            // Checked only before the key that ends the case. By then at least two arrows have
            // been pressed, so the focus must be visible.
            if (key == KeyCommand::ATTACK || key == KeyCommand::BACK) {
                // The focus is drawn on the button Enter is about to press.
                engine::Button* focused = dialog->FocusedButton();
                ASSERT_NE(focused, nullptr);
                engine::Node* frame = focused->GetNode().Find("FocusFrame");
                ASSERT_NE(frame, nullptr);
                EXPECT_TRUE(frame->ActiveInHierarchy());
            }
            m_game.Press(key);
        }
        // The choice is read after the removal, so it does not matter whether the menu calls back
        // on the key press or while it closes.
        EXPECT_TRUE(WaitRemoved());
        EXPECT_EQ(*chosen, c.chosen);
    }
}

TEST_F(RunDialogsTest, CommonDialogAnswersWhatTheFocusShows) {
    struct Case {
        std::vector<KeyCommand> keys;
        bool yes;
    };
    // The first left only shows the focus, which starts on yes; the second moves it to no, and a
    // right brings it back. Esc answers no without any focus.
    const Case cases[] = {
        {{KeyCommand::ATTACK}, true},  // Enter at once: yes, as before
        {{KeyCommand::MOVE_LEFT, KeyCommand::MOVE_LEFT, KeyCommand::ATTACK}, false},
        {{KeyCommand::MOVE_LEFT, KeyCommand::MOVE_LEFT, KeyCommand::MOVE_RIGHT, KeyCommand::ATTACK},
         true},
        {{KeyCommand::BACK}, false},
    };
    for (const Case& c : cases) {
        // -1 stands for "not answered", so a callback that never ran cannot pass for a no.
        auto answer = std::make_shared<int>(-1);
        m_removed = std::make_shared<bool>(false);
        // Added without Open because the answer has to be read from the dialog inside the removed
        // callback; afterwards the test no longer touches the scene.
        m_game.Scenes().AddScene(
            CommonDialog::kName,
            [](SceneBase* _scene) {
                dynamic_cast<CommonDialog*>(_scene)->SetupConfirmation("Leave?", "Really?");
            },
            [answer, removed = m_removed](SceneBase* _scene) {
                *answer = dynamic_cast<CommonDialog*>(_scene)->IsYes() ? 1 : 0;
                *removed = true;
            });
        Settle();
        for (KeyCommand key : c.keys) {
            m_game.Press(key);
        }
        EXPECT_TRUE(WaitRemoved());
        EXPECT_EQ(*answer, c.yes ? 1 : 0) << c.keys.size();
    }
}

TEST_F(RunDialogsTest, TheScreenAtTheBottomKeepsItsMovesForThePlayer) {
    SceneBase* title = m_game.Scenes().Top();
    // The test means something only with the title alone on the stack: in a dialog above it, the
    // first arrow would bring up the focus.
    ASSERT_EQ(m_game.Scenes().GetSceneCount(), 1);
    m_game.Press(KeyCommand::MOVE_LEFT);
    m_game.Press(KeyCommand::MOVE_RIGHT);
    EXPECT_EQ(title->FocusedButton(), nullptr);
    EXPECT_EQ(m_game.Scenes().Top(), title);
}

TEST_F(RunDialogsTest, BoxMovesItemsWithinTheBagLimit) {
    // The ids are 0 to 6. Boxing 5 and 6 leaves exactly five items in the bag, which is its limit,
    // so the first attempt to take one out must fail.
    Carry(10, 0, 7);
    for (int32_t id : {5, 6}) {
        ASSERT_EQ(ItemBox::PutInBox(Param(), id), ItemBox::MoveResult::MOVED);
    }
    auto* box = Open<BoxDialog>(BoxDialog::kName);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->BagShown(), (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(box->BoxShown(), (std::vector<int32_t>{5, 6}));

    // A full bag takes nothing out of the box, and says so.
    box->OnBoxCellPressed(0);
    EXPECT_EQ(box->LastResult(), ItemBox::MoveResult::BAG_FULL);
    EXPECT_EQ(box->MessageTextId(), BoxDialog::kBagFullTextId);
    EXPECT_EQ(box->BoxShown(), (std::vector<int32_t>{5, 6}));

    // The item of bag slot 1 goes into the box's first free slot...
    box->OnBagCellPressed(1);
    EXPECT_EQ(box->LastResult(), ItemBox::MoveResult::MOVED);
    EXPECT_EQ(box->BagShown(), (std::vector<int32_t>{0, 2, 3, 4}));
    EXPECT_EQ(box->BoxShown(), (std::vector<int32_t>{5, 6, 1}));
    // The box already holds two items at 0 and 1, so this one gets index 2. An item is in one
    // place at a time, and -1 marks the place it is not in.
    EXPECT_EQ(Param().m_userItems[1].m_boxIndex, 2);
    EXPECT_EQ(Param().m_userItems[1].m_listIndex, -1);

    // ...and a boxed one, taken out through its cell's button, fills the freed bag slot.
    engine::Node* cell = box->GetNode().Find("Window/Box/Cell0");
    ASSERT_NE(cell, nullptr);
    // Pressed through the real button, unlike the direct calls above, so the connection between
    // the cell and its handler is tested too.
    cell->GetComponent<engine::Button>()->Click();
    EXPECT_EQ(box->LastResult(), ItemBox::MoveResult::MOVED);
    EXPECT_EQ(Param().m_userItems[5].m_boxIndex, -1);
    // The item takes slot 1, the gap left by the item boxed before, and not a slot after the last
    // one.
    EXPECT_EQ(Param().m_userItems[5].m_listIndex, 1);
    EXPECT_EQ(box->BoxShown(), (std::vector<int32_t>{6, 1}));

    CloseWithEsc();
}

TEST_F(RunDialogsTest, BoxTurnsPagesWhenItHoldsMoreThanAPage) {
    // Thirteen items make two box pages, ten on the first and ids 10 to 12 on the second. All of
    // them are boxed, so the bag starts empty and has room for the three taken out later.
    Carry(10, 0, 13);
    for (int32_t id = 0; id < 13; ++id) {
        ASSERT_EQ(ItemBox::PutInBox(Param(), id), ItemBox::MoveResult::MOVED);
    }
    auto* box = Open<BoxDialog>(BoxDialog::kName);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->BoxShown().size(), 10u);
    box->TurnPage(true, 1);
    EXPECT_EQ(box->BoxShown(), (std::vector<int32_t>{10, 11, 12}));
    // Past the last page stays on it; emptying a page falls back to the one before.
    box->TurnPage(true, 1);
    EXPECT_EQ(box->BoxShown(), (std::vector<int32_t>{10, 11, 12}));
    // Cell 0 is pressed each time because the remaining items move up after one is taken out;
    // three presses empty the second page.
    for (int i = 0; i < 3; ++i) {
        box->OnBoxCellPressed(0);
    }
    EXPECT_EQ(box->BoxShown().size(), 10u);
    // The items that left the page must have arrived in the bag, not just vanished from the view.
    EXPECT_EQ(ItemBox::BagCount(Param()), 3);
    CloseWithEsc();
}

TEST_F(RunDialogsTest, EveryTextFitsItsBoxInEveryLanguage) {
    const MasterData& master = m_game.Root().MasterData();
    engine::FontChain& fonts = m_game.Host().Fonts();
    using Language = LocalizeData::LanguageType;
    for (Language language : {Language::JA, Language::EN, Language::ZH}) {
        SCOPED_TRACE(static_cast<int>(language));
        // Set before any dialog of this round is opened, so each one builds its texts in the new
        // language.
        Param().m_language = language;
        Param().m_userItems.clear();

        auto* menu = Open<BackMenuDialog>(BackMenuDialog::kName);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(Overflows(menu->GetNode(), fonts), std::vector<std::string>{});
        CloseWithEsc();

        // Every item's name and text, with both buttons offered and both refused.
        auto* confirmation = Open<ItemConfirmationDialog>(ItemConfirmationDialog::kName);
        ASSERT_NE(confirmation, nullptr);
        bool offered = false;
        for (const ItemData::Table& row : master.ItemData()->Tables()) {
            if (row.ItemType() != ItemData::Table::Type::ITEM) {
                continue;
            }
            // Flips for each item, so neighbouring rows alternate between both buttons offered and
            // both refused. A single item is measured in one of the two states only.
            offered = !offered;
            const std::function<void()> some = offered ? [] {} : std::function<void()>();
            // One open dialog is reused for all items. It was already set up when it opened, so
            // Setup has to be run by hand after Initialize to show the next item.
            confirmation->Initialize(row.Id(), 0, some, some);
            confirmation->Setup();
            EXPECT_EQ(Overflows(confirmation->GetNode(), fonts), std::vector<std::string>{})
                << "item " << row.Id();
        }
        CloseWithEsc();

        // Every status, and every item at its second level with its cost and eat rows.
        std::vector<std::pair<BoardDialog::Notification::Type, int32_t>> notices;
        for (const StatusData::Table& row : master.StatusData()->Tables()) {
            notices.emplace_back(BoardDialog::Notification::Type::STATUS, row.Id());
        }
        for (const ItemData::Table& row : master.ItemData()->Tables()) {
            const ItemLevelData::Table* levels = master.ItemLevelData()->Find(row.LevelDataId());
            // Items with fewer than two levels are left out, because a first-level notification
            // shows no cost or eat rows to measure.
            if (row.ItemType() == ItemData::Table::Type::ITEM && levels != nullptr &&
                levels->LevelDatas().size() >= 2) {
                // The parameter at which the second level begins (index 1) puts the new item
                // exactly on that level. The items must stay in the save until their notices have
                // been shown, since a notification finds its item by id and has no name to show
                // without it.
                Param().m_userItems.push_back(
                    Param().CreateItem(row.Id(), levels->LevelDatas()[1].Param(), false));
                notices.emplace_back(BoardDialog::Notification::Type::ITEM,
                                     Param().m_userItems.back().m_id);
            }
        }
        for (const auto& [type, id] : notices) {
            auto* notification = Open<NotificationDialog>(
                NotificationDialog::kName,
                [type, id](auto& _dialog) { _dialog.Initialize(type, id); });
            ASSERT_NE(notification, nullptr);
            // Overflows passes over inactive labels, so measuring before the dialog is shown could
            // miss texts.
            ASSERT_TRUE(m_game.RunUntil([&] { return notification->IsShown(); }, 300));
            EXPECT_EQ(Overflows(notification->GetNode(), fonts), std::vector<std::string>{})
                << static_cast<int>(type) << " " << id;
            CloseWithEsc();
        }

        // The box with every message it can show, each item's name in the moved-item lines.
        Param().m_userItems.resize(std::min<std::size_t>(Param().m_userItems.size(), 6));
        auto* box = Open<BoxDialog>(BoxDialog::kName);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(Overflows(box->GetNode(), fonts), std::vector<std::string>{});
        for (int i = 0; i < 6; ++i) {
            box->OnBagCellPressed(0);
            EXPECT_EQ(Overflows(box->GetNode(), fonts), std::vector<std::string>{});
        }
        // Measured after each press because each can change the message. The bag takes five items,
        // so if all six are in the box, the last press shows the bag-full text.
        for (int i = 0; i < 6; ++i) {
            box->OnBoxCellPressed(0);
            EXPECT_EQ(Overflows(box->GetNode(), fonts), std::vector<std::string>{});
        }
        // Closed before the next round, which changes the language and clears the items this
        // dialog shows.
        CloseWithEsc();
    }
}

}  // namespace
}  // namespace kw
