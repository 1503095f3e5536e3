#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/BoardCallbacks.h"
#include "engine/tasks/Task.h"

namespace engine {
class Component;
}  // namespace engine

namespace kw {

class BoardObjects;
class CharaBase;

// The board commands of scripts: set a map tile, play an object's animation once or as a loop,
// walk an object to a cell. Camera commands that an animation played here sends go to the
// board's camera.
class BoardStaging {
public:
    // _host's node owns the waits; _cameraAction takes the animations' camera commands.
    BoardStaging(engine::Component& _host, const BoardObjects& _objects,
                 CameraActionEvent _cameraAction);

    // "map", column, row, tile id; or kind, "ss", index, "once" or "loop", animation number; or
    // kind, "move", index, column, row, seconds. _callback when it has finished; a command that
    // cannot run logs why and finishes at once, so no script waits on it.
    void SetupScenarioCore(const std::vector<std::string>& _commandParam, FinishCallback _callback);

private:
    void ScenarioCoreSS(CharaBase& _chara, bool _isDirectional, bool _isOnce, int32_t _animId,
                        FinishCallback _callback);
    engine::Task<> PlayOnceCoroutine(CharaBase* _chara, int32_t _animId, FinishCallback _callback);
    // The sprite keeps this callback: it reaches the board only through the camera event.
    static void OnScenarioUserData(const CameraActionEvent& _cameraAction,
                                   const std::string& _userData);

    engine::Component& m_host;
    const BoardObjects& m_objects;
    CameraActionEvent m_cameraAction;
};

}  // namespace kw
