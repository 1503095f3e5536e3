/*
 * Turns a screen size into pixels per canvas unit, and has the canvas on the same node, if there
 * is one, resize after each setting change.
 */
#include "engine/scene/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Canvas.h"
#include "engine/scene/Node.h"

namespace engine {

void CanvasScaler::SetReferenceResolution(Vector2 _resolution) {
    m_referenceResolution = _resolution;
    Changed();
}

void CanvasScaler::SetMatchWidthOrHeight(float _match) {
    m_match = std::clamp(_match, 0.0f, 1.0f);
    Changed();
}

void CanvasScaler::Changed() {
    if (Canvas* canvas = GetNode().GetComponent<Canvas>()) {
        canvas->RefreshSize();
    }
}

float CanvasScaler::ScaleFactor(int _screenWidth, int _screenHeight) const {
    // The logarithms below need positive ratios.
    if (_screenWidth <= 0 || _screenHeight <= 0 || m_referenceResolution.x <= 0.0f ||
        m_referenceResolution.y <= 0.0f) {
        return 1.0f;
    }
    const double logWidth = std::log2(_screenWidth / static_cast<double>(m_referenceResolution.x));
    const double logHeight =
        std::log2(_screenHeight / static_cast<double>(m_referenceResolution.y));
    // Blending exponents treats doubling and halving alike: ratios 2 and 0.5 at match 0.5 have
    // logs 1 and -1, which blend to 0 and give scale 1.
    const double blended = logWidth + (logHeight - logWidth) * m_match;
    return static_cast<float>(std::exp2(blended));
}

float CanvasScaler::MatchForScreen(int _screenWidth, int _screenHeight) {
    if (_screenHeight <= 0) {
        return 0.0f;
    }
    // 2159 by 1080 divides to 1 and matches the width.
    return _screenWidth / _screenHeight >= 2 ? 1.0f : 0.0f;
}

}  // namespace engine
