/*
 * Moves the board's cameras as one and keeps the front layer and the backdrop in step with them.
 * Script commands and the turn's camera phase both end in CameraMovePosition, which starts a
 * coroutine on the host's node; that coroutine calls Place with an in-between position and size
 * until the glide is done, then runs the callback. The shake is a second coroutine that moves the
 * cameras through SetCameras and leaves their zoom alone. The camera list is filled by FindCameras
 * and emptied by Finish, and with an empty list moves still place the two content nodes and call
 * back.
 */
#include "board/BoardCamera.h"

#include <array>
#include <functional>
#include <string_view>
#include <utility>

#include "board/BoardObjects.h"
#include "board/CharaBase.h"
#include "board/CommandParams.h"
#include "data/IntText.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/FrameLoop.h"
#include "engine/tasks/Invoke.h"
#include "engine/tasks/Tween.h"

namespace kw {

namespace {

// The board's cameras, by display layer, in this order.
constexpr std::array<std::string_view, 3> kCameraLayerNames = {"MainCenter", "MainMaskLayer",
                                                               "MainMask"};

// The front layer sits in front of everything the board shows.
constexpr float kFrontContentDepth = -512.0f;
constexpr float kCenterParentDepth = 10.0f;

// Makes a shared curve, so the glide's coroutine can hold it for as long as the tween reads it.
std::shared_ptr<const engine::Curve> EaseInOut() {
    return std::make_shared<const engine::Curve>(engine::Curve::EaseInOut());
}

}  // namespace

BoardCamera::BoardCamera(engine::Component& _host, const BoardObjects& _objects)
    : m_host(_host), m_objects(_objects) {}

void BoardCamera::SetContentTransforms(engine::Node* _frontContentTransform,
                                       engine::Node* _centerParent) {
    m_frontContentTransform = engine::WeakRef<engine::Node>(_frontContentTransform);
    m_centerParent = engine::WeakRef<engine::Node>(_centerParent);
}

void BoardCamera::SetCameraShakeCurve(engine::Curve _curve) {
    m_cameraShakeCurve = std::move(_curve);
}

// The list is cleared first, so a second call does not enter a camera twice. A layer without a
// camera is left out with a warning, so the list can be shorter than the names and a position in
// it does not tell the layer.
void BoardCamera::FindCameras() {
    m_cameraList.clear();
    engine::Scene* scene = m_host.GetScene();
    if (scene == nullptr) {
        return;
    }
    for (const std::string_view name : kCameraLayerNames) {
        const std::optional<int> layer = engine::Layers::NameToLayer(name);
        engine::Camera* camera = layer ? scene->FindCameraForLayer(*layer) : nullptr;
        if (camera == nullptr) {
            engine::Log::Warn("GameCore: no camera for layer " + std::string(name));
            continue;
        }
        m_cameraList.emplace_back(camera);
    }
}

// The cameras go to the origin of their parents at the normal size; the front layer and the
// backdrop stay where they were last placed.
void BoardCamera::Finish() {
    for (const auto& entry : m_cameraList) {
        if (engine::Camera* camera = entry.Get()) {
            camera->GetNode().SetLocalPosition(0.0f, 0.0f, 0.0f);
            camera->SetOrthographicSize(kDefaultCameraSize);
        }
    }
    m_cameraList.clear();
}

// Cameras destroyed since the lookup drop out here and the order is kept, so the front of the
// result is the first one still alive.
std::vector<engine::Camera*> BoardCamera::CameraList() const {
    std::vector<engine::Camera*> cameras;
    cameras.reserve(m_cameraList.size());
    for (const auto& entry : m_cameraList) {
        if (engine::Camera* camera = entry.Get()) {
            cameras.push_back(camera);
        }
    }
    return cameras;
}

Vector3 BoardCamera::GetCorePosition(Grid _grid) {
    return GameCommonFunc::GetPosition(_grid);
}

void BoardCamera::Place(const Vector3& _position, float _size) {
    SetCameras(_position, _size);
    PlaceFrontContent(_position);
}

// Words after the command name are its parameters. A known command with too few of them matches no
// branch and ends in the warning at the bottom, and a number that does not parse ends the command
// with an error; neither runs the callback.
void BoardCamera::SetupScenarioCamera(const std::vector<std::string>& _commandParam,
                                      FinishCallback _callback) {
    using CommandParams::ParseFloat;
    if (_commandParam.empty()) {
        return;
    }
    const std::string& command = _commandParam[0];
    // For example "move 3 4 900 0.5" glides to column 3, row 4 at view size 900 in half a second.
    if (command == "move" && _commandParam.size() >= 5) {
        int32_t column = 0;
        int32_t row = 0;
        int32_t size = 0;
        float seconds = 0.0f;
        if (!ParseInt32(_commandParam[1], column) || !ParseInt32(_commandParam[2], row) ||
            !ParseInt32(_commandParam[3], size) || !ParseFloat(_commandParam[4], seconds)) {
            engine::Log::Error("GameCore: bad camera command move");
            return;
        }
        Vector3 target = GetCorePosition(Grid(column, row));
        // Cell -1 -1 stands for staying in place: the target becomes the first camera's own
        // position, so "move -1 -1 500 1" changes just the zoom. Without cameras the target is the
        // origin.
        if (column == -1 && row == -1) {
            const auto cameras = CameraList();
            target = cameras.empty() ? Vector3() : cameras.front()->GetNode().LocalPosition();
        }
        CameraMovePosition(target, static_cast<float>(size), seconds, EaseInOut(),
                           std::move(_callback));
        return;
    }
    if (command == "move_target" && _commandParam.size() >= 5) {
        int32_t index = 0;
        int32_t size = 0;
        float seconds = 0.0f;
        if (!ParseInt32(_commandParam[2], index) || !ParseInt32(_commandParam[3], size) ||
            !ParseFloat(_commandParam[4], seconds)) {
            engine::Log::Error("GameCore: bad camera command move_target");
            return;
        }
        const CharaBase* chara = m_objects.GetChara(_commandParam[1], index);
        if (chara == nullptr || chara->Basic() == nullptr) {
            // The object may have left the board while the script ran: nothing to look at.
            engine::Log::Error("GameCore: camera command move_target: no " + _commandParam[1] +
                               " " + std::to_string(index) + " on the board");
            // Unlike a malformed command, a missing object still calls back, so whoever waits for
            // the move can go on.
            engine::Invoke(_callback);
            return;
        }
        // The character's cell is read once, here; the glide does not follow a character that
        // walks on meanwhile.
        CameraMovePosition(GetCorePosition(chara->Basic()->Grid()), static_cast<float>(size),
                           seconds, EaseInOut(), std::move(_callback));
        return;
    }
    if (command == "shake" && _commandParam.size() >= 3) {
        int32_t amplitude = 0;
        float seconds = 0.0f;
        if (!ParseInt32(_commandParam[1], amplitude) || !ParseFloat(_commandParam[2], seconds)) {
            engine::Log::Error("GameCore: bad camera command shake");
            return;
        }
        m_host.GetNode().StartTask(CameraShakeCoroutine(seconds, amplitude, std::move(_callback)));
        return;
    }
    engine::Log::Warn("GameCore: unknown camera command " + command);
}

void BoardCamera::CoreCameraAction(const MoveParam& _moveParam, FinishCallback _callback) {
    CameraMovePosition(GetCorePosition(m_objects.PlayerGrid()), kDefaultCameraSize,
                       _moveParam.GetSpeedValue(), _moveParam.Curve(), std::move(_callback));
}

// _speed is a duration handed to the tween, not a rate: a larger value makes a slower glide.
void BoardCamera::CameraMovePosition(Vector3 _position, float _size, float _speed,
                                     std::shared_ptr<const engine::Curve> _curve,
                                     FinishCallback _callback) {
    m_host.GetNode().StartTask(CameraMovePositionCoroutine(
        _position, _size, _speed, std::move(_curve), std::move(_callback)));
}

// The parameters are taken by value because the coroutine goes on after its caller has returned.
engine::Task<> BoardCamera::CameraMovePositionCoroutine(Vector3 _position, float _size,
                                                        float _speed,
                                                        std::shared_ptr<const engine::Curve> _curve,
                                                        FinishCallback _callback) {
    const std::vector<engine::Camera*> cameras = CameraList();
    if (cameras.empty()) {
        PlaceFrontContent(_position);
        engine::Invoke(_callback);
        co_return;
    }
    const Vector3 start = cameras.front()->GetNode().LocalPosition();
    const float startSize = cameras.front()->OrthographicSize();
    // The comparison is exact and looks at the first camera, which stands for the others. When
    // nothing would change, the callback comes at once instead of after the full time.
    if (start == _position && startSize == _size) {
        engine::Invoke(_callback);
        co_return;
    }
    // Without a positive time the view jumps to the target in one step.
    if (_speed <= 0.0f) {
        Place(_position, _size);
        engine::Invoke(_callback);
        co_return;
    }
    // Each step is worked out from the captured start, not from the last step, so rounding errors
    // do not add up. At rate 0.5, a zoom from 720 to 360 gives 720 + 0.5 * (360 - 720) = 540.
    const auto glide = [this, start, startSize, _position, _size](double _rate) {
        const auto eased = static_cast<float>(_rate);
        const Vector3 position(start.x + (_position.x - start.x) * eased,
                               start.y + (_position.y - start.y) * eased,
                               start.z + (_position.z - start.z) * eased);
        Place(position, startSize + eased * (_size - startSize));
        return true;
    };
    // The tween gets a plain pointer; the shared pointer in this coroutine's frame keeps the curve
    // alive until it ends.
    co_await engine::Tween(&m_host.GetScene()->Loop(), _speed, glide, _curve.get());
    engine::Invoke(_callback);
}

// Each offset is added to the position held at the start, so the view does not drift. With _value
// 10 and a curve value of 0.5, it lies between -5 and 5.5 on each axis. Nothing puts the cameras
// back after the tween, so their return to the base rests on the curve ending at zero.
engine::Task<> BoardCamera::CameraShakeCoroutine(float _time, int32_t _value,
                                                 FinishCallback _callback) {
    const std::vector<engine::Camera*> cameras = CameraList();
    const Vector3 base = cameras.empty() ? Vector3() : cameras.front()->GetNode().LocalPosition();
    engine::Random* random = &m_shakeRandom;
    const auto shake = [this, base, _value, random](double _scale) {
        const auto scale = static_cast<float>(_scale);
        const auto bound = static_cast<float>(_value);
        const float dx = random->Range(-bound, bound + 1.0f);
        const float dy = random->Range(-bound, bound + 1.0f);
        SetCameras(Vector3(base.x + scale * dx, base.y + scale * dy, base.z), std::nullopt);
        // The content is placed by the unshaken base, so the offsets reach the cameras alone.
        PlaceFrontContent(base);
        return true;
    };
    co_await engine::Tween(&m_host.GetScene()->Loop(), _time, shake, &m_cameraShakeCurve);
    engine::Invoke(_callback);
}

// An absent _size leaves each camera's zoom as it is.
void BoardCamera::SetCameras(const Vector3& _position, std::optional<float> _size) {
    for (engine::Camera* camera : CameraList()) {
        camera->GetNode().SetLocalPosition(_position);
        if (_size) {
            camera->SetOrthographicSize(*_size);
        }
    }
}

// The front layer moves against the view and the backdrop moves with it, both at fixed depths: for
// a view at (100, 50) the front goes to (-100, -50) and the backdrop to (100, 50). Either node may
// be gone, and the other is still placed.
void BoardCamera::PlaceFrontContent(const Vector3& _position) {
    if (engine::Node* front = m_frontContentTransform.Get()) {
        front->SetLocalPosition(-_position.x, -_position.y, kFrontContentDepth);
    }
    if (engine::Node* center = m_centerParent.Get()) {
        center->SetLocalPosition(_position.x, _position.y, kCenterParentDepth);
    }
}

}  // namespace kw
