/*
 * Opens the player info page over the title of a running game and checks what it shows of the
 * save, which buttons and keys reach its callbacks, and how it closes. The tests change the save
 * first and open the page afterwards through OpenPlayerInfo, which wires each callback to a shared
 * set of counters. They read the page through its accessors, except the last one, which looks at
 * drawn pixels.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/AppHost.h"
#include "app/Application.h"
#include "app/FrameKit.h"
#include "app/GeneralRoot.h"
#include "app/SceneRoot.h"
#include "data/LocalizeText.h"
#include "dialogs/PlayerInfoDialog.h"
#include "dialogs/PlayerInfoIconElement.h"
#include "engine/base/Log.h"
#include "engine/scene/Button.h"
#include "engine/scene/Node.h"
#include "engine/text/TextLabel.h"
#include "game/Gauge.h"
#include "game/Icon.h"
#include "save/UserData.h"

namespace kw {
namespace {

using Parameter = SaveData::Parameter;

// A negative number means not set, -5 as much as -1, while 0 is a real value and is shown. The two
// sides are judged apart, and a value above its best, such as 41 / 37, is shown as it is.
TEST(PlayerInfoDialogTest, ARecordShowsADashForEachValueNotSetYet) {
    struct Case {
        int32_t value;
        int32_t best;
        const char* shown;
    };
    const Case cases[] = {
        {-1, -1, "- / -"}, {12, -1, "12 / -"},  {-1, 30, "- / 30"},
        {0, 0, "0 / 0"},   {41, 37, "41 / 37"}, {-5, -2, "- / -"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlayerInfoDialog::RecordText(c.value, c.best), c.shown)
            << c.value << ", " << c.best;
    }
}

// What the game screen hands the dialog, counted.
struct Calls {
    // Counts instead of flags, so that a callback called twice is noticed.
    int go = 0;
    int autoMode = 0;
    int close = 0;
    bool removed = false;
};

// Opens the page over the title for player form _playerId, once the title takes touches.
PlayerInfoDialog* OpenPlayerInfo(kwtest::FrameGame& _game, int32_t _playerId,
                                 std::shared_ptr<Calls> _calls) {
    if (!_game.RunUntilTitle()) {
        return nullptr;
    }
    // The callbacks hold the counters by shared pointer because they outlive this function. In the
    // tests the game is declared before the counters and so destroyed after them, and a late call
    // still finds them alive.
    _game.Scenes().AddScene(
        PlayerInfoDialog::kName,
        [_playerId, _calls](SceneBase* _scene) {
            if (auto* dialog = dynamic_cast<PlayerInfoDialog*>(_scene)) {
                dialog->Initialize([_calls] { ++_calls->go; }, _playerId,
                                   [_calls] { ++_calls->autoMode; }, [_calls] { ++_calls->close; });
            }
        },
        [_calls](SceneBase*) { _calls->removed = true; });
    auto* dialog = dynamic_cast<PlayerInfoDialog*>(_game.WaitForTop(PlayerInfoDialog::kName));
    // The condition is never true, so this simply runs 20 more frames with the page on top before
    // the test goes on.
    _game.RunUntil([] { return false; }, 20);
    return dialog;
}

// Expected texts are looked up by id instead of written out, so rewording them does not break the
// tests. The language is fixed to Japanese.
std::string Ja(int32_t _id) {
    return LocalizeText::GetString(_id, LocalizeData::LanguageType::JA);
}

TEST(PlayerInfoDialogTest, ThePageShowsTheRunFromTheSave) {
    kwtest::FrameGame game;
    ASSERT_TRUE(game.RunUntilTitle());
    // A reference into the game's own save, so what is written here is what the page finds when it
    // opens.
    Parameter& param = game.Root().UserData().GetSaveData().Param();
    param.m_life = 7;
    param.m_lifeMax = 30;
    // More statuses than the page has rows: the first ones show, with their turns.
    param.m_playerStatuses.clear();
    for (int32_t id = 1; id <= 8; ++id) {
        param.m_playerStatuses.emplace_back(id, id + 1);
    }
    // Only the special items with a count show.
    param.m_specialItems = {{1, 5}, {2, 0}, {3, 1}};
    // The turn count and its best, then the kills and their best; the -1 becomes the dash in "12 /
    // -".
    param.m_dungeonRecode = Parameter::DungeonRecode(12, -1, 3, 9);

    auto calls = std::make_shared<Calls>();
    PlayerInfoDialog* dialog = OpenPlayerInfo(game, 1, calls);
    ASSERT_NE(dialog, nullptr);
    // Opening the page is enough for this callback; no button was pressed.
    EXPECT_EQ(calls->go, 1);
    EXPECT_EQ(dialog->MapNameText(), Ja(2001));
    EXPECT_EQ(dialog->LifeText(), "7/30");
    // The bar here is a share of a fixed 428 units, not one unit per life point: 7/30 of it is
    // about 99.87.
    EXPECT_NEAR(dialog->LifeGauge()->GaugeValueMask()->Rect().size.x, 7.0f / 30.0f * 428.0f, 0.01f);
    EXPECT_EQ(dialog->PunchInfoText(), Ja(3001));
    EXPECT_EQ(dialog->TotalTurnText(), "12 / -");
    EXPECT_EQ(dialog->KillEnemyCountText(), "3 / 9");

    const auto& statuses = dialog->StatusElements();
    ASSERT_EQ(statuses.size(), 6u);
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        EXPECT_TRUE(statuses[i]->GetNode().ActiveSelf()) << i;
        // Status id has id + 1 turns and row i holds id i + 1, so the row shows i + 2.
        EXPECT_EQ(statuses[i]->GetIcon()->Text()->Text(), std::to_string(i + 2)) << i;
    }
    EXPECT_EQ(statuses[0]->TitleText()->Text(), Ja(6001));
    EXPECT_EQ(statuses[0]->InfoText()->Text(), Ja(6101));
    EXPECT_FALSE(dialog->IsStatusEmptyShown());

    const auto& items = dialog->SpecialItemElements();
    // Checked first because the rows are indexed up to 2 below.
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(items[0]->TitleText()->Text(), Ja(5001));
    EXPECT_EQ(items[0]->GetIcon()->Text()->Text(), "5");
    // Item 2 has a count of 0 and leaves no gap: item 3 moves up into the second row, and the
    // third row is hidden.
    EXPECT_EQ(items[1]->TitleText()->Text(), Ja(5003));
    EXPECT_FALSE(items[2]->GetNode().ActiveSelf());
    EXPECT_FALSE(dialog->IsSpecialItemEmptyShown());

    // The auto-mode button calls the game screen and shows that the change waits for the
    // next map; Tab presses it as well.
    dialog->AutoModeButton()->Click();
    EXPECT_EQ(calls->autoMode, 1);
    EXPECT_TRUE(dialog->IsAutoModeNoteShown());
    game.Press(engine::KeyCommand::AUTO);
    EXPECT_EQ(calls->autoMode, 2);
    // The second press takes the change back, so there is nothing left to wait for.
    EXPECT_FALSE(dialog->IsAutoModeNoteShown());

    // Esc closes: the close callback, then the opener's "removed".
    game.Press(engine::KeyCommand::BACK);
    EXPECT_EQ(calls->close, 1);
    // The close callback has already run by now, but the removal may take more frames. The count
    // is checked again afterwards, so that leaving does not report the close twice.
    EXPECT_TRUE(game.RunUntil([&] { return calls->removed && game.Top() == "TitleScene"; }));
    EXPECT_EQ(calls->close, 1);
}

TEST(PlayerInfoDialogTest, MissingRowsAndEmptyListsLeaveThePageWithWhatItHas) {
    kwtest::FrameGame game;
    ASSERT_TRUE(game.RunUntilTitle());
    Parameter& param = game.Root().UserData().GetSaveData().Param();
    // No status row has this id, so it is logged and skipped, and the list then counts as empty.
    param.m_playerStatuses = {{999, 4}};
    param.m_specialItems = {{1, 0}};
    param.m_lifeMax = -1;  // not filled yet by a map start
    // Created before the page is opened, because the missing rows are logged while it fills
    // itself.
    engine::LogCapture log;
    auto calls = std::make_shared<Calls>();
    PlayerInfoDialog* dialog = OpenPlayerInfo(game, 77, calls);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(log.Contains("PlayerInfoDialog: StatusData has no row 999"));
    EXPECT_TRUE(log.Contains("PlayerInfoDialog: PlayerData has no row 77"));
    EXPECT_EQ(dialog->PunchInfoText(), "-");
    EXPECT_TRUE(dialog->IsStatusEmptyShown());
    EXPECT_FALSE(dialog->StatusElements()[0]->GetNode().ActiveSelf());
    EXPECT_TRUE(dialog->IsSpecialItemEmptyShown());
    // With a maximum of -1 there is no share to show, so the value bar is hidden.
    EXPECT_FALSE(dialog->LifeGauge()->GaugeValue()->ActiveSelf());
    // Nothing set the record in this test, so all four values are still unset.
    EXPECT_EQ(dialog->TotalTurnText(), "- / -");
    EXPECT_EQ(dialog->KillEnemyCountText(), "- / -");
    // The page still closes by its button.
    dialog->GetNode().Find("Window/CloseButton")->GetComponent<engine::Button>()->Click();
    EXPECT_TRUE(game.RunUntil([&] { return calls->removed; }));
}

// A picture of the page for the record; KW_SCREENSHOT_DIR keeps a copy.
TEST(PlayerInfoDialogTest, ThePictureShowsTheLifeGaugeFilledToTheLife) {
    kwtest::FrameGame::Options options;
    // Needed for Picture to have pixels to read; the tests above only read nodes and texts.
    options.draw = true;
    kwtest::FrameGame game(options);
    ASSERT_TRUE(game.RunUntilTitle());
    Parameter& param = game.Root().UserData().GetSaveData().Param();
    // 15 of 30 puts the end of the red in the middle of the bar. It reaches 214 units to each
    // side, so the samples at -150 and 150 both lie on it, well away from that edge.
    param.m_life = 15;
    param.m_lifeMax = 30;
    param.m_playerStatuses = {{1, 5}, {5, 3}, {9, 12}};
    param.m_specialItems = {{1, 25}, {3, 1}};
    param.m_dungeonRecode = Parameter::DungeonRecode(48, 120, 7, 15);
    PlayerInfoDialog* dialog = OpenPlayerInfo(game, 1, std::make_shared<Calls>());
    ASSERT_NE(dialog, nullptr);
    const engine::Renderer::PixelBuffer picture = game.Picture("player-info.png");
    // The gauge (428 wide at canvas y 590) is red in its left half and dark in its right half.
    auto red = [&](float _x) {
        const engine::Color c = kwtest::FrameGame::CanvasPixel(picture, _x, 590.0f);
        // The bound on green keeps white and yellow from passing as red.
        return c.r > 0.7f && c.g < 0.45f;
    };
    EXPECT_TRUE(red(-150.0f));
    EXPECT_FALSE(red(150.0f));
}

}  // namespace
}  // namespace kw
