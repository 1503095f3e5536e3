#pragma once

#include <cstdint>
#include <string>

#include "board/BoardCallbacks.h"
#include "board/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/tasks/WeakRef.h"

namespace engine {
class Image;
class Node;
class TemplateLibrary;
}  // namespace engine

namespace kw {

class SpriteAnimData;
class SpriteAnimObject;

// One entry of the board's effect pool: plays one effect animation at a time, hangs its light
// mask on the animation's "Light" part, and runs the caller's callback exactly once, at the
// animation's "break" command or else at its end.
class GameEffect final : public engine::Component {
public:
    // Node names the widget looks for when its template does not name them.
    static constexpr const char* kSSObjectName = "SS";
    static constexpr const char* kLightMaskPath = "SS/LightMask";
    static constexpr const char* kLightPart = "Light";

    GameEffect() = default;

    // Registers the widget "GameEffect" (fields "ssObject", "lightMask", "lightSprite": node
    // paths, by default "SS", "SS/LightMask" and the first Image under the light mask; the
    // drawn object must carry a SpriteAnimObject).
    static void RegisterWidget(engine::TemplateLibrary& _library);

    // Links the parts: the drawn object with its sprite object, the light mask (may be null)
    // and the light image (may be null).
    void Bind(engine::Node* _ssObject, engine::Node* _lightMask, engine::Image* _lightSprite);

    // Starts effect _animId of template _ssName of _sprites with its drawn object at _pos.
    void Setup(const SpriteAnimData& _sprites, const std::string& _ssName, int32_t _animId,
               const Vector3& _pos, CameraActionEvent _cameraActionEvent, FinishCallback _callback);

    // Puts the entry on the display layer of the board it plays on; its light mask goes on the
    // board's mask layer, which lights the darkness and is never a picture on the board itself.
    void SetLayer(int _layer);

    bool IsPlaying() const { return m_isPlaying; }
    engine::Node* SSObject() const { return m_ssObject.Get(); }
    SpriteAnimObject* SS() const;
    engine::Node* LightMask() const { return m_lightMask.Get(); }
    engine::Image* LightSprite() const;

private:
    // One user-data text of the animation: "Action" is ignored, a command list runs in order.
    // "break" runs _callback when it is still pending and forgets it.
    void SetupSSUserDataEvent(const std::string& _userData,
                              const CameraActionEvent& _cameraActionEvent,
                              FinishCallback& _callback);
    void PlayEnd();

    engine::WeakRef<engine::Node> m_ssObject;
    engine::WeakRef<engine::Node> m_lightMask;
    engine::WeakRef<engine::Image> m_lightSprite;
    bool m_isPlaying = false;
    // The callback of the running effect until it has been called.
    FinishCallback m_pendingCallback;
    CameraActionEvent m_cameraActionEvent;
};

}  // namespace kw
