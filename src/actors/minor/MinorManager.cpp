/*
 * Puts the friendly characters on the board and takes them off again. Map rows are checked in
 * AddMapOption and passed to AddBasic, which creates the character and hands it the callbacks
 * through Setup. Each path that places nothing runs both callbacks itself, first before second, so
 * the map can go on loading.
 */
#include "actors/minor/MinorManager.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/tasks/Invoke.h"

namespace kw {

void MinorManager::RegisterWidgets(engine::TemplateLibrary& _library) {
    CharaBase::RegisterWidget<MinorBase>(_library, "MinorBase");
    ObjectManagerBase::RegisterWidget<MinorManager>(_library, "MinorManager");
}

void MinorManager::AddMapOption(const MapOptionRow& _data, FinishCallback _firstFinish,
                                FinishCallback _secondFinish) {
    using FormatType = MapOptionRow::FormatType;
    const std::vector<int32_t>& values = _data.Values();
    const bool isMinorRow =
        _data.Type() == FormatType::MINOR_BASIC || _data.Type() == FormatType::MINOR_RANDOM;
    // Random rows pass through this check as well, so a short one is logged although it would
    // place nothing anyway.
    if (!isMinorRow || values.size() < 3) {
        engine::Log::Error("MinorManager: map option \"" + _data.Name() +
                           (isMinorRow ? "\" needs an id, x and y" : "\" is no minor row"));
        engine::Invoke(_firstFinish);
        engine::Invoke(_secondFinish);
        return;
    }
    if (_data.Type() == FormatType::MINOR_RANDOM) {
        engine::Invoke(_firstFinish);
        engine::Invoke(_secondFinish);
        return;
    }
    AddBasic(values[0], Grid(values[1], values[2]), 0, std::move(_firstFinish),
             std::move(_secondFinish));
}

// The parameter is ignored: the character's behaviour depends on its id and master data row alone.
void MinorManager::AddBasic(int32_t _id, Grid _grid, int32_t /*_param*/,
                            FinishCallback _firstFinish, FinishCallback _secondFinish) {
    MinorBase* minor = CreateChara(_id, _grid, kAttributes);
    // A character that could not be created never gets a Setup, so the callbacks are run here
    // instead.
    if (minor == nullptr) {
        engine::Invoke(_firstFinish);
        engine::Invoke(_secondFinish);
        return;
    }
    minor->Setup(std::move(_firstFinish), std::move(_secondFinish));
}

void MinorManager::AddDrop(int32_t /*_id*/, Grid /*_grid*/, FinishCallback _firstFinish,
                           FinishCallback _secondFinish) {
    engine::Invoke(_firstFinish);
    engine::Invoke(_secondFinish);
}

void MinorManager::Delete(int32_t _index) {
    if (_index < 0 || _index >= static_cast<int32_t>(m_charaList.size())) {
        return;
    }
    MinorBase* minor = m_charaList[static_cast<size_t>(_index)];
    // The list entry goes first, so Minors() no longer shows the character when the base class
    // takes it over. Characters behind it move down one position.
    m_charaList.erase(m_charaList.begin() + _index);
    ObjectManagerBase::Delete(*minor);
}

}  // namespace kw
