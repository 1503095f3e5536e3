#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/GameCore.h"
#include "board/GameCoreTestKit.h"
#include "engine/base/Log.h"

namespace kw {
namespace {

using kwtest::GameCoreBoard;
using FormatType = MapOptionData::Table::Data::FormatType;

// Reduces rows to Value1, which is different in each row of the tables here and so identifies it.
// A row without values shows as -1 instead of being skipped, so the length still tells how many
// rows arrived.
std::vector<int32_t> FirstValues(const std::vector<MapOptionData::Table::Data>& _rows) {
    std::vector<int32_t> values;
    for (const auto& row : _rows) {
        values.push_back(row.Values().empty() ? -1 : row.Values()[0]);
    }
    return values;
}

// With start number 2 the second of the three PLAYER_BASIC rows is used (5, not 1 or 10), counted
// from 1 in table order. Both scenario rows also go to the player, and the map gets MAP_CONNECT
// but not MAP_ROOM.
TEST(GameCoreSetupTest, OptionRowsGoToTheirKindsAndOnlyTheNumberedPlayerRowIsUsed) {
    GameCoreBoard game(
        "Flag,Type,Value1,Value2,Value3\n"
        "0,PLAYER_BASIC,1,3,4\n"
        "0,MAP_ROOM,2,0,0\n"
        "0,MAP_CONNECT,3,0,0\n"
        "0,ENEMY_BASIC,4,0,0\n"
        "0,PLAYER_BASIC,5,6,7\n"
        "0,SCENARIO,6,0,0\n"
        "0,GIMMICK_RANDOM,7,0,0\n"
        "0,ITEM_BASIC,8,0,0\n"
        "0,ENEMY_RANDOM,9,0,0\n"
        "0,PLAYER_BASIC,10,0,0\n"
        "0,SCENARIO_2,11,0,0\n"
        "0,MINOR_BASIC,12,0,0\n");
    // Has to be set before Start, because the player row is picked during set-up.
    game.Save().Param().m_mapStartId = 2;
    game.Start();
    EXPECT_EQ(FirstValues(game.m_player->m_options), (std::vector<int32_t>{5, 6, 11}));
    EXPECT_EQ(FirstValues(game.m_map->m_options), (std::vector<int32_t>{3}));
    EXPECT_EQ(FirstValues(game.m_enemy->m_options), (std::vector<int32_t>{4, 9}));
    EXPECT_EQ(FirstValues(game.m_gimmick->m_options), (std::vector<int32_t>{7}));
    EXPECT_EQ(FirstValues(game.m_items->m_options), (std::vector<int32_t>{8}));
    // The casts give both entries one pointer type, which the braced list needs.
    for (const kwtest::StubManager* manager : {static_cast<kwtest::StubManager*>(game.m_map),
                                               static_cast<kwtest::StubManager*>(game.m_player)}) {
        EXPECT_EQ(manager->m_setupCount, 1);
    }
    ASSERT_NE(game.m_core->MapMasterData(), nullptr);
    EXPECT_EQ(game.m_core->MapMasterData()->Id(), 1);
    ASSERT_TRUE(game.m_core->MapRandomMasterTable().has_value());
    EXPECT_EQ(game.m_core->MapRandomMasterTable()->OptionName(), "TestOption");
}

// Flag 5 is in the scenario memory, so its rows replace those of flag 0. The id 7 has no rows, and
// the 9 belongs to an item memory, which must not choose the table even though it comes first in
// the list.
TEST(GameCoreSetupTest, TheScenarioMemoryPicksTheOptionTable) {
    GameCoreBoard game(
        "Flag,Type,Value1,Value2,Value3\n"
        "0,ENEMY_BASIC,1,0,0\n"
        "5,ENEMY_BASIC,2,0,0\n"
        "9,ENEMY_BASIC,3,0,0\n");
    SaveData::Parameter::Memory memory(SaveData::Parameter::Memory::Type::SCENARIO);
    memory.m_ids = {5, 7};
    game.Save().Param().m_memories.push_back(
        SaveData::Parameter::Memory(SaveData::Parameter::Memory::Type::ITEM));
    game.Save().Param().m_memories.back().m_ids = {9};
    game.Save().Param().m_memories.push_back(memory);
    game.Start();
    EXPECT_EQ(FirstValues(game.m_enemy->m_options), (std::vector<int32_t>{2}));
}

TEST(GameCoreSetupTest, TheFinishesWaitForTheCountersAndTheViewIsOnThePlayer) {
    GameCoreBoard game(
        "Flag,Type,Value1,Value2,Value3\n"
        "0,ENEMY_BASIC,1,0,0\n"
        "0,ITEM_BASIC,2,0,0\n");
    // Initialize without set-up leaves room to hold the enemy's options and to place the player
    // before Setup is called.
    game.Initialize();
    game.m_enemy->m_holdOptions = true;
    game.m_player->m_grid = {10, 12};
    game.m_player->m_dir = DirType::LEFT;
    int first = 0;
    int second = 0;
    engine::LogCapture log;
    game.m_core->Setup([&] { ++first; }, [&] { ++second; });
    // Frames alone must not bring the first finish while a manager still holds its options.
    game.m_board.Frames(3);
    EXPECT_EQ(first, 0);

    // The enemy is in place: the first finish comes at once, the second a frame later at the
    // earliest, and only when the entrance has played.
    game.m_enemy->ReleaseOptions();
    // The release does not call the finish itself; the board notices it on its next frame.
    EXPECT_EQ(first, 0);
    game.m_board.Frames(1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    game.m_board.Frames(1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(log.Count("_firstFinish"), 1);
    EXPECT_EQ(log.Count("_secondFinish"), 1);

    ASSERT_TRUE(game.m_core->GetMoveParam().has_value());
    EXPECT_EQ(game.m_core->GetMoveParam()->Dir(), DirType::LEFT);
    EXPECT_EQ(game.m_core->GetMoveParam()->MoveSpeedType(),
              GameCommonFunc::MoveParam::SpeedType::STOP);
    // The list is copied, so the cameras can still be reached after Finish has emptied the board's
    // own list.
    const auto cameras = game.m_core->CameraList();
    ASSERT_EQ(cameras.size(), 3u);
    for (const engine::Camera* camera : cameras) {
        // A cell is 96 units wide and rows run downwards: column 10 gives 960, row 12 gives -1152.
        // The front node takes the opposite values, the center node the same ones.
        EXPECT_EQ(camera->GetNode().LocalPosition().x, 960.0f);
        EXPECT_EQ(camera->GetNode().LocalPosition().y, -1152.0f);
        EXPECT_EQ(camera->OrthographicSize(), 720.0f);
    }
    EXPECT_EQ(game.m_front->LocalPosition().x, -960.0f);
    EXPECT_EQ(game.m_front->LocalPosition().y, 1152.0f);
    EXPECT_EQ(game.m_center->LocalPosition().x, 960.0f);
    EXPECT_EQ(game.m_center->LocalPosition().y, -1152.0f);

    game.m_core->Finish();
    EXPECT_TRUE(game.m_core->CameraList().empty());
    EXPECT_EQ(cameras[0]->GetNode().LocalPosition().x, 0.0f);
}

TEST(GameCoreSetupTest, AMapWithoutOptionsFinishesAtOnceAndASecondSetupForgetsTheQueue) {
    GameCoreBoard game;
    game.Initialize();
    int first = 0;
    int second = 0;
    game.m_core->Setup([&] { ++first; }, [&] { ++second; });
    // With no options to wait for, the first finish comes inside the Setup call, but the second
    // still takes a frame.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    game.m_board.Frames(1);
    EXPECT_EQ(second, 1);

    // A map change leaves requests behind; the next set-up drops them and waits for a command.
    game.m_core->ActionFinish(
        ObjectType::ENEMY, {ObjectActionData::Create(ActionEffectData::ValueType::DAMAGE, 1, -1)});
    ASSERT_EQ(game.m_core->ObjectActionDatas().size(), 1u);
    // Both finishes may be null. The queued damage is dropped, and the index -1 means that the
    // board waits for a command.
    game.m_core->Setup(nullptr, nullptr);
    EXPECT_TRUE(game.m_core->ObjectActionDatas().empty());
    EXPECT_EQ(game.m_core->PhaseIndex(), -1);
}

TEST(GameCoreSetupTest, TheBackdropChangesOnlyWithTheBackgroundId) {
    GameCoreBoard game;
    game.m_board.AddTemplate("Bg1", R"({"name": "Bg1", "position": [100, 50, 0]})");
    game.m_board.AddTemplate("Bg1b", R"({"name": "Bg1b", "position": [7, 8, 0]})");
    int lookups = 0;
    int refreshes = 0;
    // The lookup is asked once per change of background and names a template for each of the two
    // center nodes.
    game.m_core->SetBackdropLookup([&](int32_t _id) -> std::optional<GameCore::Backdrop> {
        ++lookups;
        EXPECT_EQ(_id, 1);
        return GameCore::Backdrop{&game.m_board.Templates(), "Bg1", "Bg1b"};
    });
    game.m_core->SetRenderMaskRefresh([&] { ++refreshes; });
    game.Start();
    ASSERT_NE(game.m_core->CenterPieceObject(), nullptr);
    EXPECT_EQ(game.m_core->CenterPieceObject()->Parent(), game.m_center);
    // The first piece is shifted by -1488 and +1488 from its template position; the second keeps
    // its own, such as x = 7.
    EXPECT_EQ(game.m_core->CenterPieceObject()->LocalPosition().x, 100.0f - 1488.0f);
    EXPECT_EQ(game.m_core->CenterPieceObject()->LocalPosition().y, 50.0f + 1488.0f);
    ASSERT_NE(game.m_core->Center2PieceObject(), nullptr);
    EXPECT_EQ(game.m_core->Center2PieceObject()->Parent(), game.m_center2);
    EXPECT_EQ(game.m_core->Center2PieceObject()->LocalPosition().x, 7.0f);
    EXPECT_EQ(refreshes, 1);

    // The same background on the next map: nothing is rebuilt.
    game.m_core->Setup(nullptr, nullptr);
    game.m_board.Frames(2);
    EXPECT_EQ(lookups, 1);
    EXPECT_EQ(refreshes, 1);
}

}  // namespace
}  // namespace kw
