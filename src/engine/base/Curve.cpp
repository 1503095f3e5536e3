/*
 * Evaluates a curve as cubic Hermite pieces over a key list that stays sorted by time. The
 * constructor sorts the list and AddKey inserts in place, which lets Evaluate find its segment by
 * binary search. Times outside the keys take the value of the nearest end.
 */
#include "engine/base/Curve.h"

#include <algorithm>

namespace engine {

namespace {

bool EarlierKey(const Curve::Key& _a, const Curve::Key& _b) {
    return _a.time < _b.time;
}

}  // namespace

Curve::Curve(std::vector<Key> _keys) : m_keys(std::move(_keys)) {
    // Stable, so keys that share a time keep the order they were given in, as they do with AddKey.
    std::stable_sort(m_keys.begin(), m_keys.end(), EarlierKey);
}

Curve Curve::Linear(float _timeStart, float _valueStart, float _timeEnd, float _valueEnd) {
    const float span = _timeEnd - _timeStart;
    // Equal start and end times would divide by zero; the slope is 0 then.
    const float slope = span != 0.0f ? (_valueEnd - _valueStart) / span : 0.0f;
    return Curve({{_timeStart, _valueStart, slope, slope}, {_timeEnd, _valueEnd, slope, slope}});
}

Curve Curve::EaseInOut(float _timeStart, float _valueStart, float _timeEnd, float _valueEnd) {
    return Curve({{_timeStart, _valueStart, 0.0f, 0.0f}, {_timeEnd, _valueEnd, 0.0f, 0.0f}});
}

void Curve::AddKey(const Key& _key) {
    // After keys of the same time, so a later key at one time wins on the right.
    m_keys.insert(std::upper_bound(m_keys.begin(), m_keys.end(), _key, EarlierKey), _key);
}

float Curve::Evaluate(float _time) const {
    if (m_keys.empty()) {
        return 0.0f;
    }
    if (_time <= m_keys.front().time) {
        return m_keys.front().value;
    }
    if (_time >= m_keys.back().time) {
        return m_keys.back().value;
    }
    // The first key strictly after _time, and the one before it.
    const auto next =
        std::upper_bound(m_keys.begin(), m_keys.end(), Key{_time, 0, 0, 0}, EarlierKey);
    // The end checks above leave a.time <= _time < b.time, so next - 1 exists and span is above
    // zero.
    const Key& a = *(next - 1);
    const Key& b = *next;
    const float span = b.time - a.time;
    const float s = (_time - a.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor span. At s =
    // 0.5 both values weigh 0.5 and the tangents 0.125 and -0.125.
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace engine
