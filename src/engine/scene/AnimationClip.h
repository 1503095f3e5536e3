#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/base/Curve.h"

namespace engine {

// A tween clip: tracks that drive one property of a node (found by path from
// the animator's node) through keyframes over the clip's length in seconds.
class AnimationClip {
public:
    enum class Property {
        OPACITY,   // CanvasGroup alpha, else Image alpha, else TextLabel alpha
        POSITION,  // local x, y (and z when keys carry three values)
        SCALE,     // local x, y
        ROTATION,  // degrees
        COLOR,     // Image colour, else TextLabel colour: r, g, b (and a with four
                   // values)
        ACTIVE,    // the node's active flag: a value above 0.5 is active; it steps,
                   // never blends
    };
    // How the segment arriving at a key blends from the previous key.
    enum class Ease { LINEAR, EASE_IN, EASE_OUT, EASE_IN_OUT, STEP, CURVE };

    using Values = std::array<float, 4>;

    struct Key {
        float time = 0.0f;
        Values value{};
        Ease ease = Ease::LINEAR;
        Curve curve;  // for CURVE: maps the segment's 0..1 to the blend 0..1
    };

    struct Track {
        std::string path;  // from the animator's node; empty for the node itself
        Property property = Property::OPACITY;
        int components = 1;  // values per key that apply
        std::vector<Key> keys;
    };

    AnimationClip() = default;

    // The length set, else the time of the last key of any track.
    float Length() const;
    void SetLength(float _seconds) { m_length = _seconds; }
    bool HasLength() const noexcept { return m_length >= 0.0f; }

    // Keys are sorted by time.
    void AddTrack(Track _track);
    const std::vector<Track>& Tracks() const noexcept { return m_tracks; }

    // The track's values at _time (held flat before the first key and after the
    // last).
    static Values Sample(const Track& _track, float _time);
    // The blend 0..1 of an ease at _s in 0..1.
    static float Blend(Ease _ease, const Curve& _curve, float _s);
    // Values each property takes: {fewest, most}.
    static std::array<int, 2> ComponentRange(Property _property);

private:
    std::vector<Track> m_tracks;
    float m_length = -1.0f;
};

}  // namespace engine
