#pragma once

#include <string>
#include <vector>

#include "engine/base/Color.h"

namespace kw {

// Colours along 0..1 (a gauge's colour by how full it is): linear between keys, flat before
// the first and after the last.
class ColorGradient {
public:
    struct Key {
        float time = 0.0f;
        engine::Color color;
    };

    ColorGradient() = default;
    // Keys in any order; they are kept sorted by time.
    explicit ColorGradient(std::vector<Key> _keys);

    // Template form: one entry per key, "#rrggbb" (or any HTML colour) optionally followed by
    // "@time". Entries without times are spread evenly over 0..1; mixing both is refused.
    // Nothing, with the reason in *_error, for a bad entry.
    static bool Parse(const std::vector<std::string>& _entries, ColorGradient& _out,
                      std::string* _error);

    const std::vector<Key>& Keys() const noexcept { return m_keys; }
    // White for a gradient without keys.
    engine::Color Evaluate(float _time) const;

private:
    std::vector<Key> m_keys;
};

}  // namespace kw
