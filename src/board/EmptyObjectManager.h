#pragma once

#include "board/ObjectManagerBase.h"

namespace kw {

// The manager of a kind that has no objects on the board yet (enemies, gimmicks and minors until
// their own managers exist): it places nothing, answers every Action and Receive with an immediate
// empty report, and occupies no cell. The turn engine holds it at the kind's index like any other
// manager.
class EmptyObjectManager final : public ObjectManagerBase {
public:
    explicit EmptyObjectManager(ObjectType _objectType) : m_objectType(_objectType) {}

    ObjectType Kind() const { return m_objectType; }

    void Setup() override {}
    void AddMapOption(const MapOptionRow& _data, FinishCallback _firstFinish,
                      FinishCallback _secondFinish) override;
    void AddBasic(int32_t _id, Grid _grid, int32_t _param, FinishCallback _firstFinish,
                  FinishCallback _secondFinish) override;
    void AddDrop(int32_t _id, Grid _grid, FinishCallback _firstFinish,
                 FinishCallback _secondFinish) override;
    void Action(const MoveParam& _moveParam) override;
    void Receive(const ObjectActionData& _objectActionData) override;
    ObjectStatus GetObjectStatus(Grid _grid) override;

protected:
    void ActionFinish(std::vector<ObjectActionData> _objectActionDatas) override;

private:
    ObjectType m_objectType;
};

}  // namespace kw
