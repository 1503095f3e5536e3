#pragma once

#include "data/DropTableData.h"

namespace kw {

// Which gimmicks a drop roll can produce.
class GimmickDropData final : public DropTableData {};

}  // namespace kw
