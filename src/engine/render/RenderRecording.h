#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// The SDL calls a renderer made while it recorded (Renderer::StartRecording), with what they drew
// from: enough to replay a frame with plain SDL calls on a renderer of the same kind. The
// whole-frame benchmark sets the game's frame against such a replay, which is all the raster
// work and none of ours. Values are SDL's own (blend modes, flips, pixel formats).
struct RenderRecording {
    // A texture that was drawn from, as its pixels were when first drawn in the recording.
    struct Picture {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> pixels;  // width * height * 4 bytes in the recording's format
    };
    // A render target drawn into during the recording (and maybe drawn from afterwards).
    struct Target {
        int width = 0;
        int height = 0;
        std::uint32_t format = 0;
    };

    enum class Op {
        CLEAR,      // colour
        COPY,       // source, the optional source rectangle, destination, modulation, blend
        COPY_EX,    // COPY turned by angle about centre and mirrored by flip
        FILL,       // destination, colour, blend
        CLIP,       // clip rectangle, or none
        TARGET,     // draw into target from now on (-1: the output)
        READ_BACK,  // the pixels of the current target read back
        PRESENT,
    };

    struct Call {
        Op op = Op::CLEAR;
        int picture = -1;  // COPY*: the picture drawn from, or -1
        int target = -1;   // COPY*: the target drawn from (picture -1); TARGET: the target, or -1
        bool hasSource = false;
        int source[4] = {0, 0, 0, 0};
        bool hasRect = false;                      // CLIP: a rectangle (false: none)
        float rect[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // COPY*, FILL: destination; CLIP: the clip
        double angle = 0.0;
        float centre[2] = {0.0f, 0.0f};
        int flip = 0;
        std::uint8_t colour[4] = {255, 255, 255, 255};  // modulation or draw colour, and alpha
        int blend = 0;
    };

    int width = 0;
    int height = 0;
    std::uint32_t format = 0;  // of the output and of the pictures
    std::vector<Picture> pictures;
    std::vector<Target> targets;
    std::vector<Call> calls;
};

}  // namespace engine
