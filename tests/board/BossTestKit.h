#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "actors/enemy/EnemyBase.h"
#include "behaviour/ActionEnemyBoss.h"
#include "board/RealBoardKit.h"
#include "engine/base/Random.h"
#include "engine/spriteanim/SpriteAnimPlayer.h"
#include "spriteanim/SpriteAnimObject.h"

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

// A boss fight set up at once, with life enough for any number of blows.
class BossBoard : public RealBoard {
public:
    // _enemies: option rows after the player's.
    explicit BossBoard(const std::string& _enemies, int _playerEffectId = 1,
                       const std::string& _player = "0,PLAYER_BASIC,1,10,10\n")
        : RealBoard({kw::ObjectType::PLAYER, kw::ObjectType::ENEMY}, _player + _enemies,
                    BossTables(_playerEffectId), Options()) {}

    engine::Random& Random() { return m_game.m_board.Random(); }

    // The first enemy with _id, or null.
    kw::EnemyBase* Enemy(int32_t _id) const {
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

    static bool ShadowDrawn(kw::EnemyBase* _enemy) {
        const auto& instance = _enemy->SS()->Player()->Instance();
        return instance.PartStates()[static_cast<size_t>(instance.PartId("Shadow") - 1)].drawn;
    }

private:
    static RealBoardOptions Options() {
        RealBoardOptions options;
        // 27 animations: the wind-up loops go up to 26.
        options.m_sprites = {{"player_a", SpriteAnimFixture::Character(40, 6)},
                             {"boss", SpriteAnimFixture::Character(27, 6)}};
        options.m_lifeMax = 999;
        options.m_life = 999;
        options.m_start = true;
        return options;
    }
};

}  // namespace kwtest
