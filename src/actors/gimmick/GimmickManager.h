#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "actors/gimmick/GimmickBase.h"
#include "board/BoardGimmicks.h"
#include "board/FollowUpCharaManager.h"

namespace engine {
class TemplateLibrary;
}

namespace kw {

// The manager of the map's fixtures (kind GIMMICK), with the follow-up passes of pending
// attacks (summoned gimmicks strike like enemies).
class GimmickManager final : public FollowUpCharaManager<GimmickBase>, public BoardGimmicks {
public:
    GimmickManager()
        : FollowUpCharaManager(ObjectType::GIMMICK,
                               {"GimmickManager", "gimmick", FormatType::GIMMICK_BASIC,
                                FormatType::GIMMICK_RANDOM}) {}

    // Registers the template widgets "GimmickBase" and "GimmickManager".
    static void RegisterWidgets(engine::TemplateLibrary& _library);

    // The gimmicks on the board, in the order they were placed.
    const std::vector<GimmickBase*>& Gimmicks() const { return CharaList(); }
    // The cell of the first gimmick of the list with id _id (the auto mode's exit).
    std::optional<Grid> FindGimmickGrid(int32_t _id) const override;

    void AddDrop(int32_t _id, Grid _grid, FinishCallback _firstFinish,
                 FinishCallback _secondFinish) override;

protected:
    std::optional<std::vector<Attribute>> RowAttributes(int32_t _id) const override;
};

}  // namespace kw
