#pragma once

#include "data/DropTableData.h"

namespace kw {

// Which items a drop roll can produce.
class ItemDropData final : public DropTableData {};

}  // namespace kw
