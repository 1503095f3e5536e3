#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "actors/enemy/EnemyBase.h"
#include "actors/enemy/EnemyManager.h"
#include "actors/player/PlayerBase.h"
#include "actors/player/PlayerManager.h"
#include "behaviour/ActionEnemyBoss.h"
#include "board/GameCoreTestKit.h"
#include "engine/Random.h"
#include "engine/SpriteAnimPlayer.h"
#include "spriteanim/SpriteAnimObject.h"
#include "support/SoundRecorder.h"
#include "support/SpriteAnimFixture.h"

// The turn engine with the real player and enemy managers and the bosses of the enemy table,
// for whole turns of boss fights. The player stands on (10, 10) unless the option rows place it
// elsewhere; its bare-handed attack is effect 1 (one cell ahead, 4 damage) or effect 8 (every
// cell from 1 to 4 cells around it, 4 damage).
namespace kwtest {

using SpeedType = kw::GameCommonFunc::MoveParam::SpeedType;

// Bosses 50 to 55 and the same scripts under ids 61 to 66. Normal attack 2 is one cell ahead
// (3 damage), special attack 5 two cells ahead (7 damage), 6 summons enemy 1 one cell ahead.
inline std::map<std::string, std::string> BossTables(int _playerEffectId) {
    const std::string enemyColumns =
        "Id,SSName,HP,Normal,Special,AIType,Attributes,ItemDrop,GimmickDrop,Evolution,"
        "IsTransform,Memory,Icon,NameId,InfoId\n";
    std::string enemies = enemyColumns;
    const std::vector<std::pair<std::string, std::string>> scripts = {
        {"2,-1", "P_E_B01_5"}, {"-1,5", "P_E_B02_99"}, {"-1,5", "P_E_B03_99"},
        {"2,-1", "P_E_B04_5"}, {"6,5", "P_E_B05_99"},  {"6,5", "P_E_B06_99"},
    };
    for (size_t i = 0; i < scripts.size(); ++i) {
        for (const int id : {50 + static_cast<int>(i), 61 + static_cast<int>(i)}) {
            enemies += std::to_string(id) + ",boss,12," + scripts[i].first + "," +
                       scripts[i].second + ",GROUND+ENEMY,-1,-1,-1,FALSE,-1,0,0,0\n";
        }
    }
    // The summoned minion stands still; enemy 7 strikes the player and whatever stands beside
    // it.
    enemies += "1,boss,4,-1,-1,P_E_E_5,GROUND+ENEMY,-1,-1,-1,FALSE,-1,0,0,0\n";
    enemies += "7,boss,4,7,-1,P_E_C_5,GROUND+ENEMY,-1,-1,-1,FALSE,-1,0,0,0\n";
    return {
        {"ActionEffectData",
         "Id,SSName,SeCueId,FormType,Offset,RangeStart,RangeEnd,InfoTextId,Value1Type,"
         "Value1Attributes,Value1Param,Value2Type,Value2Attributes,Value2Param\n"
         "1,-1,40,LINE,1,0,1,0,DAMAGE,ENEMY,4,-1,,\n"
         "8,-1,40,CIRCLE,0,1,5,0,DAMAGE,ENEMY,4,-1,,\n"
         "2,-1,41,LINE,1,0,1,0,DAMAGE,PLAYER,3,-1,,\n"
         "5,-1,43,LINE,1,0,2,0,DAMAGE,PLAYER,7,-1,,\n"
         "6,-1,44,LINE,1,0,1,0,CREATE_ENEMY,GROUND,1,-1,,\n"
         "7,-1,45,LINE2,1,0,1,0,DAMAGE,PLAYER+ENEMY,2,-1,,\n"
         "150,-1,-1,CIRCLE,0,0,2,0,DAMAGE,ENEMY,0,-1,,\n"},
        {"PlayerData", "Id,SSName,Attributes,ActionEffectId\n1,player_a,GROUND+PLAYER," +
                           std::to_string(_playerEffectId) + "\n"},
        {"EnemyData", enemies},
        {"CommonSettingData",
         "Key,Param\nBaseMapId,999\nBaseMapStartId,2\nPlayerMaterialIndex,1\n"
         "StatusMaxLimitTurn,20\n"},
    };
}

// A seed whose first draw of Range(_a, _b) is _wanted.
inline int SeedDrawing(int _a, int _b, int _wanted) {
    for (int seed = 0;; ++seed) {
        engine::Random random(seed);
        if (random.Range(_a, _b) == _wanted) {
            return seed;
        }
    }
}

class BossBoard {
public:
    // _enemies: option rows after the player's.
    explicit BossBoard(const std::string& _enemies, int _playerEffectId = 1,
                       const std::string& _player = "0,PLAYER_BASIC,1,10,10\n")
        : m_game("Flag,Type,Value1,Value2,Value3\n" + _player + _enemies,
                 BossTables(_playerEffectId)) {
        BoardScene& board = m_game.m_board;
        kw::PlayerManager::RegisterWidgets(board.Templates());
        kw::EnemyManager::RegisterWidgets(board.Templates());
        board.AddContentTemplate("Character");
        board.AddContentTemplate("Player");
        board.AddContentTemplate("Enemy");
        engine::Scene& scene = board.Scene();
        m_players = &scene.CreateNode("PlayerManager").AddComponent<kw::PlayerManager>();
        m_players->SetObjectTemplate(board.Templates(), "Player");
        m_players->SetContentTransforms(&scene.CreateNode("PlayerSS"),
                                        &scene.CreateNode("PlayerUI"));
        m_enemies = &scene.CreateNode("EnemyManager").AddComponent<kw::EnemyManager>();
        m_enemies->SetObjectTemplate(board.Templates(), "Enemy");
        m_enemies->SetContentTransforms(&scene.CreateNode("EnemySS"), &scene.CreateNode("EnemyUI"));
        m_game.m_core->SetManager(kw::ObjectType::PLAYER, m_players);
        m_game.m_core->SetManager(kw::ObjectType::ENEMY, m_enemies);
        Param().m_lifeMax = 999;
        Param().m_life = 999;
        Param().m_dungeonRecode.m_killEnemyCount = 0;
        m_game.Initialize();
        bool done = false;
        m_game.m_core->Setup(nullptr, [&done] { done = true; });
        EXPECT_TRUE(board.Loop().RunUntil([&done] { return done; }, 400));
        m_game.m_journal.clear();
    }

    kw::SaveData::Parameter& Param() { return m_game.Save().Param(); }
    kw::Grid PlayerCell() { return m_players->PlayerGrid(); }
    kw::PlayerBase* Player() { return m_players->Player(); }
    const std::vector<kw::EnemyBase*>& Enemies() { return m_enemies->Enemies(); }
    engine::Random& Random() { return m_game.m_board.Random(); }

    // The first enemy with _id, or null.
    kw::EnemyBase* Enemy(int32_t _id) {
        for (kw::EnemyBase* enemy : Enemies()) {
            if (enemy->Basic()->Id() == _id) {
                return enemy;
            }
        }
        return nullptr;
    }
    static kw::ActionEnemyBoss* Boss(kw::EnemyBase* _enemy) {
        return _enemy != nullptr ? dynamic_cast<kw::ActionEnemyBoss*>(_enemy->Behaviour())
                                 : nullptr;
    }
    static kw::Grid Cell(kw::EnemyBase* _enemy) { return _enemy->Basic()->Grid(); }

    // Turning in place costs no turn.
    void Turn(kw::DirType _dir) {
        Command([&] { m_game.m_core->DragEvent(Move(_dir, SpeedType::STOP)); });
    }
    void Step(kw::DirType _dir) {
        Command([&] { m_game.m_core->DragEvent(Move(_dir, SpeedType::LOW)); });
    }
    void Punch() {
        Command([&] { m_game.m_core->OnAttackButtonPressed({}); });
    }

    // Runs a command's turn to its end; _watch sees every frame of it. A scenario the board
    // opens is played through at once.
    void Command(const std::function<void()>& _start, const std::function<void()>& _watch = {}) {
        _start();
        const bool finished = m_game.m_board.Loop().RunUntil(
            [&] {
                if (_watch) {
                    _watch();
                }
                if (m_game.m_scenarioEnd) {
                    std::exchange(m_game.m_scenarioEnd, {})();
                }
                return m_game.m_core->PhaseIndex() < 0;
            },
            900);
        ASSERT_TRUE(finished) << "the turn did not end";
    }

    int Scenarios(int32_t _id) const {
        const std::string line = "Scenario " + std::to_string(_id);
        return static_cast<int>(std::count(m_game.m_journal.begin(), m_game.m_journal.end(), line));
    }

    static bool ShadowDrawn(kw::EnemyBase* _enemy) {
        const auto& instance = _enemy->SS()->Player()->Instance();
        return instance.PartStates()[static_cast<size_t>(instance.PartId("Shadow") - 1)].drawn;
    }

    kw::GameCommonFunc::MoveParam Move(kw::DirType _dir, SpeedType _speed) {
        return m_game.Move(_dir, _speed);
    }

    GameCoreBoard m_game;
    // 27 animations: the wind-up loops go up to 26.
    SpriteAnimFixture m_anims{{{"player_a", SpriteAnimFixture::Character(40, 6)},
                               {"boss", SpriteAnimFixture::Character(27, 6)}}};
    SoundRecorder m_sound;
    kw::PlayerManager* m_players = nullptr;
    kw::EnemyManager* m_enemies = nullptr;
};

}  // namespace kwtest
