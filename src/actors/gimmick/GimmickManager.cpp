#include "actors/gimmick/GimmickManager.h"

#include <algorithm>
#include <string>
#include <utility>

#include "board/GameCommonFunc.h"
#include "data/GameServices.h"
#include "data/MasterData.h"
#include "engine/Invoke.h"
#include "engine/Log.h"
#include "engine/TemplateLibrary.h"

namespace kw {

void GimmickManager::RegisterWidgets(engine::TemplateLibrary& _library) {
    CharaBase::RegisterWidget<GimmickBase>(_library, "GimmickBase");
    ObjectManagerBase::RegisterWidget<GimmickManager>(_library, "GimmickManager");
}

void GimmickManager::Setup() {
    CharaManager::Setup();
    m_isAddActionRequest = false;
    m_isPassOpen = false;
}

void GimmickManager::AddMapOption(const MapOptionRow& _data, FinishCallback _firstFinish,
                                  FinishCallback _secondFinish) {
    using FormatType = MapOptionRow::FormatType;
    const std::vector<int32_t>& values = _data.Values();
    const bool isGimmickRow =
        _data.Type() == FormatType::GIMMICK_BASIC || _data.Type() == FormatType::GIMMICK_RANDOM;
    if (!isGimmickRow || values.size() < 3) {
        engine::Log::Error("GimmickManager: map option \"" + _data.Name() +
                           (isGimmickRow ? "\" needs an id, x and y" : "\" is no gimmick row"));
        engine::Invoke(_firstFinish);
        engine::Invoke(_secondFinish);
        return;
    }
    const Grid grid(values[1], values[2]);
    if (_data.Type() == FormatType::GIMMICK_RANDOM) {
        AddDrop(values[0], grid, std::move(_firstFinish), std::move(_secondFinish));
    } else {
        AddBasic(values[0], grid, 0, std::move(_firstFinish), std::move(_secondFinish));
    }
}

void GimmickManager::AddBasic(int32_t _id, Grid _grid, int32_t /*_param*/,
                              FinishCallback _firstFinish, FinishCallback _secondFinish) {
    const GimmickData* gimmicks = GameServices::Master().GimmickData();
    const GimmickData::Table* row = gimmicks != nullptr ? gimmicks->Find(_id) : nullptr;
    if (row == nullptr) {
        if (gimmicks == nullptr) {
            engine::Log::Error("Not Found:id = " + std::to_string(_id));
        }
        engine::Invoke(_firstFinish);
        engine::Invoke(_secondFinish);
        return;
    }
    GimmickBase* gimmick = CreateChara(_id, _grid, row->Attributes());
    if (gimmick == nullptr) {
        engine::Invoke(_firstFinish);
        engine::Invoke(_secondFinish);
        return;
    }
    gimmick->Setup(std::move(_firstFinish), std::move(_secondFinish));
}

void GimmickManager::AddDrop(int32_t _id, Grid _grid, FinishCallback _firstFinish,
                             FinishCallback _secondFinish) {
    AddBasicAll(GameCommonFunc::DropGimmick(_id, -1), _grid, std::move(_firstFinish),
                std::move(_secondFinish));
}

void GimmickManager::Action(const MoveParam& _moveParam) {
    if (!m_isAddActionRequest) {
        m_isPassOpen = !m_charaList.empty();
        CharaManager::Action(_moveParam);
        return;
    }
    // A follow-up pass: the first gimmick with a pending attack strikes, the others count as
    // reported. They are counted before it acts, so its report (even one within the call)
    // is the pass's last.
    BeginPass();
    const auto striker = std::find_if(m_charaList.begin(), m_charaList.end(), [](GimmickBase* _g) {
        return _g->GetIsContractAttack() && !_g->IsDelete();
    });
    if (striker == m_charaList.end()) {
        m_isAddActionRequest = false;
        m_isPassOpen = false;
        Report();
        return;
    }
    m_actionFinishNum = static_cast<int32_t>(m_charaList.size()) - 1;
    m_isPassOpen = true;
    (*striker)->Action(_moveParam);
}

void GimmickManager::Receive(const ObjectActionData& _objectActionData) {
    m_isPassOpen = !m_charaList.empty();
    CharaManager::Receive(_objectActionData);
}

void GimmickManager::ActionFinish(std::vector<ObjectActionData> _objectActionDatas) {
    const bool isLast =
        m_isPassOpen && m_actionFinishNum + 1 >= static_cast<int32_t>(m_charaList.size());
    if (isLast) {
        m_isPassOpen = false;
        // Those marked leave the board at this report; only the ones that stay may strike.
        if (!m_isAddActionRequest) {
            m_isAddActionRequest = std::any_of(
                m_charaList.begin(), m_charaList.end(),
                [](GimmickBase* _g) { return !_g->IsDelete() && _g->GetIsContractAttack(); });
        }
    }
    CharaManager::ActionFinish(std::move(_objectActionDatas));
}

std::optional<Grid> GimmickManager::FindGimmickGrid(int32_t _id) const {
    for (const GimmickBase* gimmick : m_charaList) {
        if (gimmick->Basic() != nullptr && gimmick->Basic()->Id() == _id) {
            return gimmick->Basic()->Grid();
        }
    }
    return std::nullopt;
}

void GimmickManager::Delete(int32_t _index) {
    if (_index < 0 || _index >= static_cast<int32_t>(m_charaList.size())) {
        return;
    }
    GimmickBase* gimmick = m_charaList[static_cast<size_t>(_index)];
    m_charaList.erase(m_charaList.begin() + _index);
    ObjectManagerBase::Delete(*gimmick);
}

}  // namespace kw
