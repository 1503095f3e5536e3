#include "board/Grid.h"

// Grid is header-only; this unit keeps the board library's first member compiled on its own.
