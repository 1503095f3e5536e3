/*
 * Checks how the engine orders queued requests and how it carries a turn from the first input to
 * its end. The ordering tests call the static sort and comparison directly. The turn tests start a
 * fresh board, trigger a drag or an attack, and compare the shared journal, the awaited kinds and
 * the log with what is expected. Stubs that are not held answer inside the triggering call, while
 * the camera needs frames to pass, so a test either holds the player to look into the middle of a
 * turn or runs the loop until the engine is idle.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/GameCore.h"
#include "board/GameCoreTestKit.h"
#include "engine/base/Log.h"

namespace kw {
namespace {

using kwtest::GameCoreBoard;
using ValueType = ActionEffectData::ValueType;
using SpeedType = GameCommonFunc::MoveParam::SpeedType;
using Requests = std::vector<ObjectActionData>;

// The common parameter defaults to -1, which is why most expected texts below end each entry with
// -1.
ObjectActionData Request(ValueType _type, int32_t _param, int32_t _common = -1) {
    return ObjectActionData::Create(_type, _param, _common);
}

// Writes each request as kind, amount and common parameter, so that a whole queue compares as one
// string and a failure shows the actual order.
std::string Describe(const Requests& _requests) {
    std::string text;
    for (const auto& request : _requests) {
        text += kwtest::ValueName(request.ActionValueType()) + " " +
                std::to_string(request.GetActionParam()) + " " +
                std::to_string(request.CommonParam()) + "; ";
    }
    return text;
}

TEST(GameCoreOrderTest, QueueOrderingFollowsKindPriorityThenParametersThenPosition) {
    struct Case {
        const char* name;
        Requests queue;
        std::string expected;
    };
    // Only some kinds are moved by priority: MAP_NEXT goes ahead of DAMAGE, and OPEN_DIALOG_2 goes
    // behind it, while PUSH, DAMAGE and DROP keep their places among each other. Within one kind
    // the larger amount wins, then the smaller common parameter: CREATE_ITEM 4 with 2 precedes 4
    // with 7.
    const std::vector<Case> cases = {
        {"larger damage first",
         {Request(ValueType::DAMAGE, 3), Request(ValueType::DAMAGE, 8)},
         "DAMAGE 8 -1; DAMAGE 3 -1; "},
        {"larger map id first",
         {Request(ValueType::MAP_NEXT, 4), Request(ValueType::MAP_NEXT, 9)},
         "MAP_NEXT 9 -1; MAP_NEXT 4 -1; "},
        {"high kinds first, OPEN_DIALOG_2 last",
         {Request(ValueType::OPEN_DIALOG_2, 0), Request(ValueType::DAMAGE, 1),
          Request(ValueType::MAP_NEXT, 2)},
         "MAP_NEXT 2 -1; DAMAGE 1 -1; OPEN_DIALOG_2 0 -1; "},
        {"the later in the high list, the earlier",
         {Request(ValueType::PUSH, 1), Request(ValueType::OPEN_DIALOG, 0),
          Request(ValueType::MAP_NEXT, 5), Request(ValueType::MAP_NEXT_CONFIRMATION, 6)},
         "MAP_NEXT_CONFIRMATION 6 -1; MAP_NEXT 5 -1; OPEN_DIALOG 0 -1; PUSH 1 -1; "},
        {"equal amounts: smaller common parameter first",
         {Request(ValueType::CREATE_ITEM, 4, 7), Request(ValueType::CREATE_ITEM, 4, 2)},
         "CREATE_ITEM 4 2; CREATE_ITEM 4 7; "},
        {"everything equal: queue order",
         {Request(ValueType::DAMAGE, 2, 1), Request(ValueType::DAMAGE, 2, 1),
          Request(ValueType::PUSH, 9)},
         "DAMAGE 2 1; DAMAGE 2 1; PUSH 9 -1; "},
        {"ordinary kinds keep queue order",
         {Request(ValueType::PUSH, 1), Request(ValueType::DAMAGE, 9), Request(ValueType::DROP, 5)},
         "PUSH 1 -1; DAMAGE 9 -1; DROP 5 -1; "},
    };
    for (const Case& c : cases) {
        // The sort works in place and the case is const, so it gets a copy.
        Requests queue = c.queue;
        GameCore::SortObjectActionDatas(queue);
        EXPECT_EQ(Describe(queue), c.expected) << c.name;
    }
}

TEST(GameCoreOrderTest, EqualEntriesCompareByTheirPositionAndAnEntryEqualsItself) {
    // The first argument is the queue position. Two equal requests print the same text, so their
    // order can only be checked here, on the comparison itself.
    const GameCore::ObjectActionIndexData a(0, Request(ValueType::DAMAGE, 2));
    const GameCore::ObjectActionIndexData b(1, Request(ValueType::DAMAGE, 2));
    // Zero for an entry against itself and opposite signs for the two directions keep the order
    // consistent, which sorting relies on.
    EXPECT_EQ(GameCore::CompareObjectActionIndexData(a, a), 0);
    EXPECT_LT(GameCore::CompareObjectActionIndexData(a, b), 0);
    EXPECT_GT(GameCore::CompareObjectActionIndexData(b, a), 0);
}

class GameCoreTurnTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so journal, save data and hold flags do not
    // carry over.
    GameCoreBoard m_game;
};

TEST_F(GameCoreTurnTest, AStepOnAnEmptyMapEndsWhenThePlayerAndTheCameraHaveReported) {
    m_game.Start();
    m_game.m_player->m_hold = true;
    engine::LogCapture log;
    // The checks that follow run without a single frame: the drag itself starts the phase and asks
    // the managers.
    m_game.m_core->DragEvent(m_game.Move(DirType::RIGHT, SpeedType::LOW));

    EXPECT_EQ(m_game.m_core->PhaseIndex(), 0);
    // From (5, 5) one cell to the right; the cell is already taken although the player's report is
    // still held.
    EXPECT_EQ(m_game.m_player->m_grid, Grid(6, 5));
    // The display switch goes first; then every kind is asked at once, the player first.
    EXPECT_EQ(m_game.m_journal,
              (kwtest::Journal{"PLAYER indexes none", "PLAYER Action", "ENEMY Action",
                               "ENEMY reports 0", "GIMMICK Action", "GIMMICK reports 0",
                               "ITEM Action", "ITEM reports 0", "MAP Action", "MAP reports 0"}));
    ASSERT_EQ(m_game.m_ui.size(), 1u);
    EXPECT_EQ(m_game.m_ui[0], std::make_pair(false, true));
    ASSERT_EQ(m_game.m_core->PhaseActionObjects().size(), 1u);
    // The kinds that answered at once have left the list. The player is held and the camera still
    // needs frames, so these two remain.
    EXPECT_EQ(m_game.m_core->PhaseActionObjects()[0],
              (std::vector<ObjectType>{ObjectType::PLAYER, ObjectType::CORE_CAMERA}));

    // The camera glides over the move's 0.4 s to the player's new cell and reports.
    m_game.m_board.Frames(30);
    EXPECT_EQ(m_game.m_core->PhaseActionObjects()[0],
              (std::vector<ObjectType>{ObjectType::PLAYER}));
    // A cell is 96 units wide and rows run downwards, so cell (6, 5) lies at x = 576 and y = -480.
    // The front node moves the opposite way, to x = -576.
    EXPECT_EQ(m_game.MainCamera().GetNode().LocalPosition().x, 6.0f * 96.0f);
    EXPECT_EQ(m_game.MainCamera().GetNode().LocalPosition().y, -5.0f * 96.0f);
    EXPECT_EQ(m_game.m_front->LocalPosition().x, -6.0f * 96.0f);
    EXPECT_EQ(m_game.m_front->LocalPosition().z, -512.0f);
    EXPECT_EQ(m_game.m_center->LocalPosition().z, 10.0f);
    EXPECT_EQ(m_game.m_core->PhaseIndex(), 0);

    // This is the last awaited report, so the turn ends inside the call and the index is back at
    // -1 without another frame.
    m_game.m_player->Release();
    EXPECT_EQ(m_game.m_core->PhaseIndex(), -1);
    EXPECT_TRUE(m_game.m_core->PhaseActionObjects().empty());
    EXPECT_EQ(m_game.m_ui.back(), std::make_pair(true, false));
    EXPECT_EQ(log.Count("_objectType = CORE_CAMERA"), 1);
    EXPECT_EQ(log.Count("m_phaseActionObjects[m_phaseIndex].Count = 2"), 1);
    EXPECT_EQ(log.Count("_objectType = PLAYER"), 1);
    EXPECT_EQ(log.Count("m_phaseActionObjects[m_phaseIndex].Count = 1"), 1);
    EXPECT_EQ(log.Count("TurnFinish"), 1);
    // The reports of every kind are trace, so that `--log debug` follows the turn's steps.
    for (const engine::LogCapture::Line& line : log.Lines()) {
        // rfind with position 0 can match only at the start of the text, which makes it a prefix
        // test.
        const bool bookkeeping = line.text.rfind("_objectType = ", 0) == 0 ||
                                 line.text.rfind("m_phaseIndex = ", 0) == 0 ||
                                 line.text.rfind("m_phaseActionObjects", 0) == 0;
        if (bookkeeping) {
            EXPECT_EQ(line.level, engine::Log::Level::TRACE) << line.text;
        } else if (line.text == "TurnFinish") {
            EXPECT_EQ(line.level, engine::Log::Level::DEBUG);
        }
    }
    // Map 1 is a dungeon: the run counts the turn (a fresh save has no count yet).
    EXPECT_EQ(m_game.Save().Param().m_dungeonRecode.m_totalTurn, 1);
}

TEST_F(GameCoreTurnTest, AnAttackResolvesEverythingThePlayerCausedBeforeTheOthersAct) {
    m_game.Start();
    // Only one result is queued: the Action reports the damage, and the player's own Receive of
    // that damage then reports nothing, so no further request arises.
    m_game.m_player->m_results.push_back({ObjectActionData::Create(
        ValueType::DAMAGE, 4, std::make_shared<const std::vector<Grid>>(), -1)});
    engine::LogCapture log;
    // An empty list is still a set list, so the stub plays one bare-handed attack and records -1.
    m_game.m_core->OnAttackButtonPressed({});
    ASSERT_TRUE(m_game.RunUntilIdle());

    EXPECT_EQ(m_game.m_player->m_attacks, std::vector<int32_t>{-1});
    EXPECT_EQ(m_game.m_player->m_lastMoveParam->MoveSpeedType(), SpeedType::LOW);
    // The map acts in phase 0 here, ahead of the player, and so is missing from phase 1. The
    // damage is offered and answered by all kinds before the first enemy acts.
    const kwtest::Journal expected = {
        // Phase 0.
        "MAP Action", "MAP reports 0", "PLAYER indexes set", "PLAYER Action", "PLAYER reports 1",
        // The damage is offered to every kind (the minors answer without a journal line).
        "PLAYER Receive DAMAGE 4", "PLAYER reports 0", "ENEMY Receive DAMAGE 4", "ENEMY reports 0",
        "GIMMICK Receive DAMAGE 4", "GIMMICK reports 0", "ITEM Receive DAMAGE 4", "ITEM reports 0",
        "MAP Receive DAMAGE 4", "MAP reports 0",
        // Phase 1.
        "ENEMY Action", "ENEMY reports 0", "GIMMICK Action", "GIMMICK reports 0", "ITEM Action",
        "ITEM reports 0"};
    EXPECT_EQ(m_game.m_journal, expected);
    EXPECT_EQ(log.Count("NextPhase"), 1);
    EXPECT_EQ(log.Count("Receive action.ActionValueType = DAMAGE"), 1);
    EXPECT_EQ(m_game.m_ui.front(), std::make_pair(false, true));
    EXPECT_EQ(m_game.m_ui.back(), std::make_pair(true, false));
}

TEST_F(GameCoreTurnTest, AttacksWithTwoItemsPlayInTheChosenOrderThenTheEnemiesActOnce) {
    m_game.Start();
    // The positions are played as given, 2 before 0, and not sorted. The stub asks for another
    // Action after the first one, and the enemies wait until both are done.
    m_game.m_core->OnAttackButtonPressed({2, 0});
    ASSERT_TRUE(m_game.RunUntilIdle());
    EXPECT_EQ(m_game.m_player->m_attacks, (std::vector<int32_t>{2, 0}));
    EXPECT_EQ(m_game.m_player->m_actionCount, 2);
    EXPECT_EQ(m_game.m_enemy->m_actionCount, 1);
    // The indexes are handed over once, at the start of the turn.
    EXPECT_EQ(std::count(m_game.m_journal.begin(), m_game.m_journal.end(), "PLAYER indexes set"),
              1);
}

TEST_F(GameCoreTurnTest, AnEnemyWithAPendingAttackActsAgainInTheSamePhase) {
    m_game.Start();
    // One follow-up means two Actions: the first loads the wish for one more, the second uses it
    // up. The gimmicks keep 0 and act once.
    m_game.m_enemy->m_followUps = 1;
    engine::LogCapture log;
    m_game.m_core->DragEvent(m_game.Move(DirType::UP, SpeedType::HIGH));
    ASSERT_TRUE(m_game.RunUntilIdle());
    EXPECT_EQ(m_game.m_enemy->m_actionCount, 2);
    EXPECT_EQ(m_game.m_gimmick->m_actionCount, 1);
    EXPECT_EQ(m_game.m_player->m_actionCount, 1);
    EXPECT_EQ(log.Count("IsContractAttack"), 1);
    // The follow-up ran the camera step again.
    EXPECT_EQ(log.Count("_objectType = CORE_CAMERA"), 2);
}

TEST_F(GameCoreTurnTest, ReportsOfKindsNobodyAwaitsAreNotCountedButTheirRequestsAreQueued) {
    m_game.Start();
    m_game.m_player->m_hold = true;
    m_game.m_core->DragEvent(m_game.Move(DirType::LEFT, SpeedType::HIGH));
    m_game.m_board.Frames(10);  // the camera has reported
    ASSERT_EQ(m_game.m_core->PhaseActionObjects()[0],
              (std::vector<ObjectType>{ObjectType::PLAYER}));

    // The enemy has already reported in this phase, so this extra report must not shorten the list
    // of awaited kinds, yet its request has to end up in the queue.
    m_game.m_enemy->Send({Request(ValueType::DAMAGE, 6)});
    EXPECT_EQ(m_game.m_core->PhaseIndex(), 0);
    EXPECT_EQ(m_game.m_core->PhaseActionObjects()[0],
              (std::vector<ObjectType>{ObjectType::PLAYER}));
    ASSERT_EQ(m_game.m_core->ObjectActionDatas().size(), 1u);

    // Cleared so that the index below is fixed: entry 0 is the player's released report, entry 1
    // the queued damage offered to the player.
    m_game.m_journal.clear();
    // Holding has to end before Release, because the damage reaches the player afterwards and a
    // newly held answer would keep the turn from ending.
    m_game.m_player->m_hold = false;
    m_game.m_player->Release();
    ASSERT_TRUE(m_game.RunUntilIdle());
    EXPECT_EQ(m_game.m_journal[1], "PLAYER Receive DAMAGE 6");
}

TEST_F(GameCoreTurnTest, TheThreeTurnEndsUpdateTheSaveData) {
    m_game.Start();
    m_game.Save().Param().m_dungeonRecode.m_totalTurn = 4;
    // STOP only turns the player, and that still counts as a turn: 4 becomes 5.
    m_game.m_core->DragEvent(m_game.Move(DirType::DOWN, SpeedType::STOP));
    ASSERT_TRUE(m_game.RunUntilIdle());
    EXPECT_EQ(m_game.Save().Param().m_dungeonRecode.m_totalTurn, 5);

    // The board's master data has no map 1200. The expected result is map 999 with start 1, so the
    // requested start 3 is dropped too.
    m_game.m_core->TurnFinish(TurnFinishType::NEXT_MAP, 1200, 3);
    EXPECT_EQ(m_game.Save().Param().m_mapId, 999);
    EXPECT_EQ(m_game.Save().Param().m_mapStartId, 1);
    EXPECT_EQ(m_game.m_journal.back(), "NextMap 999 1");

    // Map 1 exists, so both the map and the requested start 2 are taken as given.
    m_game.m_core->TurnFinish(TurnFinishType::NEXT_MAP, 1, 2);
    EXPECT_EQ(m_game.Save().Param().m_mapId, 1);
    EXPECT_EQ(m_game.Save().Param().m_mapStartId, 2);
    EXPECT_EQ(m_game.m_journal.back(), "NextMap 1 2");

    // An item has to be there first: the same ids were just used for NEXT_MAP, and the emptied
    // item list is what sets a retirement apart.
    m_game.Save().Param().m_userItems.push_back({1, 5, 0, -1, 0});
    m_game.m_core->TurnFinish(TurnFinishType::RETIRE_MAP, 1, 2);
    EXPECT_TRUE(m_game.Save().Param().m_userItems.empty());
    EXPECT_EQ(m_game.Save().Param().m_mapStartId, 2);
    EXPECT_EQ(m_game.m_journal.back(), "NextMap 1 2");
}

TEST_F(GameCoreTurnTest, InformationButtonsWorkOnlyBetweenTurns) {
    m_game.Start();
    const InfoButtonPressEvent info = m_game.m_enemy->InfoEvent();
    ASSERT_TRUE(info);
    // Calling the event stands for pressing the button on an enemy; with no turn running, it
    // reaches the screen's information event.
    info(ObjectType::ENEMY, 3, 40);
    EXPECT_EQ(m_game.m_journal.back(), "Info ENEMY 3 40");

    // The held report keeps the turn open, so the press and the second drag below both fall within
    // it.
    m_game.m_player->m_hold = true;
    m_game.m_core->DragEvent(m_game.Move(DirType::RIGHT, SpeedType::LOW));
    m_game.m_journal.clear();
    info(ObjectType::ENEMY, 3, 40);
    EXPECT_TRUE(m_game.m_journal.empty());

    // A drag during the turn is ignored as well.
    m_game.m_core->DragEvent(m_game.Move(DirType::LEFT, SpeedType::LOW));
    // Still the one Action of the first drag; a second turn would have made it 2.
    EXPECT_EQ(m_game.m_player->m_actionCount, 1);
}

}  // namespace
}  // namespace kw
