#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "actors/enemy/EnemyBase.h"
#include "board/BoardEnemies.h"
#include "board/FollowUpCharaManager.h"

namespace engine {
class TemplateLibrary;
}

namespace kw {

// The manager of the enemies (kind ENEMY), with the follow-up passes of pending attacks.
class EnemyManager final : public FollowUpCharaManager<EnemyBase>, public BoardEnemies {
public:
    EnemyManager()
        : FollowUpCharaManager(ObjectType::ENEMY, {"EnemyManager", "enemy", FormatType::ENEMY_BASIC,
                                                   FormatType::ENEMY_RANDOM}) {}

    // Registers the template widgets "EnemyBase" and "EnemyManager".
    static void RegisterWidgets(engine::TemplateLibrary& _library);

    // The enemies on the board, in the order they were placed.
    const std::vector<EnemyBase*>& Enemies() const { return CharaList(); }
    // The enemies as the auto mode's attack choice sees them, in list order.
    std::vector<Enemy> GetEnemies() const override;
    bool IsEnemy(const CharaBase& _chara) const override { return Find(_chara) != nullptr; }
    std::optional<int32_t> EvolutionId(const CharaBase& _enemy) const override;
    engine::Task<> TransformEnemy(CharaBase* _enemy, int32_t _id) override;

    void AddDrop(int32_t _id, Grid _grid, FinishCallback _firstFinish,
                 FinishCallback _secondFinish) override;

protected:
    std::optional<std::vector<Attribute>> RowAttributes(int32_t _id) const override;

private:
    // _chara as one of the enemies of the list, or null.
    EnemyBase* Find(const CharaBase& _chara) const;
};

}  // namespace kw
