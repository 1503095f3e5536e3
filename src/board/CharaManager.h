#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "board/CharaBase.h"
#include "board/ObjectManagerBase.h"
#include "engine/base/Log.h"
#include "engine/tasks/Invoke.h"

namespace kw {

// What the five character managers share: the list of characters of the kind, the report
// counting of a pass (every character reports once; at the last report the characters marked
// m_isDelete are removed and the kind reports once to the engine, with the requests in the
// order the characters reported them), and the usual pass, set-up and occupancy rules. A kind
// overrides what it does differently and keeps the rest.
template <class T>
class CharaManager : public ObjectManagerBase {
public:
    const std::vector<T*>& CharaList() const { return m_charaList; }
    CharaBase* CharaAt(int32_t _index) const override {
        if (_index < 0 || _index >= static_cast<int32_t>(m_charaList.size())) {
            return nullptr;
        }
        return m_charaList[static_cast<size_t>(_index)];
    }

    // Removes and destroys every character of the kind and forgets the pass.
    void Setup() override {
        for (T* chara : std::exchange(m_charaList, {})) {
            Delete(*chara);
        }
        m_actionFinishNum = 0;
        m_objectActionDatas.clear();
        m_isPassRunning = false;
    }

    // Every character acts in list order; one report to the engine when all have reported
    // (at once, with no requests, when there are none).
    void Action(const MoveParam& _moveParam) override {
        BeginPass();
        if (m_charaList.empty()) {
            Report();
            return;
        }
        // A report may end the pass and change the list while it is walked: walk a copy.
        const std::vector<T*> charas = m_charaList;
        for (T* chara : charas) {
            chara->Action(_moveParam);
        }
    }

    // Every character is offered the request in list order; one report as for Action.
    void Receive(const ObjectActionData& _objectActionData) override {
        BeginPass();
        if (m_charaList.empty()) {
            Report();
            return;
        }
        const std::vector<T*> charas = m_charaList;
        for (T* chara : charas) {
            chara->Receive(_objectActionData);
        }
    }

    ObjectStatus GetObjectStatus(Grid _grid) override {
        ObjectStatus status = ObjectStatus::NOT_EXIST;
        for (T* chara : m_charaList) {
            status = std::max(status, chara->GetObjectStatus(_grid));
        }
        return status;
    }

protected:
    explicit CharaManager(ObjectType _objectType) : m_objectType(_objectType) {}

    ObjectType Kind() const { return m_objectType; }

    // A character's report: its requests join the collection; the last report of the pass
    // removes the marked characters and reports to the engine.
    void ActionFinish(std::vector<ObjectActionData> _objectActionDatas) override {
        if (!m_isPassRunning) {
            // A report after the pass ended breaks the one-report rule. The engine does not count
            // a report it does not await but still queues its requests, so hand them on.
            engine::Log::Warn(GetNode().Name() + ": a report outside a pass");
            if (!_objectActionDatas.empty()) {
                engine::Invoke(m_actionFinishCallback, m_objectType, std::move(_objectActionDatas));
            }
            return;
        }
        m_objectActionDatas.insert(m_objectActionDatas.end(),
                                   std::make_move_iterator(_objectActionDatas.begin()),
                                   std::make_move_iterator(_objectActionDatas.end()));
        ++m_actionFinishNum;
        if (m_actionFinishNum >= static_cast<int32_t>(m_charaList.size())) {
            RemoveDeleted();
            Report();
        }
    }

    // The manager's own report function, for the characters it creates.
    ActionFinishFunc ActionFinishFunction() {
        engine::WeakRef<ObjectManagerBase> self(this);
        return [self](std::vector<ObjectActionData> _objectActionDatas) {
            if (auto* manager = static_cast<CharaManager*>(self.Get())) {
                manager->ActionFinish(std::move(_objectActionDatas));
            }
        };
    }

    // Places a new character (Create with the manager's report function) and appends it to
    // the list; null when no cell was free or the template does not make a T (the copy is
    // then destroyed again).
    T* CreateChara(int32_t _id, Grid _grid, std::span<const Attribute> _attributes) {
        auto basic = std::make_shared<ObjectBase::BasicData>(_id, _grid);
        engine::Node* node = Create(basic, _attributes, ActionFinishFunction());
        if (node == nullptr) {
            return nullptr;
        }
        T* chara = node->GetComponent<T>();
        if (chara == nullptr) {
            engine::Log::Error(GetNode().Name() + ": the object template makes no character of " +
                               "the kind");
            node->Destroy();
            return nullptr;
        }
        m_charaList.push_back(chara);
        return chara;
    }

    // AddBasic for every id of a drop roll at _grid (parameter 0): _firstFinish once every
    // created character has reported its first step, _secondFinish once all have reported
    // their second; both at once when nothing was drawn (or the row is missing).
    void AddBasicAll(const std::optional<std::vector<int32_t>>& _ids, Grid _grid,
                     FinishCallback _firstFinish, FinishCallback _secondFinish) {
        if (!_ids || _ids->empty()) {
            engine::Invoke(_firstFinish);
            engine::Invoke(_secondFinish);
            return;
        }
        struct Waiting {
            int32_t first = 0;
            int32_t second = 0;
            FinishCallback firstFinish;
            FinishCallback secondFinish;
        };
        auto waiting = std::make_shared<Waiting>();
        waiting->first = static_cast<int32_t>(_ids->size());
        waiting->second = waiting->first;
        waiting->firstFinish = std::move(_firstFinish);
        waiting->secondFinish = std::move(_secondFinish);
        for (const int32_t id : *_ids) {
            AddBasic(
                id, _grid, 0,
                [waiting] {
                    if (--waiting->first == 0) {
                        engine::Invoke(waiting->firstFinish);
                    }
                },
                [waiting] {
                    if (--waiting->second == 0) {
                        engine::Invoke(waiting->secondFinish);
                    }
                });
        }
    }

    // Starts a pass: nothing counted or collected yet.
    void BeginPass() {
        m_actionFinishNum = 0;
        m_objectActionDatas.clear();
        m_isPassRunning = true;
    }

    // Takes the characters marked m_isDelete out of the list and destroys them.
    void RemoveDeleted() {
        auto removed = std::stable_partition(m_charaList.begin(), m_charaList.end(),
                                             [](T* _chara) { return !_chara->IsDelete(); });
        const std::vector<T*> leaving(removed, m_charaList.end());
        m_charaList.erase(removed, m_charaList.end());
        for (T* chara : leaving) {
            Delete(*chara);
        }
    }

    // Reports the pass's requests to the engine, once.
    void Report() {
        std::vector<ObjectActionData> datas = std::exchange(m_objectActionDatas, {});
        m_actionFinishNum = 0;
        m_isPassRunning = false;
        engine::Invoke(m_actionFinishCallback, m_objectType, std::move(datas));
    }

    std::vector<T*> m_charaList;
    int32_t m_actionFinishNum = 0;
    std::vector<ObjectActionData> m_objectActionDatas;

private:
    ObjectType m_objectType;
    bool m_isPassRunning = false;
};

}  // namespace kw
