// Cost of updating sprite-animation instances: a board's worth of characters, each a part tree
// like the game's (shadow, body, light, text anchor, item slot, ten gauge cells) playing a looping
// animation with tracks on most parts and user data. Also counts heap allocations per frame: an
// update must allocate nothing.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/files/Package.h"
#include "engine/files/ZipWriter.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/spriteanim/SpriteAnimInstance.h"
#include "engine/tasks/FrameLoop.h"
#include "spriteanim/SpriteAnimData.h"
#include "spriteanim/SpriteAnimObject.h"
#include "support/AllocationCounter.h"

namespace {

using engine::SpriteAnimDocument;
using engine::SpriteAnimInstance;

// Builds one named JSON array with a key every sixth frame, the values alternating between 0 and
// the amplitude. For 48 frames that is eight keys, at 0, 6, 12 and so on to 42, with the amplitude
// at 6, 18, 30 and 42. The result has no enclosing braces, so the caller supplies them and the
// commas between properties.
std::string Keys(const char* _property, int _frames, float _amplitude) {
    std::string keys = std::string("\"") + _property + "\": [";
    for (int frame = 0; frame < _frames; frame += 6) {
        keys += std::string(frame == 0 ? "" : ", ") + "{\"frame\": " + std::to_string(frame) +
                ", \"value\": " + std::to_string(frame % 12 == 0 ? 0.0f : _amplitude) + "}";
    }
    return keys + "]";
}

std::string CharacterDocument() {
    // Must agree with the frame count written out in the animation literal below, since the keys
    // are laid out from this one.
    const int frames = 48;
    std::string parts = R"({"name": "root"}, {"name": "Shadow", "parent": "root", "cell": "c"},
        {"name": "Body", "parent": "root", "cell": "c"},
        {"name": "Light", "parent": "Body", "cell": "c"},
        {"name": "TextParent", "parent": "root"},
        {"name": "part_1", "parent": "Body", "cell": "c", "material": 1})";
    // Root and TextParent get no track; the other parts named here do. With one track for each
    // gauge cell, the document has 16 tracks of eight keys.
    std::string tracks = "\"Body\": {" + Keys("y", frames, 8.0f) + ", " +
                         Keys("rotation", frames, 5.0f) + ", " + Keys("scaleY", frames, 1.1f) +
                         "}, \"Light\": {" + Keys("alpha", frames, 0.5f) + "}, \"Shadow\": {" +
                         Keys("scaleX", frames, 0.9f) + "}, \"part_1\": {" +
                         Keys("x", frames, 4.0f) + "}";
    // Adds Gauge00 to Gauge09. Each piece starts with a comma because both strings already hold
    // entries.
    for (int i = 0; i < 10; ++i) {
        const std::string name = "Gauge0" + std::to_string(i);
        parts += ", {\"name\": \"" + name + "\", \"parent\": \"root\", \"cell\": \"c\"}";
        tracks += ", \"" + name + "\": {" + Keys("x", frames, 2.0f) + "}";
    }
    return R"({"atlas": "a", "materials": ["a", "icon"],
        "cells": [{"name": "c", "x": 0, "y": 0, "w": 8, "h": 8}],
        "parts": [)" +
           parts + R"(], "animations": [{"name": "wait", "fps": 30, "frames": 48, "tracks": {)" +
           tracks + R"(}, "userData": [{"frame": 24, "part": "root", "text": "Action"}]}]})";
}

void BM_UpdateInstances(benchmark::State& _state) {
    auto parsed = SpriteAnimDocument::Parse(CharacterDocument(), "bench.json");
    if (!parsed.document) {
        _state.SkipWithError(parsed.error.c_str());
        return;
    }
    // All instances are made from the one parsed document, so parsing is paid once, before the
    // timed loop.
    std::vector<std::unique_ptr<SpriteAnimInstance>> instances;
    long events = 0;
    for (int i = 0; i < _state.range(0); ++i) {
        auto instance = std::make_unique<SpriteAnimInstance>(parsed.document);
        instance->SetUserDataHandler(
            [&events](SpriteAnimInstance&, const engine::SpriteAnimUserDataEvent&) { ++events; });
        // Playing starts before the first update, so that the update below moves the instance
        // along its animation. At 30 frames per second a pass lasts 1.6 seconds; steps of 0.013
        // put instance 100 at 1.3 seconds, and the later ones run past the end into the next pass.
        instance->Play(0, 0);
        // Spread the instances over the animation, as on a real board.
        instance->Update(i * 0.013);
        instances.push_back(std::move(instance));
    }
    const long before = kwbench::AllocationCount();
    for (auto _ : _state) {
        for (auto& instance : instances) {
            // A sixtieth of a second is half an animation frame at 30 per second, so a full pass
            // takes 96 updates and many of them fall between keys.
            instance->Update(1.0 / 60.0);
        }
    }
    // The iteration count is read after the loop, when it is final.
    _state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(kwbench::AllocationCount() - before) /
                           static_cast<double>(_state.iterations()));
    _state.counters["parts"] = static_cast<double>(parsed.document->Parts().size());
    benchmark::DoNotOptimize(events);
}
BENCHMARK(BM_UpdateInstances)->Arg(200)->Unit(benchmark::kMicrosecond);

// The same characters as the game holds them: sprite objects in a scene, each with the nodes of
// "part_1" and "TextParent" in use, updated by the scene on the frame loop.
void BM_SceneFrame(benchmark::State& _state) {
    // The package is built in memory, so no file is read. The entry's base name, chara, is the
    // name that Setup asks for below.
    engine::ZipWriter writer;
    writer.Add(std::string(kw::SpriteAnimData::kTemplateFolder) + "/chara.json",
               CharacterDocument());
    kw::SpriteAnimData data;
    const std::string error =
        data.LoadNow(engine::Package::OpenBytes(writer.ToBytes(), "ssdata").package);
    if (!error.empty()) {
        _state.SkipWithError(error.c_str());
        return;
    }
    // Data is a local variable and Install takes its address, so the pointer has to be withdrawn
    // before this function returns. The early return above comes before the installation and
    // leaves nothing to undo.
    kw::SpriteAnimData::Install(&data);
    engine::FrameLoop loop;
    {
        // The inner block destroys the scene and its sprite objects while the data is still
        // installed and the loop still exists.
        engine::Scene scene(loop);
        for (int i = 0; i < _state.range(0); ++i) {
            engine::Node& holder = scene.CreateNode("Chara" + std::to_string(i));
            auto& ss = holder.AddComponent<kw::SpriteAnimObject>();
            ss.Setup("chara");
            ss.SetAnimationLoop(0);
            ss.GetPartsTransform("part_1")->CreateChild("Icon");
            // The returned node is dropped: the call is made only to bring the part's node into
            // use.
            ss.GetPartsTransform("TextParent");
        }
        // One frame runs uncounted, so what the first update allocates does not weigh on the
        // figure per frame.
        loop.RunFrame();
        const long before = kwbench::AllocationCount();
        for (auto _ : _state) {
            loop.RunFrame();
        }
        _state.counters["allocs/frame"] =
            benchmark::Counter(static_cast<double>(kwbench::AllocationCount() - before) /
                               static_cast<double>(_state.iterations()));
    }
    kw::SpriteAnimData::Install(nullptr);
}
BENCHMARK(BM_SceneFrame)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
