#pragma once

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "board/CharaBase.h"
#include "board/CharaManager.h"
#include "board/GameCommonFunc.h"
#include "board/ObjectManagerBase.h"
#include "engine/tasks/Invoke.h"
#include "engine/tasks/Task.h"

namespace kwtest {

// A character for the board's tests: solid on its own cell, steps one cell in the move's
// direction, and answers a request with one DAMAGE request carrying its id, after a chosen
// number of frames. It may mark itself for removal while it reacts.
class TestChara final : public kw::CharaBase {
public:
    int m_receiveDelayFrames = 0;
    bool m_deleteOnReceive = false;
    int m_receiveCount = 0;

    void Setup(kw::FinishCallback _firstFinish, kw::FinishCallback _secondFinish) override {
        engine::Invoke(_firstFinish);
        engine::Invoke(_secondFinish);
    }
    ObjectStatus GetObjectStatus(kw::Grid _grid) override {
        return _grid == Basic()->Grid() ? ObjectStatus::CLOSE : ObjectStatus::NOT_EXIST;
    }
    void Action(const MoveParam& _moveParam) override {
        const kw::Grid next = kw::GameCommonFunc::GetGrid(
            Basic()->Grid(), _moveParam.Dir(),
            _moveParam.MoveSpeedType() == MoveParam::SpeedType::STOP ? 0 : 1);
        Move(next, _moveParam, [this] { m_actionFinishFunc({}); });
    }
    void Receive(const kw::ObjectActionData&) override {
        ++m_receiveCount;
        if (m_deleteOnReceive) {
            m_isDelete = true;
        }
        GetNode().StartTask(ReceiveCoroutine(m_receiveDelayFrames));
    }

    // Reports as if an action had ended (for tests of stray reports).
    void ReportNow(std::vector<kw::ObjectActionData> _datas) {
        m_actionFinishFunc(std::move(_datas));
    }

    using CharaBase::Move;
    using CharaBase::SetupSSObject;
    using CharaBase::SetupSSUserDataEvent;

protected:
    kw::Vector3 GetOffset() override {
        return kw::Vector3(0.0f, 0.0f, -5.0f * static_cast<float>(Basic()->Grid().y));
    }

private:
    engine::Task<> ReceiveCoroutine(int _frames) {
        for (int i = 0; i < _frames; ++i) {
            co_await engine::NextFrame{};
        }
        m_actionFinishFunc({kw::ObjectActionData::Create(kw::ActionEffectData::ValueType::DAMAGE,
                                                         Basic()->Id(), -1)});
    }
};

// A character manager of kind ENEMY over TestChara, placing with m_attributes.
class TestCharaManager final : public kw::CharaManager<TestChara> {
public:
    TestCharaManager() : CharaManager(kw::ObjectType::ENEMY) {}

    std::vector<kw::Attribute> m_attributes{kw::Attribute::GROUND};

    void AddMapOption(const MapOptionRow& _data, kw::FinishCallback _firstFinish,
                      kw::FinishCallback _secondFinish) override {
        AddBasic(_data.Values().empty() ? 0 : _data.Values()[0], kw::Grid::None, 0,
                 std::move(_firstFinish), std::move(_secondFinish));
    }
    void AddBasic(int32_t _id, kw::Grid _grid, int32_t, kw::FinishCallback _firstFinish,
                  kw::FinishCallback _secondFinish) override {
        TestChara* chara = CreateChara(_id, _grid, m_attributes);
        if (chara == nullptr) {
            engine::Invoke(_firstFinish);
            engine::Invoke(_secondFinish);
            return;
        }
        chara->Setup(std::move(_firstFinish), std::move(_secondFinish));
    }
    // The test hands the drawn ids in as the row id's digits (12 draws 1 and 2).
    void AddDrop(int32_t _id, kw::Grid _grid, kw::FinishCallback _firstFinish,
                 kw::FinishCallback _secondFinish) override {
        std::vector<int32_t> ids;
        for (int32_t rest = _id; rest > 0; rest /= 10) {
            ids.insert(ids.begin(), rest % 10);
        }
        AddBasicAll(ids, _grid, std::move(_firstFinish), std::move(_secondFinish));
    }
};

// The map's stand-in: CLOSE on the chosen cells, nothing else; reports at once.
class WallManager final : public kw::ObjectManagerBase {
public:
    std::set<std::pair<int, int>> m_walls;

    void Setup() override {}
    void AddMapOption(const MapOptionRow&, kw::FinishCallback _firstFinish,
                      kw::FinishCallback _secondFinish) override {
        engine::Invoke(_firstFinish);
        engine::Invoke(_secondFinish);
    }
    void AddBasic(int32_t, kw::Grid, int32_t, kw::FinishCallback _firstFinish,
                  kw::FinishCallback _secondFinish) override {
        engine::Invoke(_firstFinish);
        engine::Invoke(_secondFinish);
    }
    void AddDrop(int32_t, kw::Grid, kw::FinishCallback _firstFinish,
                 kw::FinishCallback _secondFinish) override {
        engine::Invoke(_firstFinish);
        engine::Invoke(_secondFinish);
    }
    void Action(const MoveParam&) override {
        engine::Invoke(m_actionFinishCallback, kw::ObjectType::MAP,
                       std::vector<kw::ObjectActionData>{});
    }
    void Receive(const kw::ObjectActionData&) override {
        engine::Invoke(m_actionFinishCallback, kw::ObjectType::MAP,
                       std::vector<kw::ObjectActionData>{});
    }
    kw::ObjectStatus GetObjectStatus(kw::Grid _grid) override {
        return m_walls.count({_grid.x, _grid.y}) > 0 ? kw::ObjectStatus::CLOSE
                                                     : kw::ObjectStatus::NOT_EXIST;
    }

protected:
    void ActionFinish(std::vector<kw::ObjectActionData>) override {}
};

}  // namespace kwtest
