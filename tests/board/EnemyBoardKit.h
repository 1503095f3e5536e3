#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "actors/enemy/EnemyBase.h"
#include "actors/enemy/EnemyManager.h"
#include "actors/player/PlayerBase.h"
#include "actors/player/PlayerManager.h"
#include "behaviour/ActionBase.h"
#include "board/GameCoreTestKit.h"
#include "engine/Invoke.h"
#include "engine/Node.h"
#include "support/SpriteAnimFixture.h"

// The turn engine with the real player and enemy managers in place of their stand-ins, for
// fights played turn by turn. Scenarios that the board opens are written into the journal and
// closed at once, so a turn that opens one still ends.
namespace kwtest {

class EnemyBoard {
public:
    using SpeedType = kw::GameCommonFunc::MoveParam::SpeedType;

    // _options are the map's option rows after the header; _tables the master entries.
    EnemyBoard(const std::string& _options, std::map<std::string, std::string> _tables)
        : m_game("Flag,Type,Value1,Value2,Value3\n" + _options, std::move(_tables)) {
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
        Param().m_lifeMax = 100;
        Param().m_life = 100;
        Param().m_dungeonRecode.m_killEnemyCount = 0;
    }

    // Sets the map up and waits for every entrance to end.
    void Start() {
        m_game.Initialize();
        bool done = false;
        m_game.m_core->Setup(nullptr, [&done] { done = true; });
        EXPECT_TRUE(m_game.m_board.Loop().RunUntil([&done] { return done; }, 600));
        m_game.m_journal.clear();
    }

    kw::SaveData::Parameter& Param() { return m_game.Save().Param(); }
    kw::Grid PlayerCell() const { return m_players->PlayerGrid(); }
    const std::vector<kw::EnemyBase*>& Enemies() const { return m_enemies->Enemies(); }
    kw::GameCommonFunc::MoveParam Move(kw::DirType _dir, SpeedType _speed = SpeedType::LOW) {
        return m_game.Move(_dir, _speed);
    }

    // Whole turns (turning in place costs none); false when the turn does not end.
    bool Turn(kw::DirType _dir) {
        return Play([&] { m_game.m_core->DragEvent(Move(_dir, SpeedType::STOP)); });
    }
    bool Step(kw::DirType _dir) {
        return Play([&] { m_game.m_core->DragEvent(Move(_dir, SpeedType::LOW)); });
    }
    bool Punch() {
        return Play([&] { m_game.m_core->OnAttackButtonPressed({}); });
    }
    // The scenarios opened so far, in order.
    std::vector<std::string> Scenarios() const {
        std::vector<std::string> opened;
        for (const std::string& line : m_game.m_journal) {
            if (line.rfind("Scenario ", 0) == 0) {
                opened.push_back(line);
            }
        }
        return opened;
    }

    // One action of _enemy's behaviour outside any turn; the requests it finished with.
    std::vector<kw::ObjectActionData> Act(kw::EnemyBase& _enemy,
                                          std::optional<kw::GameCommonFunc::MoveParam> _move) {
        bool done = false;
        std::vector<kw::ObjectActionData> datas;
        _enemy.GetNode().StartTask(_enemy.Behaviour()->ActionCoroutine(
            _move, [&done, &datas](std::vector<kw::ObjectActionData> _datas) {
                datas = std::move(_datas);
                done = true;
            }));
        EXPECT_TRUE(m_game.m_board.Loop().RunUntil([&done] { return done; }, 300));
        return datas;
    }

    GameCoreBoard m_game;
    SpriteAnimFixture m_anims{{{"player_a", SpriteAnimFixture::Character(40, 6)},
                               {"enemy_a", SpriteAnimFixture::Character(20, 6)}}};
    kw::PlayerManager* m_players = nullptr;
    kw::EnemyManager* m_enemies = nullptr;
    // Runs on every frame of the turns played, to watch what happens inside them.
    std::function<void()> m_everyFrame;

private:
    template <class F>
    bool Play(F _command) {
        _command();
        for (int round = 0; round < 8; ++round) {
            const bool settled = m_game.m_board.Loop().RunUntil(
                [this] {
                    engine::Invoke(m_everyFrame);
                    return m_game.m_core->PhaseIndex() < 0 || m_game.m_scenarioEnd;
                },
                900);
            if (!settled) {
                return false;
            }
            if (!m_game.m_scenarioEnd) {
                return true;
            }
            engine::Invoke(std::exchange(m_game.m_scenarioEnd, {}));
        }
        return false;
    }
};

}  // namespace kwtest
