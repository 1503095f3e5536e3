#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/CharaBase.h"
#include "board/GameCore.h"
#include "board/GameCoreTestKit.h"
#include "engine/base/Log.h"
#include "support/CharaTestKit.h"
#include "support/SpriteAnimFixture.h"

namespace kw {
namespace {

using kwtest::GameCoreBoard;
using ValueType = ActionEffectData::ValueType;
using SpeedType = GameCommonFunc::MoveParam::SpeedType;
using Cells = std::vector<Grid>;

// The engine with a real character manager at the enemies' place: characters made from the
// character template, report counting and removal as every kind's manager does them.
class GameCoreContractTest : public ::testing::Test {
protected:
    GameCoreContractTest()
        : m_ssContent(m_game.m_board.Scene().CreateNode("SSContent")),
          m_uiContent(m_game.m_board.Scene().CreateNode("UIContent")) {
        m_game.m_board.UseSprites(m_anims.Data());
        engine::TemplateLibrary& templates = m_game.m_board.Templates();
        CharaBase::RegisterWidget<kwtest::TestChara>(templates, "TestChara");
        m_game.m_board.AddContentTemplate("Character");
        m_game.m_board.AddTemplate(
            "TestChara", R"({"template": "Character", "widgets": [{"type": "TestChara"}]})");
        m_enemies =
            &m_game.m_board.Scene().CreateNode("Enemies").AddComponent<kwtest::TestCharaManager>();
        m_enemies->SetObjectTemplate(templates, "TestChara");
        m_enemies->SetContentTransforms(&m_ssContent, &m_uiContent);
        m_game.m_core->SetManager(ObjectType::ENEMY, m_enemies);
        m_game.Start();
    }

    void Resolve(std::vector<ObjectActionData> _requests) {
        m_game.m_player->m_results.push_back(std::move(_requests));
        m_game.m_core->DragEvent(m_game.Move(DirType::DOWN, SpeedType::STOP));
    }
    static ObjectActionData Direct(ValueType _type, int32_t _param, Cells _cells) {
        return ObjectActionData::Create(_type, _param,
                                        std::make_shared<const Cells>(std::move(_cells)), 0);
    }

    kwtest::SpriteAnimFixture m_anims;
    GameCoreBoard m_game;
    engine::Node& m_ssContent;
    engine::Node& m_uiContent;
    kwtest::TestCharaManager* m_enemies = nullptr;
};

TEST_F(GameCoreContractTest, CharactersLeavingDuringTheirReactionsAreCountedAndReportOnce) {
    Resolve({Direct(ValueType::CREATE_ENEMY, 3, {{8, 8}}),
             Direct(ValueType::CREATE_ENEMY, 4, {{9, 9}})});
    ASSERT_TRUE(m_game.RunUntilIdle(1));
    ASSERT_EQ(m_enemies->CharaList().size(), 2u);
    kwtest::TestChara* first = m_enemies->CharaList()[0];
    kwtest::TestChara* second = m_enemies->CharaList()[1];
    // Creations of one kind go by the larger id first.
    EXPECT_EQ(first->Basic()->Id(), 4);
    EXPECT_EQ(first->Basic()->Grid(), Grid(9, 9));
    first->m_deleteOnReceive = true;
    first->m_receiveDelayFrames = 2;
    second->m_deleteOnReceive = true;
    second->m_receiveDelayFrames = 1;

    engine::LogCapture log;
    Resolve({Direct(ValueType::DAMAGE, 1, {{8, 8}})});
    EXPECT_EQ(first->m_receiveCount, 1);
    EXPECT_EQ(second->m_receiveCount, 1);
    m_game.m_board.Frames(1);
    // One has answered, the other not yet: the kind has not reported, nobody has left.
    EXPECT_EQ(log.Count("_objectType = ENEMY"), 0);
    EXPECT_EQ(m_enemies->CharaList().size(), 2u);
    EXPECT_FALSE(m_game.RunUntilIdle(0));

    m_game.m_board.Frames(1);
    // Both answers are in: one report, both gone, and their two follow-ups (4 before 3) offered to
    // a kind that now answers at once.
    EXPECT_TRUE(m_enemies->CharaList().empty());
    EXPECT_TRUE(m_game.RunUntilIdle(1));
    EXPECT_EQ(log.Count("_objectType = ENEMY"), 3);
    std::vector<std::string> damages;
    for (const auto& line : m_game.m_journal) {
        if (line.rfind("PLAYER Receive DAMAGE", 0) == 0) {
            damages.push_back(line);
        }
    }
    EXPECT_EQ(damages,
              (std::vector<std::string>{"PLAYER Receive DAMAGE 1", "PLAYER Receive DAMAGE 4",
                                        "PLAYER Receive DAMAGE 3"}));
}

}  // namespace
}  // namespace kw
