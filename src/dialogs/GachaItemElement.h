#pragma once

#include <cstdint>
#include <string>

#include "data/SpriteRef.h"
#include "engine/scene/Component.h"
#include "engine/tasks/WeakRef.h"

namespace engine {
class Image;
class TextLabel;
}  // namespace engine

namespace kw {

// One line of the gacha's odds: what a draw can give and how likely it is.
class GachaItemElement final : public engine::Component {
public:
    GachaItemElement() = default;

    void SetParts(engine::Image* _icon, engine::TextLabel* _percent);

    // Shows _iconSprite and the chance _percent in hundredths of a percent (1234 is "12.34%").
    void Setup(const SpriteRef& _iconSprite, int32_t _percent);

    // The text "{0}%" of _percent x 0.01, as the element shows it.
    static std::string PercentText(int32_t _percent);

    const std::string& ShownPercent() const;

private:
    engine::WeakRef<engine::Image> m_icon;
    engine::WeakRef<engine::TextLabel> m_percent;
};

}  // namespace kw
