/*
 * Plays one pooled effect and reports to its caller when it is over. The template library creates
 * the widget and links its nodes through Bind once the whole template exists; each Setup then
 * starts one animation. While it runs, its user data arrives as command lists that can release the
 * caller early, fade the light or move the camera, and PlayEnd tidies up at the end. Both ways out
 * share m_pendingCallback: whichever comes first empties it, so the other finds nothing to run.
 * Nodes are held weakly and may be gone at any step.
 */
#include "board/GameEffect.h"

#include <cstdlib>
#include <utility>

#include "engine/base/Color.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "engine/scene/TemplateError.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/scene/TemplateObject.h"
#include "engine/tasks/Invoke.h"
#include "spriteanim/SpriteAnimObject.h"

namespace kw {

namespace {

// The node of a path field, or of the default path when the field is absent (null when that
// node does not exist either).
engine::Node* NodeOrDefault(const engine::TemplateObject& _o, std::string_view _key,
                            std::string_view _defaultPath) {
    // The default is tried only when the key is absent; a path the template does give is not
    // replaced by it.
    if (_o.Has(_key)) {
        return _o.NodeAt(_key);
    }
    return _o.GetNode().Find(_defaultPath);
}

}  // namespace

void GameEffect::RegisterWidget(engine::TemplateLibrary& _library) {
    _library.RegisterComponent(
        "GameEffect", [](engine::Node& _node, const engine::TemplateObject& _o) {
            auto& effect = _node.AddComponent<GameEffect>();
            engine::Node* ssObject = NodeOrDefault(_o, "ssObject", kSSObjectName);
            engine::Node* lightMask = NodeOrDefault(_o, "lightMask", kLightMaskPath);
            // There is no default path here: when this is null, the deferred step below takes the
            // first Image under the light mask.
            engine::Node* lightSprite = _o.NodeAt("lightSprite");
            // The texts are made now because the deferred function does not capture _o.
            const std::string ssError = _o.ErrorText(
                "ssObject", ssObject == nullptr ? "no drawn object \"SS\" in the template"
                                                : "the drawn object has no SpriteAnimObject");
            const std::string imageError = _o.ErrorText("lightSprite", "the node has no Image");
            engine::WeakRef<GameEffect> target(&effect);
            // The sprite object and the image are widgets of their own: link once all exist.
            _o.Later([target, ssObject, lightMask, lightSprite, ssError, imageError] {
                GameEffect* widget = target.Get();
                if (widget == nullptr) {
                    return;
                }
                if (ssObject == nullptr || ssObject->GetComponent<SpriteAnimObject>() == nullptr) {
                    throw engine::TemplateError(ssError);
                }
                engine::Image* image = nullptr;
                // A light sprite the template names must have an Image, or loading fails. The
                // fallback search may find none; the effect then plays without light_alpha having
                // anything to change.
                if (lightSprite != nullptr) {
                    image = lightSprite->GetComponent<engine::Image>();
                    if (image == nullptr) {
                        throw engine::TemplateError(imageError);
                    }
                } else if (lightMask != nullptr) {
                    image = lightMask->GetComponentInChildren<engine::Image>(true);
                }
                widget->Bind(ssObject, lightMask, image);
            });
        });
}

void GameEffect::Bind(engine::Node* _ssObject, engine::Node* _lightMask,
                      engine::Image* _lightSprite) {
    m_ssObject = engine::WeakRef<engine::Node>(_ssObject);
    m_lightMask = engine::WeakRef<engine::Node>(_lightMask);
    m_lightSprite = engine::WeakRef<engine::Image>(_lightSprite);
    // Hidden until an animation with a light part is set up.
    if (_lightMask != nullptr) {
        _lightMask->SetActive(false);
    }
}

void GameEffect::SetLayer(int _layer) {
    // The order matters: the mask normally sits beneath this node, so the first call moves it to
    // _layer too, and the second has to come after to put it on the mask layer.
    GetNode().SetLayerRecursive(_layer);
    if (engine::Node* lightMask = m_lightMask.Get()) {
        lightMask->SetLayerRecursive(engine::Layers::MAIN_MASK_LAYER);
    }
}

SpriteAnimObject* GameEffect::SS() const {
    engine::Node* node = m_ssObject.Get();
    return node != nullptr ? node->GetComponent<SpriteAnimObject>() : nullptr;
}

engine::Image* GameEffect::LightSprite() const {
    return m_lightSprite.Get();
}

void GameEffect::Setup(const SpriteAnimData& _sprites, const std::string& _ssName, int32_t _animId,
                       const Vector3& _pos, CameraActionEvent _cameraActionEvent,
                       FinishCallback _callback) {
    // Stored before the checks below, since PlayEnd takes the callback from the member even when
    // nothing can be drawn. In that case the caller's callback runs before Setup returns. Both
    // assignments replace whatever an earlier effect left, so the entry should be idle.
    m_pendingCallback = std::move(_callback);
    m_cameraActionEvent = std::move(_cameraActionEvent);
    engine::Node* ssObject = m_ssObject.Get();
    SpriteAnimObject* ss = SS();
    if (ssObject == nullptr || ss == nullptr) {
        // An entry without its drawn part cannot show anything; its caller still goes on.
        engine::Log::Error("GameEffect: no drawn object to play \"" + _ssName + "\" on");
        PlayEnd();
        return;
    }
    ssObject->SetLocalPosition(_pos.x, _pos.y, _pos.z);
    ss->Setup(_sprites, _ssName);
    if (engine::Node* lightMask = m_lightMask.Get()) {
        // An animation without this part leaves the mask inactive, as Bind or the last PlayEnd
        // left it.
        if (engine::Node* light = ss->GetPartsTransform(kLightPart)) {
            lightMask->SetActive(true);
            lightMask->SetLocalScale({96.0f, 96.0f});
            // KEEP_LOCAL keeps the scale set above as a local value, so from here on the mask
            // follows the part's movement and scale.
            lightMask->SetParent(light, engine::Node::ParentMode::KEEP_LOCAL);
            lightMask->SetLocalPosition(0.0f, 0.0f, -1.0f);
        }
    }
    // Set before the animation starts, so that a PlayEnd from it is not overwritten by this line.
    m_isPlaying = true;
    if (ss->Player() != nullptr) {
        engine::WeakRef<GameEffect> self(this);
        ss->SetUserDataCallback([self](const std::string& _userData) {
            if (GameEffect* effect = self.Get()) {
                // The pending callback goes in by reference, so that a "break" empties the member
                // itself and PlayEnd cannot run it again.
                effect->SetupSSUserDataEvent(_userData, effect->m_cameraActionEvent,
                                             effect->m_pendingCallback);
            }
        });
    }
    engine::WeakRef<GameEffect> self(this);
    ss->SetAnimationOnce(_animId, true, [self] {
        if (GameEffect* effect = self.Get()) {
            effect->PlayEnd();
        }
    });
}

void GameEffect::SetupSSUserDataEvent(const std::string& _userData,
                                      const CameraActionEvent& _cameraActionEvent,
                                      FinishCallback& _callback) {
    if (_userData == SpriteAnimObject::kActionUserData) {
        return;
    }
    const SpriteAnimObject::JsonUserDataResult parsed =
        SpriteAnimObject::JsonUserData::Parse(_userData);
    // One malformed text loses all its commands. If it held the "break", the caller is released by
    // PlayEnd instead.
    if (!parsed.ok) {
        engine::Log::Warn("GameEffect: user data \"" + _userData + "\": " + parsed.error);
        return;
    }
    for (const auto& command : parsed.data.m_commandList) {
        if (command.m_type == "break") {
            // Taken out first: the caller may start the next effect from inside.
            FinishCallback callback = std::exchange(_callback, nullptr);
            engine::Invoke(callback);
        } else if (command.m_type == "light_alpha") {
            engine::Image* image = m_lightSprite.Get();
            if (image != nullptr && !command.m_param.empty()) {
                char* end = nullptr;
                const float alpha = std::strtof(command.m_param[0].c_str(), &end);
                // strtof leaves end at the start when it reads no number, as for "abc" or an empty
                // text. "0.5x" passes as 0.5, because trailing characters are not checked. The
                // continue skips only this command; the rest of the list still runs.
                if (end == command.m_param[0].c_str()) {
                    engine::Log::Warn("GameEffect: light_alpha \"" + command.m_param[0] +
                                      "\" is not a number");
                    continue;
                }
                image->SetColor(engine::Color{1.0f, 1.0f, 1.0f, alpha});
            }
        } else if (command.m_type == "camera") {
            engine::Invoke(_cameraActionEvent, command.m_param);
        }
    }
}

// The callback comes last and from a local variable: it may call Setup on this same entry, and any
// clean-up after it would wipe the new effect's state. After a "break" the pending callback is
// already empty, so this only tidies up.
void GameEffect::PlayEnd() {
    m_isPlaying = false;
    if (engine::Node* lightMask = m_lightMask.Get()) {
        // Back home before the animation instance (its current parent) goes away.
        if (engine::Node* ssObject = m_ssObject.Get()) {
            lightMask->SetParent(ssObject, engine::Node::ParentMode::KEEP_LOCAL);
        }
        lightMask->SetActive(false);
    }
    m_cameraActionEvent = nullptr;
    FinishCallback callback = std::exchange(m_pendingCallback, nullptr);
    engine::Invoke(callback);
}

}  // namespace kw
