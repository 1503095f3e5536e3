#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/BoardCallbacks.h"
#include "board/GameCommonFunc.h"
#include "board/ObjectActionData.h"
#include "board/ObjectBase.h"
#include "board/Vector3.h"
#include "data/BoardTypes.h"
#include "data/Grid.h"
#include "engine/base/Curve.h"
#include "engine/scene/Node.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/scene/TemplateObject.h"
#include "engine/tasks/Task.h"
#include "engine/tasks/TaskHandle.h"
#include "engine/tasks/WeakRef.h"

namespace engine {
class AnimatorController;
class Button;
class TextLabel;
}  // namespace engine

namespace kw {

class BoardContext;
class SpriteAnimObject;

// Everything that stands on the board and takes part in turns: the player, minors, enemies,
// gimmicks and items. A component of the character's node; its drawn part (the sprite
// animation) and its overlay part (damage text, information button) are nodes of their own
// that its manager hangs under the kind's content nodes.
//
// Every Action and every Receive ends with exactly one call of m_actionFinishFunc: the turn
// engine waits for it and has no time-out.
class CharaBase : public ObjectBase {
public:
    using DirType = kw::DirType;
    using Attribute = kw::Attribute;
    using ObjectStatus = kw::ObjectStatus;
    using MoveParam = GameCommonFunc::MoveParam;

    // Node names of the character template, looked for when the widget does not name them.
    static constexpr const char* kSSObjectName = "SS";
    static constexpr const char* kUIObjectName = "UI";
    static constexpr const char* kLightMaskPath = "SS/LightMask";
    static constexpr const char* kInfoButtonPath = "UI/InfoButton";
    // The overlay's damage text, from the overlay part.
    static constexpr const char* kDamageTextPath = "TextParent/DamageText";
    // The part of a sprite animation that the light mask hangs on.
    static constexpr const char* kLightPart = "Light";

    ~CharaBase() override;

    // Registers widget _type making a T (a kind's character class) on the template's node,
    // with its parts read from the fields "ssObject", "uiObject", "lightMask", "infoButton"
    // (node paths; by default "SS", "UI", "SS/LightMask" and "UI/InfoButton" when present).
    // The sprite object is the SpriteAnimObject of the drawn part, the overlay animator the
    // AnimatorController of the overlay part. _more reads the kind's own fields.
    template <class T>
    static void RegisterWidget(
        engine::TemplateLibrary& _library, std::string _type,
        std::function<void(T& _chara, const engine::TemplateObject& _object)> _more = {}) {
        _library.RegisterComponent(
            std::move(_type),
            [more = std::move(_more)](engine::Node& _node, const engine::TemplateObject& _object) {
                T& chara = _node.template AddComponent<T>();
                static_cast<CharaBase&>(chara).ReadParts(_object);
                if (more) {
                    more(chara, _object);
                }
            });
    }

    // The parts; any may be null. The sprite object defaults to the drawn part's
    // SpriteAnimObject, the animator to the overlay part's AnimatorController.
    void BindParts(engine::Node* _ssObject, engine::Node* _uiObject, engine::Node* _lightMask,
                   engine::Button* _infoButton);

    // The context of the board the character stands on (handed in by SetupChara); a character
    // that was never set up stops the program naming itself.
    const BoardContext& Context() const;

    engine::Node* SSObject() const { return m_ssObject.Get(); }
    engine::Node* UIObject() const { return m_uiObject.Get(); }
    SpriteAnimObject* SS() const;
    DirType Dir() const { return m_dir; }
    void SetDir(DirType _dir) { m_dir = _dir; }
    bool IsDelete() const { return m_isDelete; }
    engine::Node* LightMask() const { return m_lightMask.Get(); }
    engine::AnimatorController* UIAnimator() const;
    engine::Button* InfoButton() const;
    // The overlay's damage text label (kDamageTextPath), or none.
    engine::WeakRef<engine::TextLabel> DamageText() const;

    // Prepares a new character: call _firstFinish once it is in place and may be shown and
    // _secondFinish once its entrance is over, each exactly once, first before second.
    virtual void Setup(FinishCallback _firstFinish, FinishCallback _secondFinish) = 0;
    // How the character occupies _grid (CLOSE, OPEN or NOT_EXIST).
    virtual ObjectStatus GetObjectStatus(Grid _grid) = 0;
    // The character's action of the current phase; reports once through m_actionFinishFunc.
    virtual void Action(const MoveParam& _moveParam) = 0;
    // Reaction to one request (if it concerns the character); reports once.
    virtual void Receive(const ObjectActionData& _objectActionData) = 0;

    // Links the character to its board's context, its record and its manager, places it on its
    // cell at once and names its node after its class.
    void SetupChara(const BoardContext& _context, std::shared_ptr<BasicData> _basic,
                    ActionFinishFunc _actionFinishFunc, GetManagerFunc _getManagerFunc,
                    InfoButtonPressEvent _onInfoButtonPressEvent,
                    CameraActionEvent _cameraActionEvent);

    // Moves to _grid over _speed seconds along _curve (linear when null), then calls
    // _callback. The cell is taken at once, so later occupancy questions see it while the
    // move still plays; a move to the own cell calls back at once, a move of 0 seconds lands
    // in the frame it starts. The move is a task of the character's node.
    engine::TaskHandle Move(Grid _grid, float _speed, std::shared_ptr<const engine::Curve> _curve,
                            FinishCallback _callback);
    // The same move as a step of the caller's own sequence (co_await it).
    engine::Task<> MoveCoroutine(Grid _grid, float _speed,
                                 std::shared_ptr<const engine::Curve> _curve,
                                 FinishCallback _callback);

protected:
    CharaBase() = default;

    // Scene-space offset added to the cell's position (depth sorting).
    virtual Vector3 GetOffset() = 0;

    // Whether the set-up sequence can run: without a scene nothing would run it, so _owner
    // logs why and both callbacks are called at once (whoever waits for the character goes on).
    bool CanStartSetup(const char* _owner, const FinishCallback& _firstFinish,
                       const FinishCallback& _secondFinish);
    // A move with the speed and curve of _moveParam.
    engine::TaskHandle Move(Grid _grid, const MoveParam& _moveParam, FinishCallback _callback);
    // That move for a behaviour to call: it moves the character while it lives and only calls
    // back once the character has gone.
    std::function<void(Grid, const MoveParam&, FinishCallback)> WeakMoveFunc();
    // One user-data text of the character's animation: "Action" is ignored; a command list
    // runs in order, "break" calling _callback and "camera" handing its parameters to
    // m_cameraActionEvent.
    void SetupSSUserDataEvent(const std::string& _userData, const FinishCallback& _callback);
    // Sets up the sprite animation _ssName with the light mask: the mask first goes back under
    // the drawn part (an old animation instance may be on its way out), then hangs on the new
    // animation's "Light" part when there is one (AttachLightMask). False when the animation
    // does not exist.
    bool SetupSSObject(const std::string& _ssName);
    // Hangs the light mask on the animation's "Light" part (shown, 96 units wide, just in
    // front of it) when the animation has one; otherwise puts it back under the drawn part,
    // hidden. False without a "Light" part or a light mask.
    bool AttachLightMask();
    // Puts the light mask back under the drawn part (before the animation is replaced).
    void ResetLightMask();

    DirType m_dir = DirType::DOWN;
    // Set by the character when it leaves the board; its manager removes it after the pass.
    bool m_isDelete = false;
    // Written by SetupChara only.
    ActionFinishFunc m_actionFinishFunc;
    GetManagerFunc m_getManagerFunc;
    InfoButtonPressEvent m_onInfoButtonPressEvent;
    CameraActionEvent m_cameraActionEvent;

private:
    // Reads the part fields of the character widget.
    void ReadParts(const engine::TemplateObject& _object);
    Vector3 GetPosition();
    void SetPosition(const Vector3& _pos);

    const BoardContext* m_context = nullptr;
    engine::WeakRef<engine::Node> m_ssObject;
    engine::WeakRef<engine::Node> m_uiObject;
    engine::WeakRef<engine::Node> m_lightMask;
    engine::WeakRef<engine::Button> m_infoButton;
    // The nodes of the drawn and overlay parts as SetupChara found them.
    engine::WeakRef<engine::Node> m_ssTransform;
    engine::WeakRef<engine::Node> m_uiTransform;
};

}  // namespace kw
