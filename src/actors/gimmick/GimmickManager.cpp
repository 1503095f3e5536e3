/*
 * Registers the gimmick widgets and answers the board's questions about gimmicks: where one with a
 * given id stands, what a drop places, and which attributes an id has.
 */
#include "actors/gimmick/GimmickManager.h"

#include <string>
#include <utility>

#include "board/BoardContext.h"
#include "board/GameCommonFunc.h"
#include "data/GimmickData.h"
#include "data/MasterData.h"
#include "engine/base/Log.h"
#include "engine/scene/TemplateLibrary.h"

namespace kw {

void GimmickManager::RegisterWidgets(engine::TemplateLibrary& _library) {
    CharaBase::RegisterWidget<GimmickBase>(_library, "GimmickBase");
    ObjectManagerBase::RegisterWidget<GimmickManager>(_library, "GimmickManager");
}

// Gimmicks without basic data are skipped. If several share the id, the one placed first wins.
std::optional<Grid> GimmickManager::FindGimmickGrid(int32_t _id) const {
    for (const GimmickBase* gimmick : m_charaList) {
        if (gimmick->Basic() != nullptr && gimmick->Basic()->Id() == _id) {
            return gimmick->Basic()->Grid();
        }
    }
    return std::nullopt;
}

void GimmickManager::AddDrop(int32_t _id, Grid _grid, FinishCallback _firstFinish,
                             FinishCallback _secondFinish) {
    // The id given is not placed directly: DropGimmick turns it into what AddBasicAll then puts on
    // the cell.
    AddBasicAll(GameCommonFunc::DropGimmick(Context(), _id, -1), _grid, std::move(_firstFinish),
                std::move(_secondFinish));
}

// No value means that there is no row for the id, which differs from a row whose attribute list is
// empty.
std::optional<std::vector<Attribute>> GimmickManager::RowAttributes(int32_t _id) const {
    const GimmickData* gimmicks = Context().Master().GimmickData();
    const GimmickData::Table* row = gimmicks != nullptr ? gimmicks->Find(_id) : nullptr;
    if (row == nullptr) {
        if (gimmicks == nullptr) {
            engine::Log::Error("Not Found:id = " + std::to_string(_id));
        }
        return std::nullopt;
    }
    return row->Attributes();
}

}  // namespace kw
