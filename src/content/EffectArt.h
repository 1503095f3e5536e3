#pragma once

#include <string>

#include "content/CharacterArt.h"

namespace kw {

// Effect animations of actions: procedurally drawn frames (slash, spark, fire, ice, thunder,
// dark, light, heal, poison cloud, warp, seeds, sparkles), eight numbered animations (one per
// facing, as line-shaped effects are played by facing), a "break" command at the impact frame
// and "light_alpha" commands on the glowing part "Light".
class EffectArt {
public:
    // One row of content/art/effects.csv.
    struct Recipe {
        std::string ssName;
        std::string style;  // spark, slash, stone, fire, ice, thunder, dark, light, heal,
                            // poison, warp, seed, sparkle
        ArtColor main{1, 1, 1, 1};
        ArtColor glow{1, 1, 1, 1};
        // Cells the effect travels along its facing before it bursts; 0 bursts where it is
        // shown. The build takes it from the effect rows that use the animation.
        int reach = 0;
        std::string where;
    };

    static constexpr int kAnimations = 8;
    static constexpr int kFrames = 12;  // drawn frames
    static constexpr int kHold = 2;     // animation frames per drawn frame (30 per second)

    // The animation frame of the impact ("break").
    static int ImpactFrame(const Recipe& _recipe);
    static bool IsStyle(const std::string& _style);
    static bool Glows(const std::string& _style);

    static ArtDocument Build(const Recipe& _recipe);
    // Drawn frame i (0 to kFrames - 1) of a style, for previews.
    static ArtCanvas Frame(const Recipe& _recipe, int _index);
};

}  // namespace kw
