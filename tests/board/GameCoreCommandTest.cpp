/*
 * Checks the commands a player can give the game core: dragging, attacking, dropping, evolving,
 * eating and previewing carried items. The fixture starts a board on small data tables, and each
 * test issues a command, runs frames until the turn is idle, then compares the save data and the
 * fakes' records. The journal holds calls in order, so it shows both what ran and what was left
 * out, such as the enemies' actions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/GameCore.h"
#include "board/GameCoreTestKit.h"
#include "data/StatusData.h"
#include "engine/base/Random.h"
#include "support/SoundRecorder.h"

namespace kw {
namespace {

using kwtest::GameCoreBoard;
using ValueType = ActionEffectData::ValueType;
using SpeedType = GameCommonFunc::MoveParam::SpeedType;
using Item = SaveData::Parameter::Item;

// The rows are linked by id. Item 10 evolves into 11 for 30 amber and uses effect 9, item 11 has
// no effect or evolution, and item 12 uses the random shape of effect 5. All three share level row
// 1, whose eating effect is 8, a LIFE_MAX gain of 5.
const std::map<std::string, std::string> kTables = {
    {"StatusData",
     "Id,IsGood,Type,Rank,Turn,Param,IconIndex,NameId,InfoId\n"
     "1,false,CONFUSION,1,5,0,0,6001,6101\n"},
    {"ItemData",
     "Id,Type,LevelDataId,IconIndex,ActionEffectId,EvolutionId,EvolutionAmberCount,NameId,"
     "InfoTextId,EnableSoundRoom\n"
     "10,ITEM,1,1,9,11,30,5010,5110,false\n"
     "11,ITEM,1,1,-1,-1,0,5011,5111,false\n"
     "12,ITEM,1,1,5,-1,0,5012,5112,false\n"},
    {"ItemLevelData",
     "Id,Level1,Param1,NecessaryMagic1,EatActionEffectId1,Level2,Param2,NecessaryMagic2,"
     "EatActionEffectId2,Level3,Param3,NecessaryMagic3,EatActionEffectId3\n"
     "1,1,0,0,8,,,,,,,,\n"},
    {"ActionEffectData",
     "Id,SSName,SeCueId,FormType,Offset,RangeStart,RangeEnd,InfoTextId,Value1Type,"
     "Value1Attributes,Value1Param,Value2Type,Value2Attributes,Value2Param\n"
     "5,-1,-1,RANDOM_5,0,0,4,0,DAMAGE,ENEMY,4,-1,,\n"
     "8,-1,-1,ALL,0,0,1,0,LIFE_MAX,PLAYER,5,-1,,\n"
     "9,-1,-1,LINE,0,1,3,0,DAMAGE,ENEMY,4,-1,,\n"},
};

class GameCoreCommandTest : public ::testing::Test {
protected:
    GameCoreCommandTest() : m_game("Flag,Type,Value1,Value2,Value3\n", kTables) { m_game.Start(); }

    // The returned reference points into the vector, so another Carry may invalidate it. Tests
    // that go on to use the item copy it, which also keeps it usable once a command has removed
    // the entry.
    Item& Carry(int32_t _id, int32_t _itemId, int32_t _param, int32_t _listIndex) {
        m_game.Save().Param().m_userItems.push_back({_id, _itemId, _param, -1, _listIndex});
        return m_game.Save().Param().m_userItems.back();
    }
    std::vector<std::string> Lines(const std::string& _prefix) const {
        std::vector<std::string> lines;
        for (const auto& line : m_game.m_journal) {
            // Searching backwards from position 0 can only match at the start, which makes this a
            // prefix test.
            if (line.rfind(_prefix, 0) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    GameCoreBoard m_game;
};

TEST_F(GameCoreCommandTest, AStopDragAndABlockedStepTurnInPlace) {
    // STOP turns in place even toward a free cell.
    m_game.m_core->DragEvent(m_game.Move(DirType::RIGHT, SpeedType::STOP));
    EXPECT_TRUE(m_game.RunUntilIdle(1));
    EXPECT_EQ(m_game.m_journal,
              (kwtest::Journal{"MAP Action", "MAP reports 0", "PLAYER indexes none",
                               "PLAYER Action", "PLAYER reports 0"}));
    EXPECT_EQ(m_game.m_ui.front(), std::make_pair(true, true));
    EXPECT_EQ(m_game.m_player->m_grid, Grid(5, 5));
    EXPECT_EQ(m_game.m_player->m_dir, DirType::RIGHT);

    // A wall: the step becomes a turn toward it; the enemies do not act.
    m_game.m_player->m_walls = {{5, 4}};
    m_game.m_core->DragEvent(m_game.Move(DirType::UP, SpeedType::LOW));
    EXPECT_TRUE(m_game.RunUntilIdle(1));
    EXPECT_EQ(m_game.m_player->m_lastMoveParam->MoveSpeedType(), SpeedType::STOP);
    EXPECT_EQ(m_game.m_player->m_dir, DirType::UP);
    EXPECT_EQ(m_game.m_enemy->m_actionCount, 0);
    // The core's own move parameter is rewritten to STOP too, not just the one handed to the
    // player.
    EXPECT_EQ(m_game.m_core->GetMoveParam()->MoveSpeedType(), SpeedType::STOP);

    // The attack after it keeps the facing and walks at LOW speed.
    m_game.m_core->OnAttackButtonPressed({});
    EXPECT_TRUE(m_game.RunUntilIdle(60));
    EXPECT_EQ(m_game.m_player->m_lastMoveParam->Dir(), DirType::UP);
    EXPECT_EQ(m_game.m_player->m_lastMoveParam->MoveSpeedType(), SpeedType::LOW);
}

TEST_F(GameCoreCommandTest, ConfusionDrawsTheDirectionBeforeTheWalkTest) {
    m_game.Save().Param().m_playerStatuses.push_back({1, 5});
    m_game.m_board.Random().Seed(77);
    // This is a copy of the seeded generator, so drawing from it predicts the core's first draw
    // without using it up. The direction must be the first value drawn; any earlier draw in the
    // core would break the match.
    engine::Random expected = m_game.m_board.Random();
    const auto dir = static_cast<DirType>(expected.Range(0, 8));
    m_game.m_core->DragEvent(
        m_game.Move(dir == DirType::UP ? DirType::DOWN : DirType::UP, SpeedType::HIGH));
    EXPECT_EQ(m_game.m_core->GetMoveParam()->Dir(), dir);
    EXPECT_EQ(m_game.m_core->GetMoveParam()->MoveSpeedType(), SpeedType::HIGH);
    // The step is already applied to the player's cell when DragEvent returns, before any frame
    // has run.
    EXPECT_EQ(m_game.m_player->m_grid, GameCommonFunc::GetGrid({5, 5}, dir, 1));
    EXPECT_TRUE(m_game.RunUntilIdle());
}

TEST_F(GameCoreCommandTest, DroppingPutsTheItemOnThePlayersCellAndOnlyThePlayerTakesTheTurn) {
    kwtest::SoundRecorder& sound = m_game.m_board.Sound();
    sound.Clear();
    const Item item = Carry(3, 10, 7, 0);
    const int32_t turns = m_game.Save().Param().m_dungeonRecode.m_totalTurn;
    m_game.m_core->ItemDropEvent(item);
    EXPECT_TRUE(m_game.RunUntilIdle(1));
    EXPECT_TRUE(m_game.Save().Param().m_userItems.empty());
    EXPECT_EQ(sound.SeCues(), std::vector<int32_t>{25});
    // The dropped item keeps its parameter of 7 and lands on the player's cell.
    EXPECT_EQ(m_game.m_items->m_creates, std::vector<std::string>{"basic 10 (5,5) 7"});
    EXPECT_EQ(m_game.m_enemy->m_actionCount, 0);
    EXPECT_EQ(m_game.m_player->m_actionCount, 0);
    // A negative total counts as zero before the turn is added, so -1 becomes 1, while 4 becomes
    // 5.
    EXPECT_EQ(m_game.Save().Param().m_dungeonRecode.m_totalTurn, std::max(turns, 0) + 1);
    // No display switch at the start; the normal end raises one.
    EXPECT_EQ(m_game.m_ui.back(), std::make_pair(true, false));
}

TEST_F(GameCoreCommandTest, EvolvingPaysTheAmberAndShowsTheNewItem) {
    m_game.Save().Param().m_specialItems.push_back({1, 100});
    const Item item = Carry(4, 10, 9, 2);
    m_game.m_core->ItemEvolutionEvent(item);
    // Evolution rewrites the entry in place: id 4 and list position 2 stay, the item id goes from
    // 10 to 11 and the parameter drops from 9 to 0. The price of 30 leaves 70 of the 100 amber.
    const Item& evolved = m_game.Save().Param().m_userItems[0];
    EXPECT_EQ(evolved.m_id, 4);
    EXPECT_EQ(evolved.m_itemId, 11);
    EXPECT_EQ(evolved.m_param, 0);
    EXPECT_EQ(evolved.m_listIndex, 2);
    EXPECT_EQ(m_game.Save().Param().m_specialItems[0].m_count, 70);
    EXPECT_EQ(m_game.m_dialog->m_filled, "ITEM 4");
    // The open dialog holds the turn, so it can't become idle until CloseDialog lets the player
    // receive the new item.
    EXPECT_FALSE(m_game.RunUntilIdle(2));

    m_game.CloseDialog();
    EXPECT_EQ(Lines("PLAYER ItemGet"), std::vector<std::string>{"PLAYER ItemGet 11"});
    EXPECT_EQ(m_game.m_journal.back(), "PLAYER Stand");
    EXPECT_TRUE(m_game.RunUntilIdle(1));
    EXPECT_EQ(m_game.m_player->m_actionCount, 0);
}

TEST_F(GameCoreCommandTest, EatingACarriedItemWaitsForTheEatingBeforeItsRequestsAreResolved) {
    const Item item = Carry(5, 12, 0, 1);
    // Held animations stay unfinished until released, which lets the test look at the turn while
    // the eating is still going on.
    m_game.m_player->m_holdAnimations = true;
    m_game.m_core->ItemEatEvent(item);
    EXPECT_TRUE(m_game.Save().Param().m_userItems.empty());
    // The item is gone at once, but the journal has only the animation: the effect has not reached
    // the player yet.
    EXPECT_EQ(m_game.m_journal, kwtest::Journal{"PLAYER Anim 36"});
    m_game.m_board.Frames(3);
    EXPECT_EQ(m_game.m_core->PhaseIndex(), 0);

    m_game.m_player->ReleaseAnimations();
    m_game.m_board.Frames(1);
    EXPECT_EQ(Lines("PLAYER Receive"), std::vector<std::string>{"PLAYER Receive LIFE_MAX 5"});
    EXPECT_TRUE(m_game.RunUntilIdle(1));
    EXPECT_EQ(m_game.m_player->m_actionCount, 0);
}

TEST_F(GameCoreCommandTest, ItemCommandsAreIgnoredWhileATurnRuns) {
    const Item item = Carry(6, 10, 0, 0);
    // Holding the player keeps the dragged turn running, so every command after it meets a busy
    // core.
    m_game.m_player->m_hold = true;
    m_game.m_core->DragEvent(m_game.Move(DirType::RIGHT, SpeedType::LOW));
    m_game.m_core->ItemDropEvent(item);
    m_game.m_core->ItemEatEvent(item);
    m_game.m_core->ItemEvolutionEvent(item);
    m_game.m_core->OnAttackButtonPressed({0});
    EXPECT_EQ(m_game.Save().Param().m_userItems.size(), 1u);
    EXPECT_TRUE(m_game.m_player->m_attacks.empty());
    EXPECT_TRUE(Lines("Dialog").empty());
}

TEST_F(GameCoreCommandTest, ThePreviewHighlightsTheFirstRequestsCellsAlsoDuringATurn) {
    Carry(7, 10, 0, 0);
    Carry(8, 11, 0, 1);
    Carry(9, 12, 6, 2);
    m_game.m_player->m_dir = DirType::RIGHT;
    m_game.m_core->OnActionItemButtonPressed(0);
    ASSERT_TRUE(m_game.m_map->m_flare.has_value());
    // Effect 9 has the range 1 to 3 with the end left out, so facing right from (5,5) it covers
    // offsets 1 and 2.
    EXPECT_EQ(*m_game.m_map->m_flare, (std::vector<Grid>{{6, 5}, {7, 5}}));

    // No effect, no item at the position: nothing changes; a negative index clears.
    m_game.m_core->OnActionItemButtonPressed(1);
    m_game.m_core->OnActionItemButtonPressed(4);
    EXPECT_EQ(m_game.m_map->m_flare->size(), 2u);
    m_game.m_core->OnActionItemButtonPressed(-1);
    EXPECT_TRUE(m_game.m_map->m_flare->empty());

    // A random shape previews the cells the use reaches: the growth value is the seed.
    m_game.m_player->m_hold = true;
    m_game.m_core->DragEvent(m_game.Move(DirType::RIGHT, SpeedType::LOW));
    m_game.m_core->OnActionItemButtonPressed(2);
    // The expected cells are built after the drag, from the player's cell at that moment, because
    // the step may already have changed it. The last argument, 6, is the parameter of the item
    // carried at position 2; another seed could pick other cells.
    const auto use = ObjectActionData::Create(m_game.m_board.Context(), 5, m_game.m_player->m_grid,
                                              DirType::RIGHT, 6);
    ASSERT_TRUE(use.has_value());
    EXPECT_EQ(*m_game.m_map->m_flare, *use->front().ActionEffectGrids());
}

}  // namespace
}  // namespace kw
