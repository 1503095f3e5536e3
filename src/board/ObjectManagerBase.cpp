/*
 * Finds a cell for each new character of one kind, builds the character from the kind's template
 * and takes it down again. Create asks the managers of the same layer whether a cell is free,
 * writes the chosen cell into the record, copies the template, moves the drawn and overlay parts
 * under their content nodes and hands the record and stored callbacks to the character. It reads
 * what the setters and Initialize stored, so those calls belong before the first Create. Delete is
 * its counterpart.
 */
#include "board/ObjectManagerBase.h"

#include <algorithm>

#include "board/BoardContext.h"
#include "board/CharaBase.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"

namespace kw {

namespace {

// Random wanted cells of objects placed anywhere stay away from the board's edges.
constexpr int32_t kRandomGridMin = 8;
constexpr int32_t kRandomGridMax = 22;
// Only a record without a cell gets this many wanted cells; one with a cell gets a single search.
// When they are used up, Create returns null.
constexpr int32_t kRandomAttempts = 100;

// Moves a part under its kind's content node, taking that node's display layer.
void Reparent(engine::Node* _part, engine::Node* _parent) {
    // A character may lack a part, and a content node may be unset or gone; the part then stays
    // where the template put it.
    if (_part == nullptr || _parent == nullptr) {
        return;
    }
    _part->SetParent(_parent, engine::Node::ParentMode::KEEP_LOCAL);
    _part->SetLayerRecursive(_parent->Layer());
}

}  // namespace

ObjectManagerBase::~ObjectManagerBase() = default;

void ObjectManagerBase::SetObjectTemplate(engine::TemplateLibrary& _library, std::string _name) {
    m_objectTemplate.library = &_library;
    m_objectTemplate.name = std::move(_name);
}

void ObjectManagerBase::SetContentTransforms(engine::Node* _ssContentTransform,
                                             engine::Node* _uiContentTransform) {
    m_ssContentTransform = engine::WeakRef<engine::Node>(_ssContentTransform);
    m_uiContentTransform = engine::WeakRef<engine::Node>(_uiContentTransform);
}

void ObjectManagerBase::Initialize(ActionFinishCallback _actionFinishCallback,
                                   GetManagerFunc _getManagerFunc,
                                   InfoButtonPressEvent _onInfoButtonPressEvent,
                                   CameraActionEvent _cameraActionEvent) {
    m_actionFinishCallback = std::move(_actionFinishCallback);
    m_getManagerFunc = std::move(_getManagerFunc);
    m_onInfoButtonPressEvent = std::move(_onInfoButtonPressEvent);
    m_cameraActionEvent = std::move(_cameraActionEvent);
}

const BoardContext& ObjectManagerBase::Context() const {
    if (m_context == nullptr) {
        MissingBoardContext(GetNode().Name());
    }
    return *m_context;
}

void ObjectManagerBase::OnEnable() {
    if (!m_started) {
        // Set before Start runs, so an enable raised from inside Start cannot start the manager
        // twice.
        m_started = true;
        Start();
    }
}

engine::Node* ObjectManagerBase::Create(std::shared_ptr<ObjectBase::BasicData> _basic,
                                        std::span<const Attribute> _attributes,
                                        ActionFinishFunc _actionFinishFunc) {
    const BoardContext& context = Context();
    const GameCommonFunc* common = &context.Common();
    if (_basic == nullptr) {
        engine::Log::Error(GetNode().Name() + ": Create without a record");
        return nullptr;
    }
    // A floating object ignores the floor tiles.
    const bool isFloat =
        std::find(_attributes.begin(), _attributes.end(), Attribute::FLOAT) != _attributes.end();
    std::vector<ObjectManagerBase*> managers;
    auto addManager = [&](ObjectType _type) {
        // Without a lookup, or for a kind it returns null for, nobody is asked; if the list stays
        // empty, every enabled cell counts as free.
        if (m_getManagerFunc) {
            if (ObjectManagerBase* manager = m_getManagerFunc(_type)) {
                managers.push_back(manager);
            }
        }
    };
    if (isFloat) {
        std::for_each(GameCommonFunc::FloatObjectTypes().begin(),
                      GameCommonFunc::FloatObjectTypes().end(), addManager);
    } else {
        std::for_each(GameCommonFunc::GroundObjectTypes().begin(),
                      GameCommonFunc::GroundObjectTypes().end(), addManager);
    }

    engine::Random& random = context.Random();
    const bool isRandom = _basic->Grid() == Grid::None;
    const int32_t attempts = isRandom ? kRandomAttempts : 1;
    std::optional<Grid> chosen;
    for (int32_t attempt = 0; attempt < attempts && !chosen; ++attempt) {
        Grid wanted = _basic->Grid();
        if (isRandom) {
            // x is drawn before y.
            wanted.x = random.Range(kRandomGridMin, kRandomGridMax + 1);
            wanted.y = random.Range(kRandomGridMin, kRandomGridMax + 1);
        }
        int32_t index = 0;
        while (index < common->GetPriorityGridNum()) {
            const Grid candidate = common->GetPriorityGrid(wanted, index);
            // A disabled cell moves on by one without a draw, so in this walk only occupied cells
            // use up random numbers.
            if (!GameCommonFunc::IsEnableGrid(candidate)) {
                ++index;
                continue;
            }
            const bool isFree =
                std::all_of(managers.begin(), managers.end(), [&](ObjectManagerBase* _manager) {
                    return _manager->GetObjectStatus(candidate) == ObjectStatus::NOT_EXIST;
                });
            if (isFree) {
                chosen = candidate;
                break;
            }
            // Moves on one or two places: with index 0 occupied the next try is 1 or 2, so a free
            // cell in between can be passed over.
            index += random.Range(1, 3);
        }
    }
    if (!chosen) {
        return nullptr;
    }

    // The record is shared, so the caller sees the cell too; it stays written even when the
    // template copy below fails and null is returned.
    _basic->SetGrid(*chosen);
    engine::Node* node = nullptr;
    if (m_objectTemplate.library != nullptr) {
        node = m_objectTemplate.library->Instantiate(m_objectTemplate.name, GetNode());
    } else {
        engine::Log::Error(GetNode().Name() + ": no object template");
    }
    if (node == nullptr) {
        return nullptr;
    }
    CharaBase* chara = node->GetComponent<CharaBase>();
    if (chara == nullptr) {
        return node;
    }
    // Parts moved here are no longer below the character's node, which is why Delete has to
    // destroy them separately.
    Reparent(chara->SSObject(), m_ssContentTransform.Get());
    Reparent(chara->UIObject(), m_uiContentTransform.Get());
    chara->SetupChara(context, std::move(_basic), std::move(_actionFinishFunc), m_getManagerFunc,
                      m_onInfoButtonPressEvent, m_cameraActionEvent);
    return node;
}

void ObjectManagerBase::Delete(CharaBase& _chara) {
    if (engine::Node* ss = _chara.SSObject()) {
        ss->Destroy();
    }
    if (engine::Node* ui = _chara.UIObject()) {
        ui->Destroy();
    }
    _chara.GetNode().Destroy();
}

}  // namespace kw
