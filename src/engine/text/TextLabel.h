#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/scene/Component.h"

namespace engine {

// A text to draw: the rich-text source (<color=#rrggbb>, <b>, <size=N>), its
// size, colour, alignment in the node's rect and the width at which it wraps.
// Layout and rasterising belong to the text renderer, which may cache by
// Revision().
class TextLabel final : public Component {
public:
    static constexpr Kind kKind = Kind::TEXT_LABEL;

    enum class Alignment {
        UPPER_LEFT,
        UPPER_CENTER,
        UPPER_RIGHT,
        MIDDLE_LEFT,
        MIDDLE_CENTER,
        MIDDLE_RIGHT,
        LOWER_LEFT,
        LOWER_CENTER,
        LOWER_RIGHT,
    };

    TextLabel() = default;

    const std::string& Text() const noexcept { return m_text; }
    void SetText(std::string _text);
    float FontSize() const noexcept { return m_fontSize; }
    void SetFontSize(float _size);
    const Color& GetColor() const noexcept { return m_color; }
    void SetColor(const Color& _color);
    float Alpha() const noexcept { return m_color.a; }
    void SetAlpha(float _alpha);
    Alignment GetAlignment() const noexcept { return m_alignment; }
    void SetAlignment(Alignment _alignment);
    // 0: no wrapping.
    float WrapWidth() const noexcept { return m_wrapWidth; }
    void SetWrapWidth(float _width);
    // Extra space between lines, as a factor of the line height (1: normal).
    float LineSpacing() const noexcept { return m_lineSpacing; }
    void SetLineSpacing(float _spacing);

    bool RaycastTarget() const noexcept { return m_raycastTarget; }
    void SetRaycastTarget(bool _target) noexcept { m_raycastTarget = _target; }
    bool IsRaycastTarget() const override { return m_raycastTarget; }

    unsigned Revision() const noexcept { return m_revision; }

private:
    std::string m_text;
    float m_fontSize = 36.0f;
    Color m_color{1.0f, 1.0f, 1.0f, 1.0f};
    Alignment m_alignment = Alignment::MIDDLE_CENTER;
    float m_wrapWidth = 0.0f;
    float m_lineSpacing = 1.0f;
    bool m_raycastTarget = false;
    unsigned m_revision = 0;
};

}  // namespace engine
