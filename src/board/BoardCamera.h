#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/BoardCallbacks.h"
#include "board/GameCommonFunc.h"
#include "board/Vector3.h"
#include "data/Grid.h"
#include "engine/base/Curve.h"
#include "engine/base/Random.h"
#include "engine/tasks/Task.h"
#include "engine/tasks/WeakRef.h"

namespace engine {
class Camera;
class Component;
class Node;
}  // namespace engine

namespace kw {

class BoardObjects;

// The board's view: its three cameras (the first is the reference for position and zoom), the
// front layer and the backdrop parent that follow it, the glide and zoom, the shake, the camera
// commands of scripts and animations, and the camera phase of a turn that keeps the player in
// view.
class BoardCamera {
public:
    using MoveParam = GameCommonFunc::MoveParam;

    // Board view size (half-height in scene units) of normal play.
    static constexpr float kDefaultCameraSize = 720.0f;

    // _host's node owns the camera's movements; _objects finds the characters to look at.
    BoardCamera(engine::Component& _host, const BoardObjects& _objects);

    void SetContentTransforms(engine::Node* _frontContentTransform, engine::Node* _centerParent);
    void SetCameraShakeCurve(engine::Curve _curve);
    // Looks the board cameras up by display layer ("MainCenter", "MainMaskLayer", "MainMask").
    void FindCameras();
    // Puts the cameras back and forgets them.
    void Finish();
    std::vector<engine::Camera*> CameraList() const;

    // The scene position of a cell.
    static Vector3 GetCorePosition(Grid _grid);
    // Every camera at _position with view size _size; the front layer and backdrop follow.
    void Place(const Vector3& _position, float _size);

    // One camera command ("move", "move_target", "shake"); _callback (may be absent) when it has
    // finished. A command that cannot run logs why and never calls back.
    void SetupScenarioCamera(const std::vector<std::string>& _commandParam,
                             FinishCallback _callback);
    // The camera phase of a turn: the view glides to the player's cell at normal size over the
    // move's time along its curve; _callback when it is there.
    void CoreCameraAction(const MoveParam& _moveParam, FinishCallback _callback);

private:
    void CameraMovePosition(Vector3 _position, float _size, float _speed,
                            std::shared_ptr<const engine::Curve> _curve, FinishCallback _callback);
    engine::Task<> CameraMovePositionCoroutine(Vector3 _position, float _size, float _speed,
                                               std::shared_ptr<const engine::Curve> _curve,
                                               FinishCallback _callback);
    engine::Task<> CameraShakeCoroutine(float _time, int32_t _value, FinishCallback _callback);
    void SetCameras(const Vector3& _position, std::optional<float> _size);
    void PlaceFrontContent(const Vector3& _position);

    engine::Component& m_host;
    const BoardObjects& m_objects;
    std::vector<engine::WeakRef<engine::Camera>> m_cameraList;
    engine::WeakRef<engine::Node> m_frontContentTransform;
    engine::WeakRef<engine::Node> m_centerParent;
    engine::Curve m_cameraShakeCurve;
    // The shake draws a pair of offsets every frame, so how many it draws depends on the frame
    // rate: it has a generator of its own and never advances the game's.
    engine::Random m_shakeRandom;
};

}  // namespace kw
