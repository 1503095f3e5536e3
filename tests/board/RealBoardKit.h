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
#include "actors/gimmick/GimmickManager.h"
#include "actors/item/ItemManager.h"
#include "actors/minor/MinorManager.h"
#include "actors/player/PlayerBase.h"
#include "actors/player/PlayerManager.h"
#include "behaviour/ActionBase.h"
#include "board/GameCoreTestKit.h"
#include "engine/scene/Node.h"
#include "engine/tasks/Invoke.h"
#include "support/SoundRecorder.h"
#include "support/SpriteAnimFixture.h"

// The turn engine with the real managers of the kinds a test names in place of their stand-ins,
// for boards played turn by turn. Scenarios that the board opens are written into the journal and
// closed at once, so a turn that opens one still ends.
namespace kwtest {

struct RealBoardOptions {
    // Sprite-animation templates by name, for the SSName columns of the tables (by default the
    // player's and an enemy's).
    std::map<std::string, std::string> m_sprites = {
        {"player_a", SpriteAnimFixture::Character(40, 6)},
        {"enemy_a", SpriteAnimFixture::Character(20, 6)}};
    // The run's life, when the real player is on the board.
    int32_t m_lifeMax = 100;
    int32_t m_life = 100;
    // Sets the map up in the constructor; otherwise the test calls Start() once it has changed
    // what the set-up reads.
    bool m_start = false;
    // How long the set-up may take: entrances wait up to two seconds.
    int m_setupFrames = 400;
};

class RealBoard {
public:
    using SpeedType = kw::GameCommonFunc::MoveParam::SpeedType;

    // A turn plays its animations and any scenario it opens.
    static constexpr int kTurnFrames = 600;

    // _real: the kinds whose real managers replace the stand-ins (player, minor, enemy, gimmick,
    // item); _options are the map's option rows after the header; _tables the master entries.
    RealBoard(const std::vector<kw::ObjectType>& _real, const std::string& _options,
              std::map<std::string, std::string> _tables, const RealBoardOptions& _board = {})
        : m_game("Flag,Type,Value1,Value2,Value3\n" + _options, std::move(_tables)),
          m_anims(_board.m_sprites),
          m_sound(m_game.m_board.Sound()),
          m_setupFrames(_board.m_setupFrames) {
        m_game.m_board.UseSprites(m_anims.Data());
        const auto real = [&_real](kw::ObjectType _type) {
            return std::find(_real.begin(), _real.end(), _type) != _real.end();
        };
        if (!_real.empty()) {
            m_game.m_board.AddContentTemplate("Character");
        }
        // In the engine's order of the kinds.
        if (real(kw::ObjectType::PLAYER)) {
            m_players = &Add<kw::PlayerManager>(kw::ObjectType::PLAYER, "Player");
            Param().m_lifeMax = _board.m_lifeMax;
            Param().m_life = _board.m_life;
        }
        if (real(kw::ObjectType::MINOR)) {
            m_minors = &Add<kw::MinorManager>(kw::ObjectType::MINOR, "Minor");
        }
        if (real(kw::ObjectType::ENEMY)) {
            m_enemies = &Add<kw::EnemyManager>(kw::ObjectType::ENEMY, "Enemy");
            Param().m_dungeonRecode.m_killEnemyCount = 0;
        }
        if (real(kw::ObjectType::GIMMICK)) {
            m_gimmicks = &Add<kw::GimmickManager>(kw::ObjectType::GIMMICK, "Gimmick");
        }
        if (real(kw::ObjectType::ITEM)) {
            m_items = &Add<kw::ItemManager>(kw::ObjectType::ITEM, "Item");
        }
        if (_board.m_start) {
            Start();
        }
    }

    // Sets the map up and waits for every entrance to end.
    void Start() { m_game.Start(m_setupFrames); }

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
    SoundRecorder& m_sound;
    // The real managers; null for the kinds left to the stand-ins.
    kw::PlayerManager* m_players = nullptr;
    kw::MinorManager* m_minors = nullptr;
    kw::EnemyManager* m_enemies = nullptr;
    kw::GimmickManager* m_gimmicks = nullptr;
    kw::ItemManager* m_items = nullptr;
    // Runs on every frame of the turns played, to watch what happens inside them.
    std::function<void()> m_everyFrame;

private:
    // The kind's real manager, making its pieces from the content template _name, at the
    // engine's index for _type.
    template <class Manager>
    Manager& Add(kw::ObjectType _type, const std::string& _name) {
        BoardScene& board = m_game.m_board;
        Manager::RegisterWidgets(board.Templates());
        board.AddContentTemplate(_name);
        engine::Scene& scene = board.Scene();
        Manager& manager = scene.CreateNode(_name + "Manager").template AddComponent<Manager>();
        manager.SetObjectTemplate(board.Templates(), _name);
        manager.SetContentTransforms(&scene.CreateNode(_name + "SS"),
                                     &scene.CreateNode(_name + "UI"));
        m_game.m_core->SetManager(_type, &manager);
        return manager;
    }

    int m_setupFrames;
};

}  // namespace kwtest
