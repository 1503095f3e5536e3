#pragma once

#include "data/DropTableData.h"

namespace kw {

// Which enemies a drop roll can produce.
class EnemyDropData final : public DropTableData {};

}  // namespace kw
