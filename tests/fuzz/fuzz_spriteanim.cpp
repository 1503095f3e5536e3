// Any byte string is a possible animation file: the reader either refuses it with a message or
// gives a document that the runtime can play through without faults.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/files/JsonValue.h"
#include "engine/spriteanim/SpriteAnimInstance.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* _data, size_t _size) {
    const std::string_view text(reinterpret_cast<const char*>(_data), _size);
    const auto json = engine::JsonValue::Parse(text, "fuzz");
    if (json.ok != json.error.empty()) {
        std::abort();  // ok exactly when there is no message
    }
    const auto parsed = engine::SpriteAnimDocument::Parse(text, "fuzz.json");
    if (!parsed.document) {
        if (parsed.error.empty()) {
            std::abort();  // a failure must say why
        }
        return 0;
    }
    engine::SpriteAnimInstance instance(parsed.document);
    int events = 0;
    instance.SetUserDataHandler([&events](engine::SpriteAnimInstance&,
                                          const engine::SpriteAnimUserDataEvent&) { ++events; });
    for (int animation = 0; animation < instance.AnimationCount(); ++animation) {
        if (!instance.Play(animation, 2)) {
            std::abort();
        }
        for (int frame = 0; frame < 8; ++frame) {
            instance.Update(frame == 4 ? 3.0 : 1.0 / 60.0);
        }
        const auto& parts = parsed.document->Parts();
        for (size_t part = 0; part < parts.size(); ++part) {
            instance.SetPartVisible(static_cast<int>(part) + 1, part % 2 == 0, true);
            const auto& state = instance.PartStates()[part];
            if (state.local.cell < -1 ||
                state.local.cell >= static_cast<int>(parsed.document->Cells().size())) {
                std::abort();
            }
        }
    }
    return events >= 0 ? 0 : 1;
}
