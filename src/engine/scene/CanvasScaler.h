#pragma once

#include "engine/base/Vector2.h"
#include "engine/scene/Component.h"

namespace engine {

// How a screen-space canvas maps its reference resolution onto the real screen:
// the scale factor blends (in log space) between matching the width (0) and
// matching the height (1).
class CanvasScaler final : public Component {
public:
    static constexpr Vector2 kReferenceResolution{1080.0f, 1920.0f};

    CanvasScaler() = default;

    const Vector2& ReferenceResolution() const noexcept { return m_referenceResolution; }
    void SetReferenceResolution(Vector2 _resolution);
    float MatchWidthOrHeight() const noexcept { return m_match; }
    // Clamped to 0..1.
    void SetMatchWidthOrHeight(float _match);

    // Screen pixels per canvas unit on a screen of this size.
    float ScaleFactor(int _screenWidth, int _screenHeight) const;

    // The game's rule: match the height (1) when the screen is at least twice as
    // wide as it is high (integer quotient), otherwise match the width (0).
    static float MatchForScreen(int _screenWidth, int _screenHeight);

private:
    void Changed();

    Vector2 m_referenceResolution = kReferenceResolution;
    float m_match = 0.0f;
};

}  // namespace engine
