/*
 * Holds one shared table of layer names, indexed by layer number, which lookups read and SetName
 * changes in place.
 */
#include "engine/scene/Layers.h"

#include <array>

namespace engine {

namespace {

std::array<std::string, Layers::kCount>& Names() {
    // Filled on the first call, so it is ready however early a caller asks.
    static std::array<std::string, Layers::kCount> names = [] {
        std::array<std::string, Layers::kCount> initial;
        initial[Layers::DEFAULT] = "Default";
        initial[1] = "TransparentFX";
        initial[2] = "Ignore Raycast";
        initial[Layers::UI] = "UI";
        initial[Layers::MAIN_CENTER] = "MainCenter";
        initial[Layers::MAIN_MASK_LAYER] = "MainMaskLayer";
        initial[Layers::MAIN_MASK] = "MainMask";
        return initial;
    }();
    return names;
}

}  // namespace

std::optional<int> Layers::NameToLayer(std::string_view _name) {
    const auto& names = Names();
    for (int layer = 0; layer < kCount; ++layer) {
        // Unnamed layers hold empty strings, and skipping them keeps an empty name from matching
        // one. If two layers share a name, the lower number wins.
        if (!names[layer].empty() && names[layer] == _name) {
            return layer;
        }
    }
    return std::nullopt;
}

std::string Layers::LayerToName(int _layer) {
    if (_layer < 0 || _layer >= kCount) {
        return {};
    }
    return Names()[_layer];
}

bool Layers::SetName(int _layer, std::string _name) {
    if (_layer < 0 || _layer >= kCount || _name.empty()) {
        return false;
    }
    // The old name stops resolving from here on.
    Names()[_layer] = std::move(_name);
    return true;
}

}  // namespace engine
