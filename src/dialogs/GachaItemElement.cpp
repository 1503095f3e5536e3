/*
 * Fills one line of the odds with a sprite and a chance, holding its icon and label through weak
 * references so that a part already destroyed is skipped instead of dereferenced.
 */
#include "dialogs/GachaItemElement.h"

#include "engine/render/Image.h"
#include "engine/text/Format.h"
#include "engine/text/TextLabel.h"

namespace kw {

void GachaItemElement::SetParts(engine::Image* _icon, engine::TextLabel* _percent) {
    m_icon = engine::WeakRef<engine::Image>(_icon);
    m_percent = engine::WeakRef<engine::TextLabel>(_percent);
}

void GachaItemElement::Setup(const SpriteRef& _iconSprite, int32_t _percent) {
    if (engine::Image* icon = m_icon.Get()) {
        _iconSprite.ApplyTo(*icon);
    }
    if (engine::TextLabel* percent = m_percent.Get()) {
        percent->SetText(PercentText(_percent));
    }
}

std::string GachaItemElement::PercentText(int32_t _percent) {
    // Divided rather than multiplied by 0.01: 1234 * 0.01 is not the double nearest 12.34.
    return engine::Format("{0}%", static_cast<double>(_percent) / 100.0);
}

// Returns a reference, so the empty fallback is static: an ordinary local string would be gone
// once the call returned.
const std::string& GachaItemElement::ShownPercent() const {
    static const std::string kNone;
    const engine::TextLabel* percent = m_percent.Get();
    return percent != nullptr ? percent->Text() : kNone;
}

}  // namespace kw
