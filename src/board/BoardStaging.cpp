/*
 * Runs the staging commands of a scenario: changing a map tile, playing a character's sprite
 * animation or moving a character. SetupScenarioCore checks the words of a command one after
 * another and either reports a failure or passes the finish callback on to the action. One-shot
 * animations run as a task on the host's node, and while they play, camera commands in their user
 * data are forwarded to the camera event.
 */
#include "board/BoardStaging.h"

#include <memory>
#include <optional>
#include <utility>

#include "board/BoardMap.h"
#include "board/BoardObjects.h"
#include "board/CharaBase.h"
#include "board/CommandParams.h"
#include "board/ObjectManagerBase.h"
#include "data/Grid.h"
#include "data/IntText.h"
#include "engine/base/Curve.h"
#include "engine/base/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/tasks/Invoke.h"
#include "engine/tasks/Signal.h"
#include "engine/tasks/WeakRef.h"
#include "spriteanim/SpriteAnimObject.h"

namespace kw {

namespace {

// The player's and the enemies' looping animations 0 to 7 are the eight facings.
constexpr int32_t kDirectionCount = 8;

}  // namespace

BoardStaging::BoardStaging(engine::Component& _host, const BoardObjects& _objects,
                           CameraActionEvent _cameraAction)
    : m_host(_host), m_objects(_objects), m_cameraAction(std::move(_cameraAction)) {}

// The first word picks the target and, for characters, the second picks the action. "map 4 7 120"
// gives the tile at column 4, row 7 the id 120; "enemy move 2 5 8 0.5" sends the enemy at list
// position 2 to column 5, row 8 in half a second. On each path the callback is either invoked here
// or handed on, never both.
void BoardStaging::SetupScenarioCore(const std::vector<std::string>& _commandParam,
                                     FinishCallback _callback) {
    using CommandParams::ParseFloat;
    // A command that cannot run is a fault of the script; it still finishes, so that the script
    // goes on rather than waiting for ever.
    const auto fail = [&_commandParam, &_callback](const std::string& _why) {
        engine::Log::Error("GameCore: scenario core " + CommandParams::Join(_commandParam) + ": " +
                           _why);
        engine::Invoke(_callback);
    };
    if (_commandParam.empty()) {
        fail("no command");
        return;
    }
    const std::string& word = _commandParam[0];
    if (word == "map") {
        int32_t column = 0;
        int32_t row = 0;
        int32_t tileId = 0;
        // The size is checked before the words are indexed. Extra words are ignored.
        if (_commandParam.size() < 4) {
            fail("expected map, column, row, tile id");
            return;
        }
        if (!ParseInt32(_commandParam[1], column) || !ParseInt32(_commandParam[2], row) ||
            !ParseInt32(_commandParam[3], tileId)) {
            fail("column, row and tile id must be whole numbers");
            return;
        }
        auto* map = m_objects.Find<BoardMap>(ObjectType::MAP);
        if (map == nullptr) {
            fail("no map on the board");
            return;
        }
        if (!IsOnBoard(Grid(column, row))) {
            fail("the cell is off the board");
            return;
        }
        map->SetupTileId(Grid(column, row), tileId);
        engine::Invoke(_callback);
        return;
    }
    // Comes after the "map" branch because CharaKind does not know that word.
    const std::optional<ObjectType> kind = BoardObjects::CharaKind(word);
    if (!kind) {
        fail("unknown kind \"" + word + "\"");
        return;
    }
    // A command with only a kind gets an empty verb and ends in the unknown-verb failure at the
    // bottom.
    const std::string verb = _commandParam.size() > 1 ? _commandParam[1] : std::string();
    if (verb == "ss") {
        int32_t index = 0;
        int32_t animId = 0;
        if (_commandParam.size() < 5) {
            fail("expected kind, ss, index, once or loop, animation number");
            return;
        }
        if (!ParseInt32(_commandParam[2], index) || !ParseInt32(_commandParam[4], animId)) {
            fail("index and animation number must be whole numbers");
            return;
        }
        const std::string& mode = _commandParam[3];
        if (mode != "once" && mode != "loop") {
            fail("the mode must be once or loop, not \"" + mode + "\"");
            return;
        }
        CharaBase* chara = m_objects.GetChara(word, index);
        if (chara == nullptr) {
            fail("no " + word + " " + std::to_string(index) + " on the board");
            return;
        }
        // Checked here because ScenarioCoreSS and PlayOnceCoroutine use the sprite without testing
        // it again.
        if (chara->SS() == nullptr) {
            fail("the " + word + " has no sprite");
            return;
        }
        // Only for these two kinds do the low animation numbers stand for facings; for the others
        // the number leaves the facing alone.
        const bool isDirectional = *kind == ObjectType::PLAYER || *kind == ObjectType::ENEMY;
        ScenarioCoreSS(*chara, isDirectional, mode == "once", animId, std::move(_callback));
        return;
    }
    if (verb == "move") {
        int32_t index = 0;
        int32_t column = 0;
        int32_t row = 0;
        float seconds = 0.0f;
        if (_commandParam.size() < 6) {
            fail("expected kind, move, index, column, row, seconds");
            return;
        }
        if (!ParseInt32(_commandParam[2], index) || !ParseInt32(_commandParam[3], column) ||
            !ParseInt32(_commandParam[4], row) || !ParseFloat(_commandParam[5], seconds)) {
            fail("index, column and row must be whole numbers and seconds a number");
            return;
        }
        CharaBase* chara = m_objects.GetChara(word, index);
        if (chara == nullptr) {
            fail("no " + word + " " + std::to_string(index) + " on the board");
            return;
        }
        if (!IsOnBoard(Grid(column, row))) {
            fail("the cell is off the board");
            return;
        }
        // The script goes on when the move reports its end, since the callback travels with it.
        chara->Move(Grid(column, row), seconds,
                    std::make_shared<const engine::Curve>(engine::Curve::EaseInOut()),
                    std::move(_callback));
        return;
    }
    fail("unknown verb \"" + verb + "\"");
}

void BoardStaging::ScenarioCoreSS(CharaBase& _chara, bool _isDirectional, bool _isOnce,
                                  int32_t _animId, FinishCallback _callback) {
    // Keeps the character's facing in step with what the sprite shows: animation 3 also sets the
    // facing with value 3, while 32 changes only the sprite. The range check also keeps the cast
    // within the eight facings.
    if (_isDirectional && _animId >= 0 && _animId < kDirectionCount) {
        _chara.SetDir(static_cast<DirType>(_animId));
    }
    // A loop has no end to wait for, so the script continues as soon as it has been started.
    if (!_isOnce) {
        _chara.SS()->SetAnimationLoop(_animId);
        engine::Invoke(_callback);
        return;
    }
    m_host.GetNode().StartTask(PlayOnceCoroutine(&_chara, _animId, std::move(_callback)));
}

engine::Task<> BoardStaging::PlayOnceCoroutine(CharaBase* _chara, int32_t _animId,
                                               FinishCallback _callback) {
    SpriteAnimObject* ss = _chara->SS();
    // The sprite may be destroyed during the wait. After it, only this weak reference is used, not
    // _chara or the plain pointer.
    const engine::WeakRef<SpriteAnimObject> sprite(ss);
    // Installed before the animation starts, so user data on its first frame is not missed. The
    // camera event is captured by copy, which keeps the callback independent of this object's
    // lifetime.
    ss->SetUserDataCallback([cameraAction = m_cameraAction](const std::string& _userData) {
        OnScenarioUserData(cameraAction, _userData);
    });
    const engine::Signal ended;
    ss->SetAnimationOnce(_animId, false, ended.Setter());
    co_await ended;
    // The character's own animations bring their own user data.
    if (SpriteAnimObject* played = sprite.Get()) {
        played->SetUserDataCallback({});
    }
    engine::Invoke(_callback);
}

void BoardStaging::OnScenarioUserData(const CameraActionEvent& _cameraAction,
                                      const std::string& _userData) {
    // The plain action marker is no JSON command list, so it is skipped without parsing or
    // logging.
    if (_userData == SpriteAnimObject::kActionUserData) {
        return;
    }
    const SpriteAnimObject::JsonUserDataResult parsed =
        SpriteAnimObject::JsonUserData::Parse(_userData);
    // Unreadable user data costs only its own commands; the animation and the waiting script carry
    // on.
    if (!parsed.ok) {
        engine::Log::Warn("GameCore: scenario animation user data \"" + _userData +
                          "\": " + parsed.error);
        return;
    }
    for (const auto& command : parsed.data.m_commandList) {
        // Commands run in list order, and types other than "camera" are passed over silently.
        if (command.m_type == "camera") {
            engine::Invoke(_cameraAction, command.m_param);
        }
    }
}

}  // namespace kw
