#pragma once

#include <string>

#include "content/ArtCanvas.h"
#include "content/TileArt.h"

namespace kw {

// The floor details that tell the deeper regions apart: lichen and gravel on the crags, puddles
// and reeds in the fen, crystals and glowing spores in the caverns, embers and cinders on the
// heights. The rest of a tile (floor texture, walls, paths) is drawn as for the forest.
class TileRegionArt {
public:
    // "rock", "marsh", "cave" or "ash".
    static bool IsStyle(const std::string& _style);
    // Draws the details of floor tile _number for a region style; false when the style or the
    // number has none of its own (the forest's are drawn then).
    static bool DrawDetails(ArtCanvas& _c, const TileArt::Theme& _t, int _number);
};

}  // namespace kw
