#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "board/GameCore.h"
#include "board/GameCoreTestKit.h"
#include "engine/base/Log.h"
#include "support/SoundRecorder.h"

namespace kw {
namespace {

using kwtest::GameCoreBoard;
using ValueType = ActionEffectData::ValueType;
using OpenDialogType = ObjectActionData::OpenDialogType;
using SpeedType = GameCommonFunc::MoveParam::SpeedType;
using Requests = std::vector<ObjectActionData>;
using Cells = std::vector<Grid>;

// Master data small enough to trace by hand. Item 10 points to level row 2, where level 1 starts
// at parameter 0 and eats as effect 7, and level 2 starts at 10 and eats as effect 8. Statuses 2
// and 5 have Turn -1, statuses 1 and 4 a limited number of turns, and status 3 is the one that is
// not good; the status choice test depends on this split.
const std::map<std::string, std::string> kTables = {
    {"StatusData",
     "Id,IsGood,Type,Rank,Turn,Param,IconIndex,NameId,InfoId\n"
     "1,true,DEFENSE,1,10,2,0,6001,6101\n"
     "2,true,PUNCH,1,-1,2,1,6002,6102\n"
     "3,false,POISON,1,5,1,2,6003,6103\n"
     "4,true,HEAL,1,3,2,3,6004,6104\n"
     "5,true,SHIELD,1,-1,2,4,6005,6105\n"},
    {"ItemData",
     "Id,Type,LevelDataId,IconIndex,ActionEffectId,EvolutionId,EvolutionAmberCount,NameId,"
     "InfoTextId,EnableSoundRoom\n"
     "1,SPECIAL,1,0,-1,-1,0,5001,5101,false\n"
     "10,ITEM,2,1,-1,11,30,5010,5110,false\n"
     "11,ITEM,2,1,-1,-1,0,5011,5111,false\n"},
    {"ItemLevelData",
     "Id,Level1,Param1,NecessaryMagic1,EatActionEffectId1,Level2,Param2,NecessaryMagic2,"
     "EatActionEffectId2,Level3,Param3,NecessaryMagic3,EatActionEffectId3\n"
     "1,1,0,0,-1,,,,,,,,\n"
     "2,1,0,1,7,2,10,1,8,,,,\n"},
    {"ActionEffectData",
     "Id,SSName,SeCueId,FormType,Offset,RangeStart,RangeEnd,InfoTextId,Value1Type,"
     "Value1Attributes,Value1Param,Value2Type,Value2Attributes,Value2Param\n"
     "7,-1,-1,ALL,0,0,1,0,DAMAGE,PLAYER,-3,STATUS_GET,PLAYER,4\n"
     "8,-1,33,ALL,0,0,1,0,LIFE_MAX,PLAYER,5,-1,,\n"},
};

// The cells are moved into a shared, constant list. An empty list must be written as Cells{}: a
// bare {} as third argument would select the overload below and become _common 0.
ObjectActionData Direct(ValueType _type, int32_t _param, Cells _cells, int32_t _common = -1) {
    return ObjectActionData::Create(_type, _param, std::make_shared<const Cells>(std::move(_cells)),
                                    _common);
}

// For requests without cells, where the third number is the request's common value, such as the
// start number in a map change.
ObjectActionData Direct(ValueType _type, int32_t _param, int32_t _common = -1) {
    return ObjectActionData::Create(_type, _param, _common);
}

// One started board per test. Its journal keeps growing over several Resolve calls, so a test that
// compares whole lists of lines after an earlier step clears it first.
class GameCoreReceiveTest : public ::testing::Test {
protected:
    // The option table has only its header row, so no option rows reach the managers and the tests
    // begin from an otherwise bare board.
    GameCoreReceiveTest() : m_game("Flag,Type,Value1,Value2,Value3\n", kTables) { m_game.Start(); }

    // The player's turn in place reports _requests; the engine resolves them.
    void Resolve(Requests _requests) {
        // The result has to be in place before the drag, because the player's turn hands it over
        // while the drag is being handled.
        m_game.m_player->m_results.push_back(std::move(_requests));
        m_game.m_core->DragEvent(m_game.Move(DirType::DOWN, SpeedType::STOP));
    }
    // A negative phase index means the board waits for a command. An open dialog or an unfinished
    // creation keeps it at zero or above.
    bool Idle() const { return m_game.m_core->PhaseIndex() < 0; }
    // Counts whole lines only: "PLAYER Receive DAMAGE 3" does not match a line ending in 30.
    size_t Count(const std::string& _line) const {
        return static_cast<size_t>(
            std::count(m_game.m_journal.begin(), m_game.m_journal.end(), _line));
    }
    // The journal's lines that start with _prefix, in order.
    std::vector<std::string> Lines(const std::string& _prefix) const {
        std::vector<std::string> lines;
        for (const auto& line : m_game.m_journal) {
            // Searching backwards from position 0 can match only at the start of the line, so a
            // prefix found further inside is not taken.
            if (line.rfind(_prefix, 0) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    GameCoreBoard m_game;
};

// One request with three cells becomes three creations, each with its own finish callback. The
// phase counts them together and closes with the third.
TEST_F(GameCoreReceiveTest, CreationGoesOnOnlyWhenEveryCellHasItsObject) {
    m_game.m_items->m_holdCreates = true;
    Resolve({Direct(ValueType::CREATE_ITEM, 10, {{1, 1}, {2, 2}, {3, 3}}, 4)});
    EXPECT_EQ(
        m_game.m_items->m_creates,
        (std::vector<std::string>{"basic 10 (1,1) 4", "basic 10 (2,2) 4", "basic 10 (3,3) 4"}));
    ASSERT_EQ(m_game.m_items->m_createFinish.size(), 3u);
    // Two of three callbacks: the phase must still be open and still list ITEM as the kind it
    // waits for.
    m_game.m_items->m_createFinish[0]();
    m_game.m_items->m_createFinish[1]();
    EXPECT_FALSE(Idle());
    EXPECT_EQ(m_game.m_core->PhaseActionObjects()[0], (std::vector<ObjectType>{ObjectType::ITEM}));
    m_game.m_items->m_createFinish[2]();
    EXPECT_TRUE(Idle());
}

// An empty cell list produces no creation and so no callback to wait for; the board has to go on
// by itself, or the queue would hang here.
TEST_F(GameCoreReceiveTest, DropKindsRollPerCellAndAnEmptyRollGoesOnAtOnce) {
    Resolve({Direct(ValueType::CREATE_ENEMY_LIST, 12, {{4, 5}}),
             Direct(ValueType::CREATE_GIMMICK_LIST, 3, Cells{}),
             Direct(ValueType::CREATE_MINOR, 2, {{6, 6}})});
    EXPECT_TRUE(Idle());
    EXPECT_EQ(m_game.m_enemy->m_creates, (std::vector<std::string>{"drop 12 (4,5)"}));
    EXPECT_TRUE(m_game.m_gimmick->m_creates.empty());
}

TEST_F(GameCoreReceiveTest, StatusGainOpensTheNotificationOnlyForANewStatusOnThePlayer) {
    // The player stands on (5,5), so a request for these cells reaches it and one for (9,9) does
    // not.
    const Cells here{{5, 5}};
    // -1, a cell without the player, and a held status show nothing.
    Resolve({ObjectActionData::CreateStatusGet(-1, std::make_shared<const Cells>(here)),
             ObjectActionData::CreateStatusGet(1, std::make_shared<const Cells>(Cells{{9, 9}}))});
    EXPECT_TRUE(Idle());
    EXPECT_TRUE(m_game.Save().Param().m_playerStatuses.empty());

    // Now the player is on the cell and does not hold the status: the gain is stored and the turn
    // waits for the notification to be closed.
    Resolve({ObjectActionData::CreateStatusGet(1, std::make_shared<const Cells>(here))});
    EXPECT_EQ(m_game.m_journal.back(), "Dialog NotificationDialog");
    EXPECT_EQ(m_game.m_dialog->m_filled, "STATUS 1");
    EXPECT_FALSE(Idle());
    m_game.CloseDialog();
    EXPECT_TRUE(Idle());
    ASSERT_EQ(m_game.Save().Param().m_playerStatuses.size(), 1u);

    m_game.m_journal.clear();
    // The same request again: status 1 is held, so the turn ends without a dialog.
    Resolve({ObjectActionData::CreateStatusGet(1, std::make_shared<const Cells>(here))});
    EXPECT_TRUE(Idle());
    EXPECT_TRUE(Lines("Dialog").empty());

    // Removal needs the player on a cell of the request as well.
    Resolve({Direct(ValueType::STATUS_REMOVE, 1, {{9, 9}})});
    EXPECT_EQ(m_game.Save().Param().m_playerStatuses.size(), 1u);
    // The full constructor puts the PLAYER attribute and the player's cell into one request; with
    // both present the status goes away.
    Resolve({ObjectActionData(-1, ValueType::STATUS_REMOVE,
                              std::make_shared<const std::vector<Attribute>>(1, Attribute::PLAYER),
                              Grid::None, 1, "-1", -1, Grid::None, -1,
                              std::make_shared<const Cells>(here), -1)});
    EXPECT_TRUE(m_game.Save().Param().m_playerStatuses.empty());
}

// Drawn items are put at the front of the queue one after the other, so 5, 7, 9 come out as 9, 7,
// 5. They appear on the player's cell with parameter 0.
TEST_F(GameCoreReceiveTest, GachaItemsAreCreatedLastDrawnFirstBeforeEverythingQueued) {
    m_game.m_dialog->m_dropItemIds = {5, 7, 9};
    Resolve({Direct(ValueType::OPEN_DIALOG, static_cast<int32_t>(OpenDialogType::GACHA), 42),
             Direct(ValueType::DAMAGE, 1, Cells{})});
    EXPECT_EQ(m_game.m_dialog->m_filled, "Gacha 42");
    m_game.CloseDialog();
    EXPECT_TRUE(Idle());
    EXPECT_EQ(m_game.m_items->m_creates,
              (std::vector<std::string>{"basic 9 (5,5) 0", "basic 7 (5,5) 0", "basic 5 (5,5) 0"}));
    // The damage that was queued before the dialog closed comes after the three creations.
    const auto damage =
        std::find(m_game.m_journal.begin(), m_game.m_journal.end(), "PLAYER Receive DAMAGE 1");
    const auto lastCreation =
        std::find(m_game.m_journal.begin(), m_game.m_journal.end(), "ITEM basic 5 (5,5) 0");
    ASSERT_NE(damage, m_game.m_journal.end());
    // This also fails when the creation is missing: lastCreation is then the end of the journal
    // and the difference is negative.
    EXPECT_GT(damage - lastCreation, 0);
}

// SELECT_STATUS_2 offers the good statuses with Turn -1 (2 and 5), SELECT_STATUS_1 those with
// limited turns (1 and 4). Status 3 is in neither list because it is not good.
TEST_F(GameCoreReceiveTest, StatusChoiceOffersGoodStatusesByDurationAndAppendsTheChosenOne) {
    // Status 5 is held beforehand, so its entry is offered but disabled, while status 2 stays
    // enabled.
    m_game.Save().Param().AddStatus(m_game.m_master.Master(), 5);
    m_game.m_dialog->m_selectIndex = 1;
    Resolve({Direct(ValueType::OPEN_DIALOG_2, static_cast<int32_t>(OpenDialogType::SELECT_STATUS_2),
                    0)});
    ASSERT_EQ(m_game.m_dialog->m_elements.size(), 2u);
    EXPECT_EQ(m_game.m_dialog->m_elements[0].Id(), 2);
    EXPECT_FALSE(m_game.m_dialog->m_elements[0].IsDisable());
    EXPECT_EQ(m_game.m_dialog->m_elements[1].Id(), 5);
    EXPECT_TRUE(m_game.m_dialog->m_elements[1].IsDisable());
    EXPECT_EQ(m_game.m_dialog->m_elements[1].IconName(), "6005");
    m_game.CloseDialog();
    // The appended gain is resolved like any other; status 5 is held already: no notification.
    EXPECT_TRUE(Idle());

    m_game.m_dialog->m_selectIndex = 0;
    Resolve(
        {Direct(ValueType::OPEN_DIALOG, static_cast<int32_t>(OpenDialogType::SELECT_STATUS_1), 0)});
    ASSERT_EQ(m_game.m_dialog->m_elements.size(), 2u);
    EXPECT_EQ(m_game.m_dialog->m_elements[0].Id(), 1);
    EXPECT_EQ(m_game.m_dialog->m_elements[1].Id(), 4);
    // Closing the choice resolves the gain of status 1. It is new to the player, so a notification
    // opens and needs a second close before the turn can end.
    m_game.CloseDialog();
    EXPECT_EQ(m_game.m_dialog->m_filled, "STATUS 1");
    m_game.CloseDialog();
    EXPECT_TRUE(Idle());

    // No selection adds nothing.
    m_game.m_dialog->m_selectIndex = -1;
    // Cleared so that the check below sees only this choice: one selection dialog and no
    // notification after it.
    m_game.m_journal.clear();
    Resolve(
        {Direct(ValueType::OPEN_DIALOG, static_cast<int32_t>(OpenDialogType::SELECT_STATUS_1), 0)});
    m_game.CloseDialog();
    EXPECT_TRUE(Idle());
    EXPECT_EQ(Lines("Dialog"), std::vector<std::string>{"Dialog SelectIconDialog"});
}

TEST_F(GameCoreReceiveTest, DialogTypesScenarioAndUnknownTypes) {
    // 9 is no known dialog type. Nothing opens, and the turn must not wait for a close that would
    // not come.
    Resolve({Direct(ValueType::OPEN_DIALOG, 9, 0)});
    EXPECT_TRUE(Idle());
    EXPECT_TRUE(Lines("Dialog").empty());

    Resolve(
        {Direct(ValueType::OPEN_DIALOG, static_cast<int32_t>(OpenDialogType::SCENARIO), 10005)});
    EXPECT_EQ(m_game.m_journal.back(), "Scenario 10005");
    EXPECT_FALSE(Idle());
    // A scenario ends through its own callback, not through CloseDialog; until then the turn stays
    // open.
    m_game.m_scenarioEnd();
    EXPECT_TRUE(Idle());

    for (const auto& [type, name] : std::vector<std::pair<OpenDialogType, std::string>>{
             {OpenDialogType::BOX, "Dialog BoxDialog"},
             {OpenDialogType::DOCUMENT, "Dialog DocumentDialog"},
             {OpenDialogType::NOTIFICATION, "Dialog NotificationDialog"}}) {
        Resolve({Direct(ValueType::OPEN_DIALOG, static_cast<int32_t>(type), 3)});
        EXPECT_EQ(m_game.m_journal.back(), name);
        EXPECT_FALSE(Idle());
        m_game.CloseDialog();
        EXPECT_TRUE(Idle());
    }
    // The notification shows the carried item at bar position 3, when there is one.
    m_game.Save().Param().m_userItems.push_back({21, 10, 4, -1, 3});
    Resolve(
        {Direct(ValueType::OPEN_DIALOG, static_cast<int32_t>(OpenDialogType::NOTIFICATION), 3)});
    // 21 is the first value of the carried item added above, not its item id 10.
    EXPECT_EQ(m_game.m_dialog->m_filled, "ITEM 21");
    m_game.CloseDialog();
}

// m_isYes is still unset for the first answer, which counts as no: the map stays and the damage
// queued behind the question is resolved.
TEST_F(GameCoreReceiveTest, MapChangeConfirmationAnsweredNoGoesOnWithTheQueue) {
    Resolve({Direct(ValueType::MAP_NEXT_CONFIRMATION, 999, 2), Direct(ValueType::DAMAGE, 3)});
    EXPECT_EQ(m_game.m_dialog->m_filled, "Confirmation 1200 1212");
    m_game.CloseDialog();
    EXPECT_TRUE(Idle());
    EXPECT_EQ(Count("PLAYER Receive DAMAGE 3"), 1u);
    EXPECT_TRUE(Lines("NextMap").empty());

    m_game.m_dialog->m_isYes = true;
    Resolve({Direct(ValueType::MAP_NEXT_CONFIRMATION, 999, 2)});
    m_game.CloseDialog();
    // The line names map 999 and start 1; the 2 carried by the request does not show up here.
    EXPECT_EQ(m_game.m_journal.back(), "NextMap 999 1");
}

// Once the node is destroyed, m_core must not be used any more, so the checks at the end read only
// the journal and the save data.
TEST_F(GameCoreReceiveTest, ADialogAnsweredAfterTheBoardIsGoneReachesNothing) {
    // The screen may close its dialog after the board was taken down (a screen change): the
    // answer must neither change the map nor touch the board's sequences.
    m_game.m_dialog->m_isYes = true;
    Resolve({Direct(ValueType::MAP_NEXT_CONFIRMATION, 4, 2)});
    // Makes sure a dialog is really open and waiting, since otherwise closing it later would prove
    // nothing.
    ASSERT_TRUE(m_game.m_dialogRemoved);
    m_game.m_core->GetNode().Destroy();
    m_game.m_board.Frames(1);
    m_game.CloseDialog();
    m_game.m_board.Frames(1);
    EXPECT_TRUE(Lines("NextMap").empty());
    EXPECT_EQ(m_game.Save().Param().m_mapId, 1);
}

// The map change is queued second but is taken before the damage, and the damage is not resolved
// in that turn.
TEST_F(GameCoreReceiveTest, MapChangesEndTheTurnWithOrWithoutTheAdvertisement) {
    Resolve({Direct(ValueType::DAMAGE, 3), Direct(ValueType::MAP_NEXT, 1, 2)});
    // The map change goes first and ends the turn; the rest stays behind for the next set-up.
    EXPECT_EQ(m_game.m_journal.back(), "NextMap 1 2");
    EXPECT_EQ(Count("PLAYER Receive DAMAGE 3"), 0u);

    // A fresh set-up is needed before the next command, because the map change ended the turn with
    // a request still queued.
    m_game.Start();
    int shown = 0;
    m_game.m_core->SetShowAdvertisementEvent([&](FinishCallback _callback) {
        ++shown;
        _callback();
    });
    Resolve({Direct(ValueType::MAP_NEXT_ADVERTISEMENT, 1, 1)});
    EXPECT_EQ(m_game.m_dialog->m_filled, "Notification 1201 1211");
    m_game.CloseDialog();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(m_game.m_journal.back(), "NextMap 1 1");
}

// Holding the player's animations stops the sequence at the defeat: the music has stopped and the
// fanfare has started, but the map changes only when the animation is released.
TEST_F(GameCoreReceiveTest, RetiringPlaysTheFanfareAndTheDefeatBeforeTheMapChanges) {
    kwtest::SoundRecorder& sound = m_game.m_board.Sound();
    sound.Clear();
    m_game.m_player->m_holdAnimations = true;
    Resolve({Direct(ValueType::MAP_RETIRE, 1, 2)});
    EXPECT_EQ(sound.Calls(), (std::vector<std::string>{"StopBGM", "SE 24"}));
    EXPECT_EQ(m_game.m_journal.back(), "PLAYER Anim 32");
    m_game.m_player->ReleaseAnimations();
    EXPECT_EQ(m_game.m_journal.back(), "NextMap 1 2");
    EXPECT_EQ(m_game.Save().Param().m_mapStartId, 2);
}

// Nobody stands on (20,20), yet the enemies get the request and the listed kinds report, the
// camera exactly once. The phase waits for these reports, so a kind left out would change when it
// closes.
TEST_F(GameCoreReceiveTest, AReactionWithNobodyOnItsCellsStillAsksEveryKindAndTheCamera) {
    engine::LogCapture log;
    Resolve({Direct(ValueType::PUSH, 2, {{20, 20}})});
    EXPECT_TRUE(Idle());
    EXPECT_EQ(Lines("ENEMY Receive"), std::vector<std::string>{"ENEMY Receive PUSH 2"});
    for (const char* kind : {"PLAYER", "MINOR", "ENEMY", "GIMMICK", "ITEM", "MAP", "CORE_CAMERA"}) {
        EXPECT_GE(log.Count(std::string("_objectType = ") + kind), 1) << kind;
    }
    EXPECT_EQ(log.Count("_objectType = CORE_CAMERA"), 1);
}

// Two items lie on the player's cell, and picking up may remove only one of them. The bag entry
// takes its item id and parameter, 10 and 4, from the request.
TEST_F(GameCoreReceiveTest, PickingUpTakesTheItemOffTheBoardAndIntoTheBag) {
    m_game.m_items->m_items = {{5, 5}, {5, 5}};
    Resolve({Direct(ValueType::ITEM_CHECK, 10, 4)});
    EXPECT_EQ(m_game.m_dialog->m_filled, "Item 10 4");
    m_game.m_dialog->m_get();
    m_game.m_dialog->m_eat();  // taking wins when both were chosen
    m_game.CloseDialog();
    EXPECT_TRUE(Idle());
    EXPECT_EQ(m_game.m_items->m_items.size(), 1u);
    ASSERT_EQ(m_game.Save().Param().m_userItems.size(), 1u);
    EXPECT_EQ(m_game.Save().Param().m_userItems[0].m_itemId, 10);
    EXPECT_EQ(m_game.Save().Param().m_userItems[0].m_param, 4);
    EXPECT_EQ(Lines("PLAYER ItemGet"), std::vector<std::string>{"PLAYER ItemGet 10"});

    // Closed without a choice: the item stays.
    Resolve({Direct(ValueType::ITEM_CHECK, 10, 0)});
    m_game.CloseDialog();
    EXPECT_TRUE(Idle());
    EXPECT_EQ(m_game.m_items->m_items.size(), 1u);

    // A special item is taken at once.
    m_game.m_journal.clear();
    // Item 1 is of type SPECIAL in the table, so no dialog asks about it. It takes the last item
    // off the board.
    Resolve({Direct(ValueType::ITEM_CHECK, 1, 3)});
    EXPECT_TRUE(Idle());
    EXPECT_TRUE(Lines("Dialog").empty());
    EXPECT_TRUE(m_game.m_items->m_items.empty());
    EXPECT_EQ(Lines("PLAYER ItemGet"), std::vector<std::string>{"PLAYER ItemGet 1"});
}

// Parameter 12 reaches the 10 that level 2 needs, so effect 8 applies and not effect 7. Its
// request goes ahead of the PUSH that was already queued, and the item does not pass through the
// bag.
TEST_F(GameCoreReceiveTest, EatingFromTheBoardResolvesTheEatRequestsBeforeTheQueue) {
    kwtest::SoundRecorder& sound = m_game.m_board.Sound();
    sound.Clear();
    m_game.m_items->m_items = {{5, 5}};
    Resolve({Direct(ValueType::ITEM_CHECK, 10, 12), Direct(ValueType::PUSH, 1, Cells{})});
    m_game.m_dialog->m_eat();
    m_game.CloseDialog();
    EXPECT_TRUE(Idle());
    EXPECT_TRUE(m_game.m_items->m_items.empty());
    EXPECT_TRUE(m_game.Save().Param().m_userItems.empty());
    // Level 2 of the item eats as effect 8: a life change with its sound.
    const auto receives = Lines("PLAYER Receive");
    ASSERT_EQ(receives.size(), 2u);
    EXPECT_EQ(receives[0], "PLAYER Receive LIFE_MAX 5");
    EXPECT_EQ(receives[1], "PLAYER Receive PUSH 1");
    // 33 is the SeCueId of effect row 8; the cue 26 comes before it.
    EXPECT_EQ(sound.SeCues(), (std::vector<int32_t>{26, 33}));
    EXPECT_EQ(Lines("PLAYER Anim"), std::vector<std::string>{"PLAYER Anim 36"});
}

}  // namespace
}  // namespace kw
