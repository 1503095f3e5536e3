#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board/AddActionRequestSource.h"
#include "board/CharaManager.h"
#include "engine/base/Log.h"
#include "engine/tasks/Invoke.h"

namespace kw {

// A manager whose characters may owe a follow-up strike (enemies and gimmicks). Besides the
// normal pass, in which every character acts, it runs follow-up passes while one has an attack
// pending: in each, only the first such character acts and the others count as reported. The
// flag is raised at the end of a pass when any character left on the board has an attack
// pending, and cleared by a follow-up pass in which nobody acted. It also places the kind's
// characters from its map-option rows. T needs GetIsContractAttack(), IsDelete() and Setup().
template <class T>
class FollowUpCharaManager : public CharaManager<T>, public AddActionRequestSource {
public:
    using MapOptionRow = ObjectManagerBase::MapOptionRow;
    using MoveParam = ObjectManagerBase::MoveParam;
    using FormatType = MapOptionRow::FormatType;

    bool IsAddActionRequest() const override { return m_isAddActionRequest; }

    void Setup() override {
        CharaManager<T>::Setup();
        m_isAddActionRequest = false;
        m_isPassOpen = false;
    }

    // A BASIC row places character values[0] at (values[1], values[2]); a RANDOM row rolls drop
    // row values[0] there.
    void AddMapOption(const MapOptionRow& _data, FinishCallback _firstFinish,
                      FinishCallback _secondFinish) override {
        const std::vector<int32_t>& values = _data.Values();
        const bool isOwnRow = _data.Type() == m_kind.basicRow || _data.Type() == m_kind.randomRow;
        if (!isOwnRow || values.size() < 3) {
            engine::Log::Error(std::string(m_kind.managerName) + ": map option \"" + _data.Name() +
                               (isOwnRow ? "\" needs an id, x and y"
                                         : "\" is no " + std::string(m_kind.rowName) + " row"));
            engine::Invoke(_firstFinish);
            engine::Invoke(_secondFinish);
            return;
        }
        const Grid grid(values[1], values[2]);
        if (_data.Type() == m_kind.randomRow) {
            this->AddDrop(values[0], grid, std::move(_firstFinish), std::move(_secondFinish));
        } else {
            AddBasic(values[0], grid, 0, std::move(_firstFinish), std::move(_secondFinish));
        }
    }

    // Placed with the attributes of the character's row (a floating one may stand on a wall).
    void AddBasic(int32_t _id, Grid _grid, int32_t /*_param*/, FinishCallback _firstFinish,
                  FinishCallback _secondFinish) override {
        const std::optional<std::vector<Attribute>> attributes = RowAttributes(_id);
        T* chara = attributes ? this->CreateChara(_id, _grid, *attributes) : nullptr;
        if (chara == nullptr) {
            engine::Invoke(_firstFinish);
            engine::Invoke(_secondFinish);
            return;
        }
        chara->Setup(std::move(_firstFinish), std::move(_secondFinish));
    }

    void Action(const MoveParam& _moveParam) override {
        auto& list = this->m_charaList;
        if (!m_isAddActionRequest) {
            m_isPassOpen = !list.empty();
            CharaManager<T>::Action(_moveParam);
            return;
        }
        // A follow-up pass: the first character with a pending attack strikes, the others count
        // as reported. They are counted before it acts, so its report (even one within the
        // call) is the pass's last.
        this->BeginPass();
        const auto striker = std::find_if(list.begin(), list.end(), [](T* _chara) {
            return _chara->GetIsContractAttack() && !_chara->IsDelete();
        });
        if (striker == list.end()) {
            m_isAddActionRequest = false;
            m_isPassOpen = false;
            this->Report();
            return;
        }
        this->m_actionFinishNum = static_cast<int32_t>(list.size()) - 1;
        m_isPassOpen = true;
        (*striker)->Action(_moveParam);
    }

    void Receive(const ObjectActionData& _objectActionData) override {
        m_isPassOpen = !this->m_charaList.empty();
        CharaManager<T>::Receive(_objectActionData);
    }

    // Takes the character at list position _index off the board; nothing when there is no such
    // position.
    void Delete(int32_t _index) {
        auto& list = this->m_charaList;
        if (_index < 0 || _index >= static_cast<int32_t>(list.size())) {
            return;
        }
        T* chara = list[static_cast<size_t>(_index)];
        list.erase(list.begin() + _index);
        ObjectManagerBase::Delete(*chara);
    }

protected:
    // How the kind names itself and its option rows.
    struct Kind {
        const char* managerName;  // for log lines: "EnemyManager"
        const char* rowName;      // "enemy"
        FormatType basicRow;
        FormatType randomRow;
    };

    FollowUpCharaManager(ObjectType _type, Kind _kind) : CharaManager<T>(_type), m_kind(_kind) {}

    // The attributes of the kind's table row _id; nothing (after the miss is logged) without one.
    virtual std::optional<std::vector<Attribute>> RowAttributes(int32_t _id) const = 0;

    void ActionFinish(std::vector<ObjectActionData> _objectActionDatas) override {
        const auto& list = this->m_charaList;
        const bool isLast =
            m_isPassOpen && this->m_actionFinishNum + 1 >= static_cast<int32_t>(list.size());
        if (isLast) {
            m_isPassOpen = false;
            // Those marked leave the board at this report; only the ones that stay may strike.
            if (!m_isAddActionRequest) {
                m_isAddActionRequest = std::any_of(list.begin(), list.end(), [](T* _chara) {
                    return !_chara->IsDelete() && _chara->GetIsContractAttack();
                });
            }
        }
        CharaManager<T>::ActionFinish(std::move(_objectActionDatas));
    }

private:
    Kind m_kind;
    bool m_isAddActionRequest = false;
    // Whether a pass awaits reports from the characters.
    bool m_isPassOpen = false;
};

}  // namespace kw
