#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "board/BoardCallbacks.h"
#include "board/GameCommonFunc.h"
#include "board/ObjectActionData.h"
#include "board/ObjectBase.h"
#include "data/BoardTypes.h"
#include "data/Grid.h"
#include "data/MapOptionData.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/scene/TemplateObject.h"
#include "engine/tasks/WeakRef.h"

namespace kw {

class BoardContext;
class CharaBase;

// The manager of one kind of board object (map, player, minors, enemies, gimmicks, items): a
// component of the manager's node. The turn engine talks only to the six managers; each
// answers every Action and every Receive with exactly one report through
// m_actionFinishCallback.
class ObjectManagerBase : public engine::Component {
public:
    using MoveParam = GameCommonFunc::MoveParam;
    using MapOptionRow = MapOptionData::Table::Data;

    // What every new character of the kind is copied from: a template of a library.
    struct ObjectTemplate {
        engine::TemplateLibrary* library = nullptr;
        std::string name;
    };

    ~ObjectManagerBase() override;

    // Registers widget _type making a T (a kind's manager) on the template's node, with the
    // fields "objectTemplate" (template name in _library), "ssContent" and "uiContent" (node
    // paths of the parents of the drawn and overlay parts). _more reads the kind's own fields.
    template <class T>
    static void RegisterWidget(
        engine::TemplateLibrary& _library, std::string _type,
        std::function<void(T& _manager, const engine::TemplateObject& _object)> _more = {}) {
        engine::TemplateLibrary* library = &_library;
        _library.RegisterComponent(std::move(_type), [library, more = std::move(_more)](
                                                         engine::Node& _node,
                                                         const engine::TemplateObject& _object) {
            T& manager = _node.template AddComponent<T>();
            if (_object.Has("objectTemplate")) {
                manager.SetObjectTemplate(*library, _object.String("objectTemplate"));
            }
            manager.SetContentTransforms(_object.NodeAt("ssContent"), _object.NodeAt("uiContent"));
            if (more) {
                more(manager, _object);
            }
        });
    }

    // Where new characters come from and where their parts go.
    void SetObjectTemplate(engine::TemplateLibrary& _library, std::string _name);
    const ObjectTemplate& GetObjectTemplate() const { return m_objectTemplate; }
    void SetContentTransforms(engine::Node* _ssContentTransform, engine::Node* _uiContentTransform);
    engine::Node* SSContentTransform() const { return m_ssContentTransform.Get(); }
    engine::Node* UIContentTransform() const { return m_uiContentTransform.Get(); }

    // The context of the board the manager serves, handed in by the turn engine before
    // Initialize (or by whoever sets the manager up on its own); every character it makes gets
    // it too. A manager used without one stops the program naming itself.
    void SetContext(const BoardContext& _context) { m_context = &_context; }
    const BoardContext& Context() const;
    bool HasContext() const { return m_context != nullptr; }

    // Once, when the game screen is made ready: keeps the engine's report function, its
    // manager lookup and the two events handed on to every character.
    virtual void Initialize(ActionFinishCallback _actionFinishCallback,
                            GetManagerFunc _getManagerFunc,
                            InfoButtonPressEvent _onInfoButtonPressEvent,
                            CameraActionEvent _cameraActionEvent);
    // At the start of every map: every character of the kind goes.
    virtual void Setup() = 0;
    // Builds the kind's objects of one map-option row; ends with one call of each callback.
    virtual void AddMapOption(const MapOptionRow& _data, FinishCallback _firstFinish,
                              FinishCallback _secondFinish) = 0;
    // One character with table id _id at _grid or the nearest free cell; without a cell both
    // callbacks run at once.
    virtual void AddBasic(int32_t _id, Grid _grid, int32_t _param, FinishCallback _firstFinish,
                          FinishCallback _secondFinish) = 0;
    // The characters of a drop roll over the kind's drop table row _id, all asked for at _grid.
    virtual void AddDrop(int32_t _id, Grid _grid, FinishCallback _firstFinish,
                         FinishCallback _secondFinish) = 0;
    // Every character of the kind acts; one report when all have.
    virtual void Action(const MoveParam& _moveParam) = 0;

protected:
    // A character's report (its m_actionFinishFunc).
    virtual void ActionFinish(std::vector<ObjectActionData> _objectActionDatas) = 0;

public:
    // Every character of the kind is offered the request; one report when all have answered.
    virtual void Receive(const ObjectActionData& _objectActionData) = 0;
    // The largest status any character of the kind reports for _grid.
    virtual ObjectStatus GetObjectStatus(Grid _grid) = 0;
    // The character at _index of the kind's list (kinds of one character ignore the index); null
    // beyond the list and for kinds without characters. Scripts pick their actors this way.
    virtual CharaBase* CharaAt(int32_t _index) const {
        static_cast<void>(_index);
        return nullptr;
    }

protected:
    ObjectManagerBase() = default;

    // Runs once, when the manager first becomes active.
    virtual void Start() {}
    // Derived managers that take OnEnable call this one first.
    void OnEnable() override;

    // Finds a cell for a new character, copies the kind's template there and links it: the
    // new node, or null when no cell was free (or the template could not be copied). A
    // template without a CharaBase comes back as it is, unlinked.
    engine::Node* Create(std::shared_ptr<ObjectBase::BasicData> _basic,
                         std::span<const Attribute> _attributes,
                         ActionFinishFunc _actionFinishFunc);
    // Destroys the character's drawn part, its overlay part and its node (at the frame's end).
    void Delete(CharaBase& _chara);

    ObjectTemplate m_objectTemplate;
    engine::WeakRef<engine::Node> m_ssContentTransform;
    engine::WeakRef<engine::Node> m_uiContentTransform;
    ActionFinishCallback m_actionFinishCallback;
    GetManagerFunc m_getManagerFunc;
    InfoButtonPressEvent m_onInfoButtonPressEvent;
    CameraActionEvent m_cameraActionEvent;

private:
    const BoardContext* m_context = nullptr;
    bool m_started = false;
};

}  // namespace kw
