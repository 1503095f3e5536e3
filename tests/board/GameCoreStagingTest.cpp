#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "actors/gimmick/GimmickBase.h"
#include "board/GameCore.h"
#include "board/RealBoardKit.h"
#include "engine/base/Log.h"
#include "spriteanim/SpriteAnimObject.h"
#include "support/SpriteAnimFixture.h"

namespace kw {
namespace {

using SpeedType = GameCommonFunc::MoveParam::SpeedType;

// An enemy whose last animation (9) carries a camera command at its middle frame instead of the
// "break" the others carry.
std::string EnemyWithCameraCue() {
    // Animations are numbered from 0, so the last of ten is 9. Its cue is the last one in the
    // text, which is why the search runs from the end.
    std::string text = kwtest::SpriteAnimFixture::Character(10, 6);
    const std::string cue = R"({"m_type": "break"})";
    const size_t last = text.rfind(cue);
    // Without a match the replace below would throw, so this line tells the reason first.
    EXPECT_NE(last, std::string::npos);
    text.replace(last, cue.size(),
                 R"({"m_type": "camera", "m_param": ["move", "3", "4", "500", "0"]})");
    return text;
}

// The exit works through two rows: gimmick 2 names effect 20 in its Normal column, and effect 20
// is a MAP_NEXT with parameter 25.
std::map<std::string, std::string> Tables() {
    return {
        {"PlayerData", "Id,SSName,Attributes,ActionEffectId\n1,player_a,GROUND+PLAYER,-1\n"},
        {"EnemyData",
         "Id,SSName,HP,Normal,Special,AIType,Attributes,ItemDrop,GimmickDrop,Evolution,"
         "IsTransform,Memory,Icon,NameId,InfoId\n"
         "5,enemy_a,20,-1,-1,P_E_C_5,GROUND+ENEMY,-1,-1,-1,FALSE,-1,0,0,0\n"},
        // A fixed exit to map 25.
        {"GimmickData",
         "Id,SSName,IsWalk,HP,Normal,AIType,Attributes,EvolutionIds\n"
         "2,gimmick,true,0,20,,GROUND,-1\n"},
        {"ActionEffectData",
         "Id,SSName,SeCueId,FormType,Offset,RangeStart,RangeEnd,InfoTextId,Value1Type,"
         "Value1Attributes,Value1Param,Value2Type,Value2Attributes,Value2Param\n"
         "20,-1,-1,CIRCLE,0,0,1,0,MAP_NEXT,PLAYER,25,-1,,\n"},
        {"CommonSettingData",
         "Key,Param\nBaseMapId,999\nBaseMapStartId,2\nPlayerMaterialIndex,1\n"
         "StatusMaxLimitTurn,20\n"},
    };
}

// A script's board commands on a board with the real player, an enemy far off and a shut fixed
// exit next to the player.
class GameCoreStagingTest : public ::testing::Test, public kwtest::RealBoard {
protected:
    // The exit at (11,10) is one step to the right of the player at (10,10). The enemy at (24,24)
    // is far enough away to keep out of the steps.
    GameCoreStagingTest()
        : RealBoard({ObjectType::PLAYER, ObjectType::ENEMY, ObjectType::GIMMICK},
                    "0,PLAYER_BASIC,1,10,10\n"
                    "0,ENEMY_BASIC,5,24,24\n"
                    "0,GIMMICK_BASIC,2,11,10\n",
                    Tables(),
                    {.m_sprites = {{"player_a", kwtest::SpriteAnimFixture::Character(40, 6)},
                                   {"enemy_a", EnemyWithCameraCue()},
                                   {"gimmick", kwtest::SpriteAnimFixture::Character(3, 6)}},
                     .m_start = true}) {}

    // Runs the command; the number of frames until it finished, or -1 when it did not within
    // _maxFrames.
    int Run(const std::vector<std::string>& _command, int _maxFrames = 120) {
        // The end is checked before the first frame, so 0 means that the command finished inside
        // the call itself. With _maxFrames 0 a command that needs even one frame gives -1.
        bool done = false;
        m_game.m_core->SetupScenarioCore(_command, [&done] { done = true; });
        for (int frame = 0; frame <= _maxFrames; ++frame) {
            if (done) {
                return frame;
            }
            m_game.m_board.Frames(1);
        }
        return -1;
    }

    // Row ENEMY_BASIC puts one enemy on the board, so this is also the enemy that scripts address
    // with index 0.
    EnemyBase& Enemy() { return *Enemies().front(); }
    engine::Vector3 CameraPosition() { return m_game.MainCamera().GetNode().LocalPosition(); }
};

TEST_F(GameCoreStagingTest, ScriptsNameTheCharactersByKindAndListPosition) {
    GameCore& core = *m_game.m_core;
    // There is one player, so the index is ignored for it. For the other kinds an index outside
    // the list gives null, as does an unknown kind.
    EXPECT_EQ(core.GetChara("player", 7), Player());
    EXPECT_EQ(core.GetChara("enemy", 0), &Enemy());
    EXPECT_EQ(core.GetChara("gimmick", 0), m_gimmicks->Gimmicks().front());
    EXPECT_EQ(core.GetChara("enemy", 1), nullptr);
    EXPECT_EQ(core.GetChara("enemy", -1), nullptr);
    // Minors and items are the stand-ins here: they have no characters.
    EXPECT_EQ(core.GetChara("item", 0), nullptr);
    EXPECT_EQ(core.GetChara("boss", 0), nullptr);
}

TEST_F(GameCoreStagingTest, APlayedOnceAnimationFinishesAtItsEndAndRunsItsCameraCue) {
    // Kept to show that an animation number which is no direction leaves the facing alone.
    const DirType facing = Enemy().Dir();
    const int frames = Run({"enemy", "ss", "0", "once", "9"});
    // Six frames at 30 a second.
    EXPECT_GE(frames, 10);
    EXPECT_LE(frames, 16);
    // The cue moves the camera to cell (3,4): 3 * 96 = 288 and -4 * 96 = -384, with size 500.
    EXPECT_EQ(CameraPosition().x, 288.0f);
    EXPECT_EQ(CameraPosition().y, -384.0f);
    EXPECT_EQ(m_game.MainCamera().OrthographicSize(), 500.0f);
    // The sprite stays on its last animation; 9 is no facing.
    EXPECT_EQ(Enemy().SS()->FileName(), "enemy_a");
    EXPECT_EQ(Enemy().SS()->AnimId(), 9);
    EXPECT_EQ(Enemy().Dir(), facing);

    // The cue was the script's: the next plays of the animation move no camera.
    m_game.m_core->SetupScenarioCamera({"move", "10", "10", "720", "0"}, nullptr);
    bool ended = false;
    // Played directly on the sprite, not by a script command, so the camera must ignore the cue.
    Enemy().SS()->SetAnimationOnce(9, false, [&ended] { ended = true; });
    ASSERT_TRUE(m_game.m_board.Loop().RunUntil([&ended] { return ended; }, 60));
    // Still at column 10, where the camera command above put it; a cue that ran again would have
    // moved it back to 288.
    EXPECT_EQ(CameraPosition().x, 960.0f);
}

TEST_F(GameCoreStagingTest, ALoopFinishesAtOnceAndTurnsThePlayerAndTheEnemies) {
    // A loop has no end to wait for, so the command finishes at once. The number also sets the
    // facing: 2 is right for the enemy, and 5 is down right for the player below.
    EXPECT_EQ(Run({"enemy", "ss", "0", "loop", "2"}), 0);
    EXPECT_EQ(Enemy().Dir(), DirType::RIGHT);
    EXPECT_EQ(Enemy().SS()->AnimId(), 2);
    EXPECT_TRUE(Enemy().SS()->IsLoop());
    EXPECT_EQ(Run({"player", "ss", "3", "loop", "5"}), 0);
    EXPECT_EQ(m_players->PlayerDir(), DirType::DR);
    EXPECT_EQ(Player()->SS()->AnimId(), 5);
}

TEST_F(GameCoreStagingTest, LoopingTheFixedExitsAnimationTwoOpensIt) {
    // Shut: stepping onto it asks nothing.
    ASSERT_TRUE(Step(DirType::RIGHT));
    EXPECT_FALSE(m_game.m_dialogRemoved);
    // Back to the start, so that the same step can be tried again once the exit is open.
    ASSERT_TRUE(Step(DirType::LEFT));

    EXPECT_EQ(Run({"gimmick", "ss", "0", "loop", "2"}), 0);
    EXPECT_EQ(m_gimmicks->Gimmicks().front()->AnimId(), GimmickBase::kOpenAnimation);
    // A bare drag, because this turn stops at the exit's question and does not run to its end by
    // itself. The loop therefore waits for the dialog.
    m_game.m_core->DragEvent(Move(DirType::RIGHT));
    ASSERT_TRUE(m_game.m_board.Loop().RunUntil([this] { return bool(m_game.m_dialogRemoved); },
                                               kTurnFrames));
    m_game.m_dialog->m_isYes = true;
    m_game.CloseDialog();
    // The game screen builds the next map from here.
    EXPECT_EQ(std::count(m_game.m_journal.begin(), m_game.m_journal.end(), "NextMap 25 1"), 1);
}

TEST_F(GameCoreStagingTest, AMoveTakesTheCellAtOnceAndFinishesAfterItsSeconds) {
    bool done = false;
    // Started directly and not through Run, as the state halfway has to be looked at. The cell
    // changes at once, while the sprite takes half a second to get there.
    m_game.m_core->SetupScenarioCore({"enemy", "move", "0", "20", "18", "0.5"},
                                     [&done] { done = true; });
    EXPECT_EQ(Enemy().Basic()->Grid(), Grid(20, 18));
    // Half a second is 30 frames at 60 a second: not finished after 25, finished after 35.
    m_game.m_board.Frames(25);
    EXPECT_FALSE(done);
    const float halfway = Enemy().SSObject()->LocalPosition().x;
    EXPECT_GT(halfway, GameCommonFunc::GetPosition({20, 18}).x);
    EXPECT_LT(halfway, GameCommonFunc::GetPosition({24, 24}).x);
    m_game.m_board.Frames(10);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(Enemy().SSObject()->LocalPosition().x, GameCommonFunc::GetPosition({20, 18}).x);

    // The camera can follow a character there.
    m_game.m_core->SetupScenarioCamera({"move_target", "enemy", "0", "600", "0"}, nullptr);
    // The camera takes the position of the enemy's new cell, and the size comes from the command.
    EXPECT_EQ(CameraPosition().x, GameCommonFunc::GetPosition({20, 18}).x);
    EXPECT_EQ(CameraPosition().y, GameCommonFunc::GetPosition({20, 18}).y);
    EXPECT_EQ(m_game.MainCamera().OrthographicSize(), 600.0f);
}

TEST_F(GameCoreStagingTest, AMapCommandSetsOneTile) {
    // The words are column, row and tile number, and they reach the map in that order.
    EXPECT_EQ(Run({"map", "3", "4", "7"}), 0);
    EXPECT_EQ(m_game.m_journal, std::vector<std::string>{"Tile 3 4 7"});
}

// A script must not hang on a wrong command, so a bad one still calls its finish. The log line
// repeats the command's words before the reason; with no words that part is empty, hence the space
// before the colon in the first case.
TEST_F(GameCoreStagingTest, ACommandThatCannotRunSaysWhyOnceAndFinishesAtOnce) {
    struct Case {
        std::vector<std::string> command;
        std::string line;
    };
    const Case cases[] = {
        {{}, "GameCore: scenario core : no command"},
        {{"dragon", "ss", "0", "loop", "1"},
         "GameCore: scenario core dragon ss 0 loop 1: unknown kind \"dragon\""},
        {{"enemy", "ss", "3", "once", "1"},
         "GameCore: scenario core enemy ss 3 once 1: no enemy 3 on the board"},
        {{"enemy", "ss", "x", "loop", "1"},
         "GameCore: scenario core enemy ss x loop 1: index and animation number must be whole "
         "numbers"},
        {{"enemy", "ss", "0", "twice", "1"},
         "GameCore: scenario core enemy ss 0 twice 1: the mode must be once or loop, not "
         "\"twice\""},
        {{"enemy", "fly", "0"}, "GameCore: scenario core enemy fly 0: unknown verb \"fly\""},
        {{"enemy", "move", "0", "5", "5"},
         "GameCore: scenario core enemy move 0 5 5: expected kind, move, index, column, row, "
         "seconds"},
        {{"enemy", "move", "0", "5", "5", "soon"},
         "GameCore: scenario core enemy move 0 5 5 soon: index, column and row must be whole "
         "numbers and seconds a number"},
        {{"map", "40", "2", "1"}, "GameCore: scenario core map 40 2 1: the cell is off the board"},
    };
    // A new capture per case keeps the count at one line per command. Run with 0 frames demands
    // that the finish comes inside the call.
    for (const Case& testCase : cases) {
        engine::LogCapture log;
        EXPECT_EQ(Run(testCase.command, 0), 0) << testCase.line;
        ASSERT_EQ(log.Lines().size(), 1u) << testCase.line;
        EXPECT_EQ(log.Lines().front().text, testCase.line);
    }
    // The faulty commands changed nothing: the enemy is on its first cell and no tile was set.
    EXPECT_EQ(Enemy().Basic()->Grid(), Grid(24, 24));
    EXPECT_TRUE(m_game.m_journal.empty());
}

}  // namespace
}  // namespace kw
