#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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
#include "support/SoundRecorder.h"
#include "support/SpriteAnimFixture.h"

// The turn engine with the real player and enemy managers in place of their stand-ins, for
// fights played turn by turn. Scenarios that the board opens are written into the journal and
// closed at once, so a turn that opens one still ends.
namespace kwtest {

struct EnemyBoardOptions {
    // Sprite-animation templates by name, for the SSName columns of the tables.
    std::map<std::string, std::string> m_sprites = {
        {"player_a", SpriteAnimFixture::Character(40, 6)},
        {"enemy_a", SpriteAnimFixture::Character(20, 6)}};
    int32_t m_lifeMax = 100;
    int32_t m_life = 100;
    // Sets the map up in the constructor; otherwise the test calls Start() once it has changed
    // what the set-up reads.
    bool m_start = false;
};

class EnemyBoard {
public:
    using SpeedType = kw::GameCommonFunc::MoveParam::SpeedType;

    // Entrances wait up to two seconds; a turn plays its animations and any scenario it opens.
    static constexpr int kSetupFrames = 400;
    static constexpr int kTurnFrames = 600;

    // _options are the map's option rows after the header; _tables the master entries.
    EnemyBoard(const std::string& _options, std::map<std::string, std::string> _tables,
               const EnemyBoardOptions& _board = {})
        : m_game("Flag,Type,Value1,Value2,Value3\n" + _options, std::move(_tables)),
          m_anims(_board.m_sprites) {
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
        Param().m_lifeMax = _board.m_lifeMax;
        Param().m_life = _board.m_life;
        Param().m_dungeonRecode.m_killEnemyCount = 0;
        if (_board.m_start) {
            Start();
        }
    }

    // Sets the map up and waits for every entrance to end.
    void Start() { m_game.Start(kSetupFrames); }

    kw::SaveData::Parameter& Param() { return m_game.Save().Param(); }
    kw::Grid PlayerCell() const { return m_players->PlayerGrid(); }
    kw::PlayerBase* Player() const { return m_players->Player(); }
    const std::vector<kw::EnemyBase*>& Enemies() const { return m_enemies->Enemies(); }
    kw::GameCommonFunc::MoveParam Move(kw::DirType _dir, SpeedType _speed = SpeedType::LOW) {
        return m_game.Move(_dir, _speed);
    }

    // Whole turns (turning in place costs none); a turn that does not end fails the test and
    // gives false.
    bool Turn(kw::DirType _dir) {
        return Command([&] { m_game.m_core->DragEvent(Move(_dir, SpeedType::STOP)); });
    }
    bool Step(kw::DirType _dir) {
        return Command([&] { m_game.m_core->DragEvent(Move(_dir, SpeedType::LOW)); });
    }
    bool Punch() {
        return Command([&] { m_game.m_core->OnAttackButtonPressed({}); });
    }
    // Runs a command's turn to its end, closing every scenario it opens; m_everyFrame and _watch
    // see every frame of it.
    bool Command(const std::function<void()>& _start, const std::function<void()>& _watch = {}) {
        _start();
        const bool ended = m_game.m_board.Loop().RunUntil(
            [&] {
                engine::Invoke(m_everyFrame);
                engine::Invoke(_watch);
                engine::Invoke(std::exchange(m_game.m_scenarioEnd, {}));
                return m_game.m_core->PhaseIndex() < 0;
            },
            kTurnFrames);
        EXPECT_TRUE(ended) << "the turn did not end";
        return ended;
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
    // How often scenario _id was opened.
    int Scenarios(int32_t _id) const {
        const std::string line = "Scenario " + std::to_string(_id);
        return static_cast<int>(std::count(m_game.m_journal.begin(), m_game.m_journal.end(), line));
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
    SpriteAnimFixture m_anims;
    SoundRecorder m_sound;
    kw::PlayerManager* m_players = nullptr;
    kw::EnemyManager* m_enemies = nullptr;
    // Runs on every frame of the turns played, to watch what happens inside them.
    std::function<void()> m_everyFrame;
};

}  // namespace kwtest
