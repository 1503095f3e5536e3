/*
 * Stores keyframed tracks and turns a time into property values. AddTrack puts a track's keys in
 * time order, and both Length and Sample rely on that order. Sample finds the two keys around a
 * time and mixes them by the weight Blend gives for the later key's ease.
 */
#include "engine/scene/AnimationClip.h"

#include <algorithm>

namespace engine {

float AnimationClip::Length() const {
    // A negative m_length means no length was set; a set length, even 0, wins over the keys.
    if (m_length >= 0.0f) {
        return m_length;
    }
    float length = 0.0f;
    for (const Track& track : m_tracks) {
        if (!track.keys.empty()) {
            length = std::max(length, track.keys.back().time);
        }
    }
    return length;
}

void AnimationClip::AddTrack(Track _track) {
    // Stable, so keys sharing a time keep their given order; Sample then jumps from the first to
    // the last of them.
    std::stable_sort(_track.keys.begin(), _track.keys.end(),
                     [](const Key& _a, const Key& _b) { return _a.time < _b.time; });
    m_tracks.push_back(std::move(_track));
}

float AnimationClip::Blend(Ease _ease, const Curve& _curve, float _s) {
    const float s = std::clamp(_s, 0.0f, 1.0f);
    switch (_ease) {
        case Ease::LINEAR:
            return s;
        case Ease::EASE_IN:
            return s * s;
        case Ease::EASE_OUT:
            return s * (2.0f - s);
        case Ease::EASE_IN_OUT:
            // Slow at both ends: s = 0.25 gives 0.0625 * 2.5 = 0.15625, and s = 0.5 gives 0.5.
            return s * s * (3.0f - 2.0f * s);
        case Ease::STEP:
            return s >= 1.0f ? 1.0f : 0.0f;
        case Ease::CURVE:
            return _curve.Evaluate(s);
    }
    return s;
}

AnimationClip::Values AnimationClip::Sample(const Track& _track, float _time) {
    const auto& keys = _track.keys;
    if (keys.empty()) {
        return {};
    }
    if (_time <= keys.front().time) {
        return keys.front().value;
    }
    if (_time >= keys.back().time) {
        return keys.back().value;
    }
    // First key strictly later than _time; the two early returns ensure it has a predecessor and
    // exists. With linear keys 0 at 0 s and 10 at 2 s, time 0.5 gives blend 0.25 and value 2.5.
    const auto next = std::upper_bound(keys.begin(), keys.end(), _time,
                                       [](float _t, const Key& _key) { return _t < _key.time; });
    const Key& a = *(next - 1);
    const Key& b = *next;
    const float span = b.time - a.time;
    Ease ease = b.ease;
    if (_track.property == Property::ACTIVE) {
        ease = Ease::STEP;
    }
    const float blend = span > 0.0f ? Blend(ease, b.curve, (_time - a.time) / span) : 1.0f;
    Values out{};
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = a.value[i] + (b.value[i] - a.value[i]) * blend;
    }
    return out;
}

std::array<int, 2> AnimationClip::ComponentRange(Property _property) {
    switch (_property) {
        case Property::OPACITY:
        case Property::ROTATION:
        case Property::ACTIVE:
            return {1, 1};
        case Property::POSITION:
            return {2, 3};
        case Property::SCALE:
            return {1, 2};
        case Property::COLOR:
            return {3, 4};
    }
    return {1, 1};
}

}  // namespace engine
