/*
 * Plays one step onto an item and checks how the answer to the dialog it opens changes the rest of
 * the turn. SetUp runs the game to its title, points the save at the map and starts a board whose
 * dialogs are added to the game's scene stack. Each test then calls StepRight, waits for the
 * dialog with WaitFor, answers with key presses and lets TurnEnds finish the turn. The results are
 * read from the save and from the items left on the board.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "actors/item/ItemBase.h"
#include "actors/item/ItemManager.h"
#include "app/Application.h"
#include "app/BoardContent.h"
#include "app/FrameKit.h"
#include "app/GameBoard.h"
#include "app/GeneralRoot.h"
#include "app/SceneBase.h"
#include "app/SceneRoot.h"
#include "board/GameCommonFunc.h"
#include "board/GameCore.h"
#include "dialogs/ItemConfirmationDialog.h"
#include "dialogs/NotificationDialog.h"
#include "save/UserData.h"

namespace kw {
namespace {

using engine::KeyCommand;

// The board of map 95 on the game's own stack: the dialogs the turn engine opens are the real
// ones, answered with the keys, and the answer goes back into the turn.
class BoardDialogFlowTest : public ::testing::Test {
protected:
    // A fatal failure here makes the test framework skip the test body, while TearDown still runs,
    // even with no board built.
    void SetUp() override {
        ASSERT_TRUE(m_game.RunUntilTitle()) << "stopped on " << m_game.Top();
        std::string error;
        m_content = BoardContent::Load(m_game.Host(), &error);
        ASSERT_TRUE(m_content) << error;
        // The map and start point must be in the save before StartMap, which is not told them
        // separately.
        SaveData& save = m_game.Root().UserData().GetSaveData();
        save.Param().m_mapId = 95;
        save.Param().m_mapStartId = 1;
        m_board = std::make_unique<GameBoard>(m_game.Host(), m_content, save,
                                              m_game.Root().Random(), m_game.Root());
        // The callbacks are captured by value because the scene calls them when it is added and
        // removed, after this opener may have returned.
        m_board->Core().Initialize({}, {}, {}, {}, {},
                                   [](const std::string& _name, GameCore::DialogCallback _added,
                                      GameCore::DialogCallback _removed) {
                                       SceneRoot::Instance()->AddScene(
                                           _name, [_added](SceneBase* _scene) { _added(_scene); },
                                           [_removed](SceneBase* _scene) { _removed(_scene); });
                                   });
        bool ready = false;
        m_board->StartMap(nullptr, [&ready] { ready = true; });
        // A negative PhaseIndex means that no turn is in progress. TurnEnds waits for the same
        // state.
        ASSERT_TRUE(m_game.RunUntil([&] { return ready && m_board->Core().PhaseIndex() < 0; }));
    }
    // The board was built on the game's host, save and root, so it goes before m_game does.
    void TearDown() override { m_board.reset(); }

    SaveData::Parameter& Param() { return m_board->Save().Param(); }
    template <class T>
    T* WaitFor() {
        // The cast gives null while another kind of scene is on top, so callers must check the
        // result. The wait also covers the scene change and the root's foremost ray cast, so the
        // next key press comes after both.
        T* dialog = nullptr;
        m_game.RunUntil([&] {
            dialog = dynamic_cast<T*>(m_game.Scenes().Top());
            return dialog != nullptr && !m_game.Scenes().IsChanging() &&
                   !m_game.Root().IsForeMostRayCast();
        });
        return dialog;
    }
    void StepRight() {
        const auto move = m_board->Common().GetMoveParam(CharaBase::DirType::RIGHT,
                                                         GameCommonFunc::MoveParam::SpeedType::LOW);
        // A fatal assertion in a helper leaves only the helper. The test goes on and fails at its
        // next wait for a dialog.
        ASSERT_TRUE(move);
        m_board->Core().DragEvent(*move);
    }
    bool TurnEnds() {
        // The limit makes a stuck turn fail the test instead of hanging it. Call this only once a
        // turn is under way, since an idle board meets the condition at once.
        return m_game.RunUntil([&] { return m_board->Core().PhaseIndex() < 0; }, 3000);
    }
    bool ItemOnBoard() {
        for (const auto& item : m_board->Items().Items()) {
            // The cell that StepRight leads onto. Items without a Basic part are passed over.
            if (item->Basic() && item->Basic()->Grid() == Grid{6, 5}) {
                return true;
            }
        }
        return false;
    }

    kwtest::FrameGame m_game;
    std::shared_ptr<BoardContent> m_content;
    std::unique_ptr<GameBoard> m_board;
};

TEST_F(BoardDialogFlowTest, EnterTakesTheItemTheFocusOffersFirst) {
    ASSERT_TRUE(ItemOnBoard());
    StepRight();
    auto* dialog = WaitFor<ItemConfirmationDialog>();
    ASSERT_NE(dialog, nullptr) << m_game.Top();
    EXPECT_TRUE(dialog->IsGetEnabled());
    // No arrow was pressed, so this confirms the choice that has the focus from the start, which
    // is take.
    m_game.Press(KeyCommand::ATTACK);
    ASSERT_TRUE(TurnEnds());
    ASSERT_EQ(Param().m_userItems.size(), 1u);
    EXPECT_EQ(Param().m_userItems[0].m_itemId, 11);
    EXPECT_FALSE(ItemOnBoard());
}

TEST_F(BoardDialogFlowTest, EatingChosenWithTheArrowResolvesTheEatEffectsAndItsNotification) {
    StepRight();
    auto* dialog = WaitFor<ItemConfirmationDialog>();
    ASSERT_NE(dialog, nullptr) << m_game.Top();
    // The first arrow shows the focus on take; the next walks it right, onto eat.
    m_game.Press(KeyCommand::MOVE_RIGHT);
    m_game.Press(KeyCommand::MOVE_RIGHT);
    m_game.Press(KeyCommand::ATTACK);
    // The eaten item's status comes with its notification, closed with Enter.
    auto* notification = WaitFor<NotificationDialog>();
    ASSERT_NE(notification, nullptr) << m_game.Top();
    // The notification can be the top scene before it is fully shown, so the closing key waits for
    // that.
    ASSERT_TRUE(m_game.RunUntil([&] { return notification->IsShown(); }, 300));
    EXPECT_EQ(notification->AnimationName(), "Good");
    m_game.Press(KeyCommand::ATTACK);
    ASSERT_TRUE(TurnEnds());
    // Eating uses the item up where it lies: it never enters the bag, and the player's new status
    // is the trace it leaves.
    EXPECT_TRUE(Param().m_userItems.empty());
    ASSERT_EQ(Param().m_playerStatuses.size(), 1u);
    EXPECT_EQ(Param().m_playerStatuses[0].m_id, 2);
    EXPECT_FALSE(ItemOnBoard());
}

TEST_F(BoardDialogFlowTest, EscLeavesTheItemLying) {
    StepRight();
    ASSERT_NE(WaitFor<ItemConfirmationDialog>(), nullptr) << m_game.Top();
    m_game.Press(KeyCommand::BACK);
    // Declining is an answer too: the turn must go on to its end with the item left in place.
    ASSERT_TRUE(TurnEnds());
    EXPECT_TRUE(Param().m_userItems.empty());
    EXPECT_TRUE(ItemOnBoard());
}

}  // namespace
}  // namespace kw
