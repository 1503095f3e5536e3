#include "board/ObjectBase.h"

namespace kw {

// Out of line so that the class's vtable lives in one object file.
ObjectBase::~ObjectBase() = default;

}  // namespace kw
