#pragma once

#include <memory>
#include <string>
#include <vector>

#include "behaviour/ActionBase.h"
#include "board/BoardCallbacks.h"
#include "data/BoardTypes.h"

namespace kw {

class CharaBase;

// Makes the behaviour of an enemy or a summoned gimmick from its master row: the class named
// by field 2 of the row's AI type (a boss, the special enemy, else the standard behaviour),
// initialised with the row's life, effects, attributes and drops.
class ActionFactory {
public:
    // The behaviour of _myChara, an enemy (_objectType ENEMY) or a gimmick (GIMMICK); nothing
    // (after one log line) when the row is missing or the AI type has fewer than three fields.
    static std::unique_ptr<ActionBase> Create(ObjectType _objectType, CharaBase& _myChara,
                                              ActionBase::MoveFunc _moveFunc,
                                              GetManagerFunc _getManagerFunc,
                                              CameraActionEvent _cameraActionEvent);
    // The AI type split at every '_' (an empty text gives one empty field).
    static std::vector<std::string> SplitAIType(const std::string& _aiType);
};

}  // namespace kw
