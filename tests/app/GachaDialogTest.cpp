/*
 * Tests the gacha dialog, from the arithmetic of its odds up to a tree on the board whose drawn
 * item ends on a cell. The fixture brings a headless game to its title; Open then adds the dialog
 * as a scene, with a removal callback that stores the drawn ids, so results can be read after the
 * dialog has gone. Tests press keys, run frames until a state is reached, and compare the shown
 * texts, the Amber in the save data and the sounds played since Open. The picture test has a game
 * of its own, since it needs one that draws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "actors/item/ItemBase.h"
#include "actors/item/ItemManager.h"
#include "app/AppHost.h"
#include "app/Application.h"
#include "app/FrameKit.h"
#include "app/GameBoard.h"
#include "app/GeneralRoot.h"
#include "app/SceneRoot.h"
#include "board/GameCommonFunc.h"
#include "board/GameCore.h"
#include "data/GameServices.h"
#include "data/ItemDropData.h"
#include "data/MasterData.h"
#include "dialogs/GachaDialog.h"
#include "dialogs/GachaItemElement.h"
#include "engine/audio/AudioSystem.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/Node.h"
#include "save/UserData.h"
#include "spriteanim/SpriteAnimObject.h"

namespace kw {
namespace {

using SpecialItem = SaveData::Parameter::SpecialItem;

// Percents counts in ten-thousandths, 10000 being the whole. For weights 1 and 2, 2 * 10000 / 3 is
// 6666.67 and is cut to 6666, so the shares add up to 9999 and a sum of 10000 cannot be relied on.
TEST(GachaOdds, PercentsAreTheIntegerPartOfTheShareInHundredthsShownAsAPercentage) {
    struct Case {
        std::vector<int32_t> weights;
        std::vector<int32_t> percents;
    };
    const Case cases[] = {
        {{1, 1, 1}, {3333, 3333, 3333}},
        {{1, 2}, {3333, 6666}},  // cut, not rounded
        {{1234, 8766}, {1234, 8766}},
        {{5}, {10000}},
        {{0, 0}, {0, 0}},  // nothing to share: no division by zero
        {{}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GachaDialog::Percents(c.weights), c.percents);
    }
    // The text has two decimals, so 5 reads 0.05%, but the values 10000 and 0 are written with
    // none.
    const std::pair<int32_t, const char*> texts[] = {
        {1234, "12.34%"}, {3333, "33.33%"}, {10000, "100%"}, {5, "0.05%"}, {0, "0%"}};
    for (const auto& [percent, text] : texts) {
        EXPECT_EQ(GachaItemElement::PercentText(percent), text) << percent;
    }
}

class GachaDialogTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can take a running
    // game at its title for granted.
    void SetUp() override { ASSERT_TRUE(m_game.RunUntilTitle()) << "stopped on " << m_game.Top(); }

    SaveData::Parameter& Param() { return m_game.Root().UserData().GetSaveData().Param(); }

    // Amber: none, or an entry with _count.
    void SetAmber(std::optional<int32_t> _count) {
        auto& items = Param().m_specialItems;
        // Emptied first, so a call sets the balance instead of adding to it. No entry and an entry
        // of 0 are different save data, and both have to read as a balance of 0.
        items.clear();
        items.emplace_back(3, 1);  // another special item is no currency
        if (_count) {
            items.emplace_back(GachaDialog::kAmberItemId, *_count);
        }
    }
    int32_t Amber() { return GachaDialog::AmberCount(); }

    // The effects played since the dialog was opened, as "play SE <cue>".
    std::vector<std::string> Effects() {
        std::vector<std::string> played;
        for (const auto& call : m_game.Host().Audio().Calls()) {
            if (call.what == "play" && call.sheet == "SE") {
                played.push_back(call.Text());
            }
        }
        return played;
    }

    // Opens the gacha on drop row _dropId and waits until it takes input.
    GachaDialog* Open(int32_t _dropId) {
        // Cleared before the scene is added, so the sound of the opening itself is part of what
        // Effects returns.
        m_game.Host().Audio().ClearCalls();
        // Both are reset for each opening; otherwise RunUntilRemoved could be satisfied by the
        // callback of an earlier dialog.
        m_removed = false;
        m_drawn.reset();
        m_game.Scenes().AddScene(
            GachaDialog::kName,
            [_dropId](SceneBase* _scene) {
                static_cast<BoardDialog::Gacha*>(dynamic_cast<GachaDialog*>(_scene))
                    ->SetGachaItemDropId(_dropId);
            },
            [this](SceneBase* _scene) {
                // Runs when the scene is removed. The ids are copied out here because tests look
                // at them when the dialog is no longer there.
                m_removed = true;
                m_drawn = dynamic_cast<GachaDialog*>(_scene)->DropItemIds();
            });
        GachaDialog* dialog = nullptr;
        m_game.RunUntil([&] {
            dialog = dynamic_cast<GachaDialog*>(m_game.App().Top());
            // Being on top is not enough: a key pressed during a scene change or while input is
            // held back could go unheard.
            return dialog != nullptr && !m_game.Scenes().IsChanging() &&
                   !m_game.Root().IsForeMostRayCast();
        });
        // A failed wait is recorded here but null is still returned, so callers assert on the
        // pointer before using it.
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
    bool RunUntilRemoved() {
        return m_game.RunUntil([&] {
            // The callback alone is too early a sign. Another scene must be on top and the change
            // finished, so that the next Open or key press meets a settled game.
            return m_removed && !m_game.Scenes().IsChanging() && m_game.App().Top() != nullptr &&
                   dynamic_cast<GachaDialog*>(m_game.App().Top()) == nullptr;
        });
    }

    kwtest::FrameGame m_game;
    bool m_removed = false;
    std::optional<std::vector<int32_t>> m_drawn;
};

// The second text is the balance less the cost: 4 - 10 is shown as -6, and 10 - 10 as 0, which
// still allows a draw. With nothing owned it is a dash and not -10.
TEST_F(GachaDialogTest, TheBalanceBeforeAndAfterADrawDecidesWhetherPlayIsOffered) {
    struct Case {
        std::optional<int32_t> amber;
        const char* before;
        const char* after;
        bool play;
    };
    // The content's draw costs 10 Amber.
    const Case cases[] = {
        {std::nullopt, "0", "-", false}, {0, "0", "-", false},   {4, "4", "-6", false},
        {10, "10", "0", true},           {25, "25", "15", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        SetAmber(c.amber);
        GachaDialog* dialog = Open(95301);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GachaAmberCostCount(), 10);
        EXPECT_EQ(dialog->BeforeText(), c.before);
        EXPECT_EQ(dialog->AfterText(), c.after);
        EXPECT_EQ(dialog->IsPlayEnabled(), c.play);
        EXPECT_EQ(dialog->ShownPercents(),
                  (std::vector<std::string>{"33.33%", "33.33%", "33.33%"}));
        // Closing draws nothing and costs nothing.
        m_game.Press(engine::KeyCommand::BACK);
        ASSERT_TRUE(RunUntilRemoved());
        // A set optional tells that the removal callback ran; the empty list inside it tells that
        // nothing was drawn.
        ASSERT_TRUE(m_drawn.has_value());
        EXPECT_TRUE(m_drawn->empty());
        EXPECT_EQ(Amber(), c.amber.value_or(0));
        // Cue 3 belongs to the opening and cue 4 to the closing, so a draw that leaves no 4 behind
        // has skipped the closing sound.
        EXPECT_EQ(Effects(), (std::vector<std::string>{"play SE 3", "play SE 4"}));
    }
}

TEST_F(GachaDialogTest, ADrawSpendsTheCostAndHandsBackTheSameItemsForTheSameSeed) {
    SetAmber(25);
    std::vector<std::vector<int32_t>> draws;
    for (int round = 0; round < 2; ++round) {
        GachaDialog* dialog = Open(95302);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->ShownPercents(), (std::vector<std::string>{"12.34%", "87.66%"}));
        // Seeded after the dialog has settled and right before the press, so random numbers used
        // by the opening frames cannot shift the draw. Seeding before Open would make the rounds
        // depend on those frames.
        m_game.Root().Random().Seed(7);
        m_game.Press(engine::KeyCommand::ATTACK);
        // Input waits while the draw plays, and comes back once the dialog has gone.
        EXPECT_TRUE(m_game.RunUntil([&] { return m_game.Root().IsForeMostRayCast(); }, 60));
        ASSERT_TRUE(RunUntilRemoved());
        EXPECT_FALSE(m_game.Root().IsForeMostRayCast());
        ASSERT_TRUE(m_drawn.has_value());
        ASSERT_EQ(m_drawn->size(), 3u);
        for (const int32_t id : *m_drawn) {
            EXPECT_TRUE(id == 10 || id == 11) << id;
        }
        // Kept apart because the next Open resets m_drawn.
        draws.push_back(*m_drawn);
        // The draw has its own sound and no window-closing one.
        EXPECT_EQ(Effects(), (std::vector<std::string>{"play SE 3", "play SE 31"}));
    }
    EXPECT_EQ(draws[0], draws[1]);
    // The balance was set once, before the loop, so two draws at 10 each take it from 25 through
    // 15 to 5.
    EXPECT_EQ(Amber(), 5);

    // Five left: play is refused, from the keyboard too.
    GachaDialog* dialog = Open(95302);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->IsPlayEnabled());
    m_game.Press(engine::KeyCommand::ATTACK);
    // The key and the button's handler are separate ways in, and each has to be refused.
    dialog->OnPlayButtonPressed();
    // The predicate never holds, so this just lets 30 frames pass, time for a wrongly accepted
    // draw to show up in m_removed or the balance.
    m_game.RunUntil([] { return false; }, 30);
    EXPECT_FALSE(m_removed);
    EXPECT_EQ(Amber(), 5);
    m_game.Press(engine::KeyCommand::BACK);
    ASSERT_TRUE(RunUntilRemoved());
    EXPECT_TRUE(m_drawn->empty());
}

TEST_F(GachaDialogTest, ADropRowThatDoesNotExistShowsNoOddsAndOffersNoDraw) {
    // Enough for a draw at the usual cost of 10, so a refusal here comes from the missing row and
    // not from the balance.
    SetAmber(25);
    // The capture has to exist before Open, as the message is logged while the dialog is being set
    // up.
    engine::LogCapture log;
    GachaDialog* dialog = Open(99999);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->ShownPercents().empty());
    EXPECT_FALSE(dialog->IsPlayEnabled());
    EXPECT_EQ(dialog->BeforeText(), "25");
    int lines = 0;
    for (const auto& line : log.Lines()) {
        lines += line.text.find("99999") != std::string::npos ? 1 : 0;
    }
    // Exactly one line may name the row: a lookup that complained again for each text or frame
    // would fail here.
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(log.Contains("GachaDialog: ItemDropData has no row 99999"));
    m_game.Press(engine::KeyCommand::BACK);
    ASSERT_TRUE(RunUntilRemoved());
    EXPECT_EQ(Amber(), 25);
}

// The whole way: the gacha tree on the board opens the real dialog, and what it draws lies at the
// player's side when the turn is over.
TEST_F(GachaDialogTest, TheTreeOnTheBoardOpensTheDialogAndTheDrawnItemLandsBesideThePlayer) {
    SetAmber(25);
    kwtest::FrameBoard board(m_game, 64, 1);
    ASSERT_TRUE(board.Ready());

    // Turning to face the tree below.
    board.Core().DragEvent(*board.Board().Common().GetMoveParam(
        DirType::DOWN, GameCommonFunc::MoveParam::SpeedType::STOP));
    // The board opens this dialog, not Open, so m_removed and m_drawn are never set and
    // RunUntilRemoved would run out its frames. The board's own wait for idle is used instead.
    GachaDialog* dialog = nullptr;
    ASSERT_TRUE(m_game.RunUntil([&] {
        dialog = dynamic_cast<GachaDialog*>(m_game.App().Top());
        return dialog != nullptr && !m_game.Scenes().IsChanging() &&
               !m_game.Root().IsForeMostRayCast();
    }));
    EXPECT_EQ(board.Dialogs(), std::vector<std::string>{GachaDialog::kName});
    EXPECT_TRUE(dialog->IsPlayEnabled());
    m_game.Press(engine::KeyCommand::ATTACK);
    ASSERT_TRUE(board.RunUntilIdle());

    EXPECT_EQ(Amber(), 15);
    const DropTableData::Table* row = GameServices::Master().ItemDropData()->Find(3);
    ASSERT_NE(row, nullptr);
    const auto& items = board.Board().Items().Items();
    ASSERT_EQ(items.size(), 1u);
    // The player stands on its cell, so the item takes the nearest free one.
    const Grid cell = items[0]->Basic()->Grid();
    // The larger of the two distances counts, so diagonal neighbours pass: (6,6) gives 1, while
    // (7,5) gives 2 and fails.
    EXPECT_LE(std::max(std::abs(cell.x - 5), std::abs(cell.y - 5)), 1) << cell.x << "," << cell.y;
    const auto& drops = row->DropList();
    // Which item is drawn is left to chance here, so the test accepts any id in the drop list of
    // row 3.
    EXPECT_TRUE(std::any_of(drops.begin(), drops.end(), [&](const auto& _drop) {
        return _drop.Id() == items[0]->Basic()->Id();
    })) << items[0]->Basic()->Id();
}

// A picture of the gacha: the tree over the window and the play button, dimmed when the balance
// is too low. KW_SCREENSHOT_DIR keeps the pictures.
TEST(GachaDialogPicture, TheTreeIsDrawnAndAPlayButtonThatCannotBePressedIsDimmed) {
    kwtest::FrameGame::Options options;
    options.draw = true;
    kwtest::FrameGame game(options);
    ASSERT_TRUE(game.RunUntilTitle());
    const char* keep = std::getenv("KW_SCREENSHOT_DIR");
    // Canvas 1080 by 1920 on 540 by 960: the play button's left half and the tree's box.
    const int buttonX = 270 - 80;
    const int buttonY = 480 + (170 + 470) / 2;
    for (const int32_t amber : {25, 0}) {
        SCOPED_TRACE(amber);
        auto& items = game.Root().UserData().GetSaveData().Param().m_specialItems;
        items = {SaveData::Parameter::SpecialItem(GachaDialog::kAmberItemId, amber)};
        game.Scenes().AddScene(GachaDialog::kName, [](SceneBase* _scene) {
            static_cast<GachaDialog*>(_scene)->Initialize(3);
        });
        GachaDialog* dialog = nullptr;
        ASSERT_TRUE(game.RunUntil([&] {
            dialog = dynamic_cast<GachaDialog*>(game.App().Top());
            return dialog != nullptr && !game.Scenes().IsChanging();
        }));
        // Lets 60 frames pass before the picture is taken, as the wait above ends as soon as the
        // scene change does.
        game.RunUntil([] { return false; }, 60);
        engine::Node* tree = dialog->GetNode().Find("SS");
        ASSERT_NE(tree, nullptr);
        ASSERT_EQ(tree->GetComponent<SpriteAnimObject>()->FileName(), GachaDialog::kGachaAnimation);

        AppHost& host = game.Host();
        // Drawn by hand, and again below without the tree. No frame runs between the two, so the
        // tree is the one thing that can differ.
        host.Drawer().Draw(host.GetScene());
        const engine::Renderer::PixelBuffer shown = host.GetRenderer().ReadPixels();
        if (keep != nullptr) {
            host.GetRenderer().SaveScreenshot(std::string(keep) + "/gacha_amber" +
                                              std::to_string(amber) + ".png");
        }
        const engine::Color button = shown.At(buttonX, buttonY);
        // Red has to be under 0.5 when play is offered and over 0.6 when it is not, so no single
        // colour can pass in both rounds.
        if (amber > 0) {
            EXPECT_LT(button.r, 0.5f);
            EXPECT_GT(button.g, button.r + 0.08f);
        } else {
            EXPECT_GT(button.r, 0.6f);
        }
        tree->SetActive(false);
        host.Drawer().Draw(host.GetScene());
        const engine::Renderer::PixelBuffer without = host.GetRenderer().ReadPixels();
        tree->SetActive(true);
        int differing = 0;
        for (int y = 60; y < 300; ++y) {
            for (int x = 170; x < 370; ++x) {
                const engine::Color a = shown.At(x, y);
                const engine::Color b = without.At(x, y);
                // The comparison adds 1 for a pixel whose three channel differences sum to more
                // than 0.2; 0.1 + 0.1 + 0.05 counts, slight noise does not. More than 500 of the
                // 200 * 240 = 48000 pixels must differ.
                differing += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.2f;
            }
        }
        EXPECT_GT(differing, 500);
        dialog->OnCloseButtonPressed();
        // The dialog must be gone before the next round, or that round's wait could pick up this
        // one with the old balance.
        ASSERT_TRUE(game.RunUntil([&] {
            return !game.Scenes().IsChanging() &&
                   dynamic_cast<GachaDialog*>(game.App().Top()) == nullptr;
        }));
    }
}

}  // namespace
}  // namespace kw
