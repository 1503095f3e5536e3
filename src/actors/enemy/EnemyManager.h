#pragma once

#include <cstdint>
#include <vector>

#include "actors/enemy/EnemyBase.h"
#include "board/AddActionRequestSource.h"
#include "board/BoardEnemies.h"
#include "board/CharaManager.h"

namespace engine {
class TemplateLibrary;
}

namespace kw {

// The manager of the enemies (kind ENEMY). Besides the normal pass, in which every enemy acts,
// it runs follow-up passes while an enemy has an attack pending: in each, only the first such
// enemy acts and the others count as reported. The flag is raised at the end of a pass when any
// enemy left on the board has an attack pending, and cleared by a follow-up pass in which nobody
// acted.
class EnemyManager final : public CharaManager<EnemyBase>,
                           public AddActionRequestSource,
                           public BoardEnemies {
public:
    EnemyManager() : CharaManager(ObjectType::ENEMY) {}

    // Registers the template widgets "EnemyBase" and "EnemyManager".
    static void RegisterWidgets(engine::TemplateLibrary& _library);

    // The enemies on the board, in the order they were placed.
    const std::vector<EnemyBase*>& Enemies() const { return CharaList(); }
    bool IsAddActionRequest() const override { return m_isAddActionRequest; }
    // The enemies as the auto mode's attack choice sees them, in list order.
    std::vector<Enemy> GetEnemies() const override;

    void Setup() override;
    // An ENEMY_BASIC row places enemy values[0] at (values[1], values[2]); an ENEMY_RANDOM row
    // rolls drop row values[0] there.
    void AddMapOption(const MapOptionRow& _data, FinishCallback _firstFinish,
                      FinishCallback _secondFinish) override;
    // Placed with the attributes of the enemy's row (a floating enemy may stand on a wall).
    void AddBasic(int32_t _id, Grid _grid, int32_t _param, FinishCallback _firstFinish,
                  FinishCallback _secondFinish) override;
    void AddDrop(int32_t _id, Grid _grid, FinishCallback _firstFinish,
                 FinishCallback _secondFinish) override;
    void Action(const MoveParam& _moveParam) override;
    void Receive(const ObjectActionData& _objectActionData) override;

    // Takes the enemy at list position _index off the board; nothing when there is no such
    // position.
    void Delete(int32_t _index);

protected:
    void ActionFinish(std::vector<ObjectActionData> _objectActionDatas) override;

private:
    bool m_isAddActionRequest = false;
    // Whether a pass awaits reports from the enemies.
    bool m_isPassOpen = false;
};

}  // namespace kw
