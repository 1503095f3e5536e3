/*
 * Finishes everything within the call itself: placements invoke their first callback and then
 * their second, while Action and Receive report through ActionFinish, so a caller must be ready
 * for the answer before its call returns.
 */
#include "board/EmptyObjectManager.h"

#include "engine/tasks/Invoke.h"

namespace kw {

void EmptyObjectManager::AddMapOption(const MapOptionRow& _data, FinishCallback _firstFinish,
                                      FinishCallback _secondFinish) {
    (void)_data;
    engine::Invoke(_firstFinish);
    engine::Invoke(_secondFinish);
}

void EmptyObjectManager::AddBasic(int32_t _id, Grid _grid, int32_t _param,
                                  FinishCallback _firstFinish, FinishCallback _secondFinish) {
    (void)_id;
    (void)_grid;
    (void)_param;
    engine::Invoke(_firstFinish);
    // Called although nothing was placed: EffectResolver's ReceiveCreate counts these completions
    // and would otherwise wait forever.
    engine::Invoke(_secondFinish);
}

void EmptyObjectManager::AddDrop(int32_t _id, Grid _grid, FinishCallback _firstFinish,
                                 FinishCallback _secondFinish) {
    (void)_id;
    (void)_grid;
    engine::Invoke(_firstFinish);
    engine::Invoke(_secondFinish);
}

void EmptyObjectManager::Action(const MoveParam& _moveParam) {
    (void)_moveParam;
    ActionFinish({});
}

void EmptyObjectManager::Receive(const ObjectActionData& _objectActionData) {
    (void)_objectActionData;
    ActionFinish({});
}

ObjectStatus EmptyObjectManager::GetObjectStatus(Grid _grid) {
    (void)_grid;
    return ObjectStatus::NOT_EXIST;
}

void EmptyObjectManager::ActionFinish(std::vector<ObjectActionData> _objectActionDatas) {
    // The kind goes along with the list, so one callback can serve several managers and still tell
    // whose report it is.
    engine::Invoke(m_actionFinishCallback, m_objectType, std::move(_objectActionDatas));
}

}  // namespace kw
