#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "actors/gimmick/GimmickBase.h"
#include "board/AddActionRequestSource.h"
#include "board/BoardGimmicks.h"
#include "board/CharaManager.h"

namespace engine {
class TemplateLibrary;
}

namespace kw {

// The manager of the map's fixtures (kind GIMMICK). Besides the normal pass, in which every
// gimmick acts, it runs follow-up passes while a gimmick has an attack pending: in each, only
// the first such gimmick acts and the others count as reported. The flag is raised at the end
// of a pass when any gimmick left on the board has an attack pending, and cleared by a
// follow-up pass in which nobody acted.
class GimmickManager final : public CharaManager<GimmickBase>,
                             public AddActionRequestSource,
                             public BoardGimmicks {
public:
    GimmickManager() : CharaManager(ObjectType::GIMMICK) {}

    // Registers the template widgets "GimmickBase" and "GimmickManager".
    static void RegisterWidgets(engine::TemplateLibrary& _library);

    // The gimmicks on the board, in the order they were placed.
    const std::vector<GimmickBase*>& Gimmicks() const { return CharaList(); }
    bool IsAddActionRequest() const override { return m_isAddActionRequest; }
    // The cell of the first gimmick of the list with id _id (the auto mode's exit).
    std::optional<Grid> FindGimmickGrid(int32_t _id) const override;

    void Setup() override;
    // A GIMMICK_BASIC row places gimmick values[0] at (values[1], values[2]); a
    // GIMMICK_RANDOM row rolls drop row values[0] there.
    void AddMapOption(const MapOptionRow& _data, FinishCallback _firstFinish,
                      FinishCallback _secondFinish) override;
    // Placed with the attributes of the gimmick's row.
    void AddBasic(int32_t _id, Grid _grid, int32_t _param, FinishCallback _firstFinish,
                  FinishCallback _secondFinish) override;
    void AddDrop(int32_t _id, Grid _grid, FinishCallback _firstFinish,
                 FinishCallback _secondFinish) override;
    void Action(const MoveParam& _moveParam) override;
    void Receive(const ObjectActionData& _objectActionData) override;

    // Takes the gimmick at list position _index off the board; nothing when there is no such
    // position.
    void Delete(int32_t _index);

protected:
    void ActionFinish(std::vector<ObjectActionData> _objectActionDatas) override;

private:
    bool m_isAddActionRequest = false;
    // Whether a pass awaits reports from the gimmicks.
    bool m_isPassOpen = false;
};

}  // namespace kw
