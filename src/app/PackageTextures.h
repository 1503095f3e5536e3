#pragma once

#include <string>

namespace engine {
class Package;
class Renderer;
}  // namespace engine

namespace kw {

// Puts the pictures of a content package into the renderer's texture cache. Every PNG entry
// becomes the texture named by its entry name ("texture/player_wanderer_atlas.png" is
// "player_wanderer_atlas"), which is the name the sprite documents give their atlas and
// material slots. A texture already cached under that name is replaced. Pictures are registered
// by their PNG header and decoded when first drawn (or preloaded), so a picture no frame shows
// costs only its compressed bytes.
class PackageTextures {
public:
    struct Result {
        int count = 0;      // textures cached
        std::string error;  // first failure ("<package>: texture/x.png: ..."); empty when none
    };

    // Reads every PNG entry at once. A picture without a PNG header, or a second picture of one
    // name, is an error; the other pictures are still registered.
    static Result Register(engine::Renderer& _renderer, const engine::Package& _package);
};

}  // namespace kw
