#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actors/item/ItemManager.h"
#include "board/GameCore.h"
#include "board/RealBoardKit.h"
#include "support/SpriteAnimFixture.h"

namespace kw {
namespace {

using SpeedType = GameCommonFunc::MoveParam::SpeedType;

const std::string kItems =
    "Id,ItemType,LevelDataId,IconIndex,ActionEffectId,EvolutionId,EvolutionAmberCount,NameId,"
    "InfoTextId,EnableSoundRoom\n"
    "1,SPECIAL,1,0,-1,-1,0,0,0,false\n"
    "10,ITEM,1,0,-1,-1,0,0,0,false\n"
    "11,ITEM,1,0,-1,-1,0,0,0,false\n";
const std::string kLevels =
    "Id,Level1,Param1,Magic1,Eat1,Level2,Param2,Magic2,Eat2,Level3\n"
    "1,1,0,2,-1,2,10,3,-1,\n";
const std::string kDrops =
    "Id,MinCount,MaxCount,Rate,Id1,Weight1\n"
    "7,2,2,100,11,1\n";

// The turn engine with the real item manager in place of its stand-in: the map's item rows,
// the item pass of a step, the check's resolution and the drop command all reach it.
class ItemTurnTest : public ::testing::Test, public kwtest::RealBoard {
protected:
    ItemTurnTest()
        : RealBoard({ObjectType::ITEM},
                    "0,ITEM_BASIC,10,6,5\n"
                    "0,ITEM_BASIC,1,7,5\n"
                    "0,ITEM_RANDOM,7,20,20\n",
                    {{"ItemData", kItems}, {"ItemLevelData", kLevels}, {"ItemDropData", kDrops}},
                    {.m_sprites = {{ItemBase::kSSName, kwtest::SpriteAnimFixture::Character(2, 6)}},
                     .m_start = true,
                     .m_setupFrames = 60}) {
        FollowPlayer();
    }

    // The stand-in player answers occupancy from its closed cells: keep them on its cell (the
    // real player is solid where it stands), taking the new cell as the step starts.
    void FollowPlayer(Grid _grid) { m_game.m_player->m_closed = {{_grid.x, _grid.y}}; }
    void FollowPlayer() { FollowPlayer(m_game.m_player->m_grid); }

    // A step; true once a dialog is open or the turn is over.
    bool StepUntilDialog(DirType _dir) {
        FollowPlayer(GameCommonFunc::GetGrid(m_game.m_player->m_grid, _dir, 1));
        m_game.m_core->DragEvent(m_game.Move(_dir, SpeedType::LOW));
        return m_game.m_board.Loop().RunUntil(
            [this] { return m_game.m_dialogRemoved || m_game.m_core->PhaseIndex() < 0; }, 120);
    }

    std::vector<int32_t> Ids() const {
        std::vector<int32_t> ids;
        for (const ItemBase* item : m_items->Items()) {
            ids.push_back(item->Basic()->Id());
        }
        return ids;
    }
};

TEST_F(ItemTurnTest, StepsOntoItemsTakeThemAndADroppedItemComesBackBesideThePlayer) {
    // The map's rows placed both fixed items and the two of the drop row.
    ASSERT_EQ(Ids(), (std::vector<int32_t>{10, 1, 11, 11}));
    EXPECT_EQ(m_items->Items()[0]->Basic()->Grid(), Grid(6, 5));
    EXPECT_EQ(m_items->Items()[2]->Basic()->Grid(), Grid(20, 20));
    m_game.m_journal.clear();

    // Onto the ordinary item: the engine asks whether to take it; closing leaves it.
    ASSERT_TRUE(StepUntilDialog(DirType::RIGHT));
    ASSERT_TRUE(m_game.m_dialogRemoved);
    EXPECT_EQ(m_game.m_dialog->m_filled, "Item 10 0");
    m_game.CloseDialog();
    EXPECT_TRUE(m_game.RunUntilIdle());
    EXPECT_EQ(m_items->Items().size(), 4u);

    // Turning in place lets no item act; stepping off and back on asks again, and taking it
    // lifts it off the board into the bag.
    m_game.m_core->DragEvent(m_game.Move(DirType::UP, SpeedType::STOP));
    EXPECT_TRUE(m_game.RunUntilIdle());
    EXPECT_FALSE(m_game.m_dialogRemoved);
    ASSERT_TRUE(StepUntilDialog(DirType::LEFT));
    EXPECT_TRUE(m_game.RunUntilIdle());
    EXPECT_FALSE(m_game.m_dialogRemoved);
    ASSERT_TRUE(StepUntilDialog(DirType::RIGHT));
    ASSERT_TRUE(m_game.m_dialogRemoved);
    m_game.m_dialog->m_get();
    m_game.CloseDialog();
    EXPECT_TRUE(m_game.RunUntilIdle());
    EXPECT_EQ(Ids(), (std::vector<int32_t>{1, 11, 11}));
    ASSERT_EQ(m_game.Save().Param().m_userItems.size(), 1u);
    EXPECT_EQ(m_game.Save().Param().m_userItems[0].m_itemId, 10);

    // The special item is counted at once, without a dialog.
    ASSERT_TRUE(StepUntilDialog(DirType::RIGHT));
    EXPECT_TRUE(m_game.RunUntilIdle());
    EXPECT_FALSE(m_game.m_dialogRemoved);
    EXPECT_EQ(Ids(), (std::vector<int32_t>{11, 11}));
    EXPECT_EQ(m_game.Save().Param().m_specialItems,
              (std::vector<SaveData::Parameter::SpecialItem>{{1, 1}}));

    // Dropping the bag item: it lands next to the solid player with its growth, and the turn
    // ends only once it has landed.
    SaveData::Parameter::Item carried = m_game.Save().Param().m_userItems[0];
    carried.m_param = 12;
    m_game.Save().Param().m_userItems[0].m_param = 12;
    m_game.m_core->ItemDropEvent(carried);
    EXPECT_FALSE(m_game.RunUntilIdle(5));
    EXPECT_TRUE(m_game.RunUntilIdle());
    ASSERT_EQ(Ids(), (std::vector<int32_t>{11, 11, 10}));
    const ItemBase* dropped = m_items->Items()[2];
    EXPECT_EQ(dropped->Param(), 12);
    EXPECT_EQ(GameCommonFunc::GetDistanceCount(dropped->Basic()->Grid(), {7, 5}), 1);
    EXPECT_TRUE(m_game.Save().Param().m_userItems.empty());
}

}  // namespace
}  // namespace kw
