#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "board/ObjectActionData.h"
#include "data/BoardTypes.h"

namespace kw {

class ObjectManagerBase;

// The callbacks that the turn engine, the managers and the characters hand each other. An
// absent one is skipped.

// A step of a set-up or an effect is over.
using FinishCallback = std::function<void()>;
// A character reports the requests of its action or reaction (possibly none) to its manager.
using ActionFinishFunc = std::function<void(std::vector<ObjectActionData> _objectActionDatas)>;
// A manager reports the requests of its kind to the engine.
using ActionFinishCallback =
    std::function<void(ObjectType _objectType, std::vector<ObjectActionData> _objectActionDatas)>;
// Any manager of the board, by kind (MAP to ITEM).
using GetManagerFunc = std::function<ObjectManagerBase*(ObjectType _objectType)>;
// An information button was pressed: the kind, the table id and a value to show (life, param).
using InfoButtonPressEvent =
    std::function<void(ObjectType _objectType, int32_t _id, int32_t _param)>;
// Camera commands carried by animations, for the board's camera staging.
using CameraActionEvent = std::function<void(const std::vector<std::string>& _params)>;

}  // namespace kw
