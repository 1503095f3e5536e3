/*
 * Keeps colour keys sorted by time and blends linearly between neighbours, holding the end colours
 * outside the keys. Parse reads entries of a colour with an optional @time and writes _out only
 * after all of them pass, so a failure leaves the old gradient in place.
 */
#include "game/ColorGradient.h"

#include <algorithm>
#include <charconv>

namespace kw {

ColorGradient::ColorGradient(std::vector<Key> _keys) : m_keys(std::move(_keys)) {
    // A stable sort keeps keys of equal time in their given order, which allows a hard change:
    // with two keys at 0.5, the blend runs up to the first and goes on from the second.
    std::stable_sort(m_keys.begin(), m_keys.end(),
                     [](const Key& _a, const Key& _b) { return _a.time < _b.time; });
}

bool ColorGradient::Parse(const std::vector<std::string>& _entries, ColorGradient& _out,
                          std::string* _error) {
    auto fail = [_error](std::string _message) {
        if (_error != nullptr) {
            *_error = std::move(_message);
        }
        return false;
    };
    std::vector<Key> keys;
    int timed = 0;
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        const std::string& entry = _entries[i];
        const std::size_t at = entry.find('@');
        const std::string colorText = entry.substr(0, at);
        const auto color = engine::ParseHtmlColor(colorText);
        if (!color) {
            return fail("entry " + std::to_string(i) + ": \"" + colorText + "\" is no colour");
        }
        Key key{0.0f, *color};
        if (at != std::string::npos) {
            const std::string timeText = entry.substr(at + 1);
            const auto [end, ec] =
                std::from_chars(timeText.data(), timeText.data() + timeText.size(), key.time);
            // The number must use up the whole text, so "0.5x" is refused, as is an empty time
            // after the @.
            if (ec != std::errc() || end != timeText.data() + timeText.size() || key.time < 0.0f ||
                key.time > 1.0f) {
                return fail("entry " + std::to_string(i) + ": \"" + timeText +
                            "\" is no time 0..1");
            }
            ++timed;
        }
        keys.push_back(key);
    }
    if (timed != 0 && timed != static_cast<int>(keys.size())) {
        return fail("either every entry has an @time or none has");
    }
    // Spreads untimed keys evenly: three get 0, 0.5 and 1. A single key stays at 0, which also
    // avoids dividing by zero.
    if (timed == 0 && keys.size() > 1) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            keys[i].time = static_cast<float>(i) / static_cast<float>(keys.size() - 1);
        }
    }
    _out = ColorGradient(std::move(keys));
    return true;
}

engine::Color ColorGradient::Evaluate(float _time) const {
    if (m_keys.empty()) {
        return {1.0f, 1.0f, 1.0f, 1.0f};
    }
    if (_time <= m_keys.front().time) {
        return m_keys.front().color;
    }
    for (std::size_t i = 1; i < m_keys.size(); ++i) {
        const Key& next = m_keys[i];
        // The strict test passes over keys at or before _time, so next.time is above last.time and
        // the division below can't be by zero.
        if (_time < next.time) {
            const Key& last = m_keys[i - 1];
            const float f = (_time - last.time) / (next.time - last.time);
            auto mix = [f](float _a, float _b) { return _a + (_b - _a) * f; };
            return {mix(last.color.r, next.color.r), mix(last.color.g, next.color.g),
                    mix(last.color.b, next.color.b), mix(last.color.a, next.color.a)};
        }
    }
    return m_keys.back().color;
}

}  // namespace kw
