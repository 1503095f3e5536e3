#pragma once

#include <vector>

namespace engine {

// An easing curve: keyframes with in and out tangents, cubic Hermite between them, flat before
// the first key and after the last. Tweens evaluate it on 0..1.
class Curve {
public:
    struct Key {
        float time = 0.0f;
        float value = 0.0f;
        float inTangent = 0.0f;   // slope arriving at the key
        float outTangent = 0.0f;  // slope leaving the key
    };

    Curve() = default;
    // Keys in any order; they are kept sorted by time.
    explicit Curve(std::vector<Key> _keys);

    // A straight line from (_timeStart, _valueStart) to (_timeEnd, _valueEnd); 0 to 1 by default.
    static Curve Linear(float _timeStart = 0.0f, float _valueStart = 0.0f, float _timeEnd = 1.0f,
                        float _valueEnd = 1.0f);
    // Flat at both ends (zero tangents); 0 to 1 by default.
    static Curve EaseInOut(float _timeStart = 0.0f, float _valueStart = 0.0f, float _timeEnd = 1.0f,
                           float _valueEnd = 1.0f);

    void AddKey(const Key& _key);
    const std::vector<Key>& Keys() const noexcept { return m_keys; }

    // 0 for a curve without keys.
    float Evaluate(float _time) const;

private:
    std::vector<Key> m_keys;
};

}  // namespace engine
