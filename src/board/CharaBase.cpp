/*
 * Ties a board character's record to the nodes that show it: it finds the parts, places them on a
 * cell, slides them between cells and handles the commands its animation sends. ReadParts and
 * BindParts come first, because SetupChara copies the node references they store and positions the
 * character through the copies. Afterwards Move starts MoveCoroutine on the character's node, and
 * the coroutine writes the new cell to the record before animating towards it. Parts are held as
 * weak references and looked up again at each use, so a missing or destroyed part is skipped.
 */
#include "board/CharaBase.h"

#include <algorithm>
#include <functional>
#include <typeinfo>

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>

#include <cstdlib>
#endif

#include "board/BoardContext.h"
#include "engine/base/Log.h"
#include "engine/scene/AnimatorController.h"
#include "engine/scene/Button.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TemplateError.h"
#include "engine/tasks/FrameLoop.h"
#include "engine/tasks/Invoke.h"
#include "engine/tasks/Tween.h"
#include "engine/text/TextLabel.h"
#include "spriteanim/SpriteAnimObject.h"

namespace kw {

namespace {

// The class name of a character without its namespace ("EnemyBase"), for its node's name.
std::string ClassName(const CharaBase& _chara) {
    // The character is polymorphic, so typeid gives the class of the actual object and not
    // CharaBase.
    const char* raw = typeid(_chara).name();
    std::string name = raw;
#if __has_include(<cxxabi.h>)
    int status = 0;
    char* demangled = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    if (status == 0 && demangled != nullptr) {
        name = demangled;
    }
    // The demangler allocates its result with malloc, so it is released here after being copied
    // into name; free accepts the null of a failed call.
    std::free(demangled);
#endif
    const auto colon = name.rfind("::");
    if (colon != std::string::npos) {
        // For "kw::EnemyBase" the last "::" is at index 2, so 4 characters are erased and
        // "EnemyBase" remains.
        name.erase(0, colon + 2);
    }
    return name;
}

// A path given in the template wins over the default one. When neither leads to a node the result
// may be null, which callers must accept.
engine::Node* NodeOrDefault(const engine::TemplateObject& _o, std::string_view _key,
                            std::string_view _defaultPath) {
    if (_o.Has(_key)) {
        return _o.NodeAt(_key);
    }
    return _o.GetNode().Find(_defaultPath);
}

}  // namespace

CharaBase::~CharaBase() = default;

void CharaBase::ReadParts(const engine::TemplateObject& _object) {
    engine::Node* ssObject = NodeOrDefault(_object, "ssObject", kSSObjectName);
    engine::Node* uiObject = NodeOrDefault(_object, "uiObject", kUIObjectName);
    engine::Node* lightMask = NodeOrDefault(_object, "lightMask", kLightMaskPath);
    engine::Node* buttonNode = NodeOrDefault(_object, "infoButton", kInfoButtonPath);
    // The error text and the flag are worked out now, because the deferred step below captures
    // values and not the template object.
    const std::string buttonError = _object.ErrorText("infoButton", "the node has no Button");
    const bool buttonNamed = _object.Has("infoButton");
    engine::WeakRef<CharaBase> target(this);
    // The button is a widget of its own: link once every widget exists.
    _object.Later([target, ssObject, uiObject, lightMask, buttonNode, buttonError, buttonNamed] {
        CharaBase* chara = target.Get();
        if (chara == nullptr) {
            return;
        }
        engine::Button* button =
            buttonNode != nullptr ? buttonNode->GetComponent<engine::Button>() : nullptr;
        // A missing button is an error only if the template named one; at the default path it just
        // leaves the character without a button.
        if (button == nullptr && buttonNamed) {
            throw engine::TemplateError(buttonError);
        }
        chara->BindParts(ssObject, uiObject, lightMask, button);
    });
}

void CharaBase::BindParts(engine::Node* _ssObject, engine::Node* _uiObject,
                          engine::Node* _lightMask, engine::Button* _infoButton) {
    m_ssObject = engine::WeakRef<engine::Node>(_ssObject);
    m_uiObject = engine::WeakRef<engine::Node>(_uiObject);
    m_lightMask = engine::WeakRef<engine::Node>(_lightMask);
    m_infoButton = engine::WeakRef<engine::Button>(_infoButton);
}

// Searched on every call and not cached, so callers must handle null when the drawn part is gone
// or holds no sprite object.
SpriteAnimObject* CharaBase::SS() const {
    engine::Node* node = m_ssObject.Get();
    return node != nullptr ? node->GetComponentInChildren<SpriteAnimObject>(true) : nullptr;
}

engine::AnimatorController* CharaBase::UIAnimator() const {
    engine::Node* node = m_uiObject.Get();
    return node != nullptr ? node->GetComponentInChildren<engine::AnimatorController>(true)
                           : nullptr;
}

engine::Button* CharaBase::InfoButton() const {
    return m_infoButton.Get();
}

engine::WeakRef<engine::TextLabel> CharaBase::DamageText() const {
    engine::Node* ui = UIObject();
    engine::Node* text = ui != nullptr ? ui->Find(kDamageTextPath) : nullptr;
    return engine::WeakRef<engine::TextLabel>(
        text != nullptr ? text->GetComponent<engine::TextLabel>() : nullptr);
}

bool CharaBase::CanStartSetup(const char* _owner, const FinishCallback& _firstFinish,
                              const FinishCallback& _secondFinish) {
    if (GetNode().GetScene() != nullptr) {
        return true;
    }
    engine::Log::Error(std::string(_owner) + "::Setup: \"" + GetNode().Name() +
                       "\" is not in a scene");
    engine::Invoke(_firstFinish);
    engine::Invoke(_secondFinish);
    return false;
}

// The context is set in SetupChara, so anything that loads a sprite, such as SetupSSObject, has to
// run after it.
const BoardContext& CharaBase::Context() const {
    if (m_context == nullptr) {
        MissingBoardContext(GetNode().Name());
    }
    return *m_context;
}

void CharaBase::SetupChara(const BoardContext& _context, std::shared_ptr<BasicData> _basic,
                           ActionFinishFunc _actionFinishFunc, GetManagerFunc _getManagerFunc,
                           InfoButtonPressEvent _onInfoButtonPressEvent,
                           CameraActionEvent _cameraActionEvent) {
    // Only the address is kept, so the context must outlive the character.
    m_context = &_context;
    // SetPosition writes through these copies, so they must be filled before it is called below. A
    // later BindParts does not change them.
    m_ssTransform = m_ssObject;
    m_uiTransform = m_uiObject;
    // The record has to be in place before GetPosition, which reads the cell from it.
    SetupObject(std::move(_basic));
    SetPosition(GetPosition());
    GetNode().SetName(ClassName(*this));
    m_actionFinishFunc = std::move(_actionFinishFunc);
    m_getManagerFunc = std::move(_getManagerFunc);
    m_onInfoButtonPressEvent = std::move(_onInfoButtonPressEvent);
    m_cameraActionEvent = std::move(_cameraActionEvent);
}

Vector3 CharaBase::GetPosition() {
    const Vector3 cell =
        Basic() != nullptr ? GameCommonFunc::GetPosition(Basic()->Grid()) : Vector3();
    const Vector3 offset = GetOffset();
    return Vector3(cell.x + offset.x, cell.y + offset.y, cell.z + offset.z);
}

void CharaBase::SetPosition(const Vector3& _pos) {
    if (engine::Node* ss = m_ssTransform.Get()) {
        ss->SetLocalPosition(_pos.x, _pos.y, _pos.z);
    }
    if (engine::Node* ui = m_uiTransform.Get()) {
        // The overlay follows in x and y only; the depth offset that sorts the sprites does not
        // reach it.
        ui->SetLocalPosition(_pos.x, _pos.y, 0.0f);
    }
    // The light mask stays at depth 0 whatever the character's depth.
    if (engine::Node* lightMask = m_lightMask.Get()) {
        // With a depth of 5 the drawn node sits at 5 and the mask below it at -5, which adds up to
        // 0.
        lightMask->SetLocalPosition(0.0f, 0.0f, -_pos.z);
    }
}

engine::TaskHandle CharaBase::Move(Grid _grid, float _speed,
                                   std::shared_ptr<const engine::Curve> _curve,
                                   FinishCallback _callback) {
    // The callback still runs so that its waiter goes on, but the record keeps its old cell. The
    // returned handle is empty.
    if (GetNode().GetScene() == nullptr) {
        engine::Log::Error("CharaBase::Move: \"" + GetNode().Name() + "\" is not in a scene");
        engine::Invoke(_callback);
        return {};
    }
    return GetNode().StartTask(
        MoveCoroutine(_grid, _speed, std::move(_curve), std::move(_callback)));
}

std::function<void(Grid, const CharaBase::MoveParam&, FinishCallback)> CharaBase::WeakMoveFunc() {
    engine::WeakRef<CharaBase> self(this);
    return [self](Grid _grid, const MoveParam& _moveParam, FinishCallback _callback) {
        if (CharaBase* chara = self.Get()) {
            chara->Move(_grid, _moveParam, std::move(_callback));
        } else {
            engine::Invoke(_callback);
        }
    };
}

engine::TaskHandle CharaBase::Move(Grid _grid, const MoveParam& _moveParam,
                                   FinishCallback _callback) {
    return Move(_grid, _moveParam.GetSpeedValue(), _moveParam.Curve(), std::move(_callback));
}

engine::Task<> CharaBase::MoveCoroutine(Grid _grid, float _speed,
                                        std::shared_ptr<const engine::Curve> _curve,
                                        FinishCallback _callback) {
    // The record changes when a move starts, so a second move to the same target calls back at
    // once, even while the first is still sliding.
    if (Basic() == nullptr || Basic()->Grid() == _grid) {
        engine::Invoke(_callback);
        co_return;
    }
    // Must precede GetPosition below, which derives the end point from the record's cell.
    Basic()->SetGrid(_grid);
    engine::Node* ss = m_ssTransform.Get();
    // Starts from where the sprite is now, not from the old cell, so a move begun during another
    // continues without a jump.
    const engine::Vector3 local = ss != nullptr ? ss->LocalPosition() : engine::Vector3();
    const Vector3 start(local.x, local.y, local.z);
    const Vector3 end = GetPosition();
    const engine::Scene* scene = GetNode().GetScene();
    // Checked here as well as in Move, because a caller may await this coroutine directly.
    if (scene == nullptr) {
        // Nothing advances a character outside a scene: it lands at once.
        SetPosition(end);
        engine::Invoke(_callback);
        co_return;
    }
    const auto step = [this, start, end](double _rate) {
        const auto eased = static_cast<float>(_rate);
        // From x 10 to x 30, a rate of 0.25 gives 10 + 20 * 0.25 = 15.
        SetPosition(Vector3(start.x + (end.x - start.x) * eased,
                            start.y + (end.y - start.y) * eased,
                            start.z + (end.z - start.z) * eased));
        return true;
    };
    // The coroutine's own _curve parameter keeps the curve alive while the tween uses the raw
    // pointer.
    co_await engine::Tween(&scene->Loop(), _speed, step, _curve.get());
    // With no duration, the landing is set explicitly and does not depend on the tween's steps.
    if (_speed <= 0.0f) {
        SetPosition(end);
    }
    engine::Invoke(_callback);
}

void CharaBase::SetupSSUserDataEvent(const std::string& _userData,
                                     const FinishCallback& _callback) {
    // Tested before parsing, so this plain marker is not logged as a malformed command list.
    if (_userData == SpriteAnimObject::kActionUserData) {
        return;
    }
    const SpriteAnimObject::JsonUserDataResult parsed =
        SpriteAnimObject::JsonUserData::Parse(_userData);
    if (!parsed.ok) {
        engine::Log::Warn(GetNode().Name() + ": user data \"" + _userData + "\": " + parsed.error);
        return;
    }
    // Each "break" calls the callback, so a list with two of them calls it twice. Other unknown
    // types are passed over, and a text that failed to parse calls nothing.
    for (const auto& command : parsed.data.m_commandList) {
        if (command.m_type == "break") {
            engine::Invoke(_callback);
        } else if (command.m_type == "camera") {
            engine::Invoke(m_cameraActionEvent, command.m_param);
        }
    }
}

bool CharaBase::SetupSSObject(const std::string& _ssName) {
    ResetLightMask();
    SpriteAnimObject* ss = SS();
    if (ss == nullptr) {
        engine::Log::Error(GetNode().Name() + ": no sprite object for \"" + _ssName + "\"");
        return false;
    }
    const bool loaded = ss->Setup(Context().Sprites(), _ssName);
    // Runs even when loading failed: without a light part the mask is then hidden and does not
    // linger from the previous animation.
    AttachLightMask();
    return loaded;
}

void CharaBase::ResetLightMask() {
    engine::Node* lightMask = m_lightMask.Get();
    engine::Node* ssObject = m_ssObject.Get();
    if (lightMask != nullptr && ssObject != nullptr && lightMask->Parent() != ssObject) {
        lightMask->SetParent(ssObject, engine::Node::ParentMode::KEEP_LOCAL);
    }
}

bool CharaBase::AttachLightMask() {
    engine::Node* lightMask = m_lightMask.Get();
    if (lightMask == nullptr) {
        return false;
    }
    SpriteAnimObject* ss = SS();
    engine::Node* light = ss != nullptr ? ss->GetPartsTransform(kLightPart) : nullptr;
    if (light == nullptr) {
        ResetLightMask();
        lightMask->SetActive(false);
        return false;
    }
    lightMask->SetActive(true);
    lightMask->SetLocalScale({96.0f, 96.0f});
    lightMask->SetParent(light, engine::Node::ParentMode::KEEP_LOCAL);
    // Set after the change of parent, which keeps local values: otherwise the offset left by
    // SetPosition would carry over to the light part.
    lightMask->SetLocalPosition(0.0f, 0.0f, -1.0f);
    return true;
}

}  // namespace kw
