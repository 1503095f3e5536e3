#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Display layers: 32 numbered layers that cameras pick by mask, some of them
// named. The usual names exist from the start; the game may name more.
class Layers {
public:
    static constexpr int kCount = 32;
    static constexpr int DEFAULT = 0;
    static constexpr int UI = 5;
    static constexpr int MAIN_CENTER = 8;
    static constexpr int MAIN_MASK_LAYER = 9;
    static constexpr int MAIN_MASK = 10;

    // The layer of a name, nothing for a name that was never given.
    static std::optional<int> NameToLayer(std::string_view _name);
    // The name of a layer, empty for an unnamed or out-of-range one.
    static std::string LayerToName(int _layer);
    // Names (or renames) a layer; false for a layer outside 0..31 or an empty
    // name.
    static bool SetName(int _layer, std::string _name);

    static constexpr std::uint32_t Mask(int _layer) {
        return _layer >= 0 && _layer < kCount ? (std::uint32_t{1} << _layer) : 0u;
    }
    static constexpr std::uint32_t kEverything = 0xffffffffu;
};

}  // namespace engine
