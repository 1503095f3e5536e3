// Cost of one frame of the scene tree at the board's size: 1024 tiles, 60 characters that move
// and animate every frame, 40 labels. A frame updates the live components, then walks the tree
// for world transforms as the renderer does. Also counts heap allocations per frame: the steady
// state must allocate nothing.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/scene/AnimationClip.h"
#include "engine/scene/AnimatorController.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/FrameLoop.h"
#include "engine/text/TextLabel.h"
#include "support/AllocationCounter.h"

namespace {

using engine::AnimationClip;
using engine::Node;

// The one track scales the node named Body from 1.0 up to 1.1 at 0.5 and back to 1.0 at 1.0. The
// path must match the child that BM_BoardFrame creates under each animated node.
std::shared_ptr<AnimationClip> Bob() {
    auto clip = std::make_shared<AnimationClip>();
    AnimationClip::Track track;
    track.path = "Body";
    track.property = AnimationClip::Property::SCALE;
    AnimationClip::Key low;
    low.value = {1.0f};
    AnimationClip::Key high;
    high.time = 0.5f;
    high.value = {1.1f};
    high.ease = AnimationClip::Ease::EASE_IN_OUT;
    // Copying low keeps the last value equal to the first, so the loop wraps without a jump.
    AnimationClip::Key back = low;
    back.time = 1.0f;
    track.keys = {low, high, back};
    clip->AddTrack(track);
    return clip;
}

// Sums the x translation of the node and all its descendants, depth first. The total has no
// meaning of its own: it makes every matrix read count towards one result, which the caller hands
// to DoNotOptimize.
float Walk(const Node& _node) {
    float sum = _node.WorldMatrix().tx;
    for (std::size_t i = 0; i < _node.ChildCount(); ++i) {
        sum += Walk(*_node.Child(i));
    }
    return sum;
}

void BM_BoardFrame(benchmark::State& _state) {
    // Declared before the scene that is built on it, so the scene is destroyed first.
    engine::FrameLoop loop;
    engine::Scene scene(loop, 1080, 1920);
    Node& board = scene.CreateNode("Board");
    for (int row = 0; row < 32; ++row) {
        for (int column = 0; column < 32; ++column) {
            Node* tile = board.CreateChild("Tile");
            tile->SetLocalPosition(column * 96.0f, -row * 96.0f, 0.0f);
            tile->AddComponent<engine::Image>().SetSprite("tiles", "floor");
        }
    }
    const auto bob = Bob();
    std::vector<Node*> characters;
    for (int i = 0; i < 60; ++i) {
        Node* chara = board.CreateChild("Chara");
        Node* body = chara->CreateChild("Body");
        body->AddComponent<engine::Image>().SetSprite("charas", "slime");
        chara->CreateChild("Light");
        auto& animator = chara->AddComponent<engine::AnimatorController>();
        animator.AddClip("Idle", bob);
        animator.PlayLoop("Idle");
        characters.push_back(chara);
    }
    Node& hud = scene.CreateNode("Hud");
    for (int i = 0; i < 40; ++i) {
        Node* label = hud.CreateChild("Label");
        label->SetLocalPosition(0.0f, i * 40.0f);
        label->AddComponent<engine::TextLabel>().SetText("Label " + std::to_string(i));
    }
    // Warm up: every buffer reaches its steady size.
    for (int i = 0; i < 10; ++i) {
        loop.RunFrame();
    }
    long frame = 0;
    // Read after the warm-up, so building the tree stays out of the count.
    const long allocationsBefore = kwbench::AllocationCount();
    for (auto _ : _state) {
        ++frame;
        for (std::size_t i = 0; i < characters.size(); ++i) {
            // The x position runs from 0 to 95 and wraps, shifted by the index: in frame 1
            // character 0 stands at 1 and character 59 at 60, and in frame 96 character 0 is back
            // at 0. Consecutive frames never repeat an x, so every character really moves.
            const float step = static_cast<float>((frame + static_cast<long>(i)) % 96);
            characters[i]->SetLocalPosition(step, -static_cast<float>(i) * 96.0f,
                                            -5.0f * static_cast<float>(i));
        }
        loop.RunFrame();
        benchmark::DoNotOptimize(Walk(scene.Root()));
    }
    // If the loop body never ran, frame is still 0, and the divisor falls back to 1.
    _state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(kwbench::AllocationCount() - allocationsBefore) /
                           static_cast<double>(frame > 0 ? frame : 1));
}
BENCHMARK(BM_BoardFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
