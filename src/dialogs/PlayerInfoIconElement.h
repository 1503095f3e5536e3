#pragma once

#include <cstdint>

#include "data/SpriteRef.h"
#include "engine/scene/Component.h"
#include "engine/tasks/WeakRef.h"

namespace engine {
class TemplateLibrary;
class TextLabel;
}  // namespace engine

namespace kw {

class Icon;

// One row of the player page's lists (a status, a special item): an icon with a number, a name
// and its description.
class PlayerInfoIconElement final : public engine::Component {
public:
    PlayerInfoIconElement() = default;

    // Shows _iconSprite with _param as its number (none for 0 or less) and the texts _nameId and
    // _infoId in the saved language.
    void Setup(const SpriteRef& _iconSprite, int32_t _param, int32_t _nameId, int32_t _infoId);

    Icon* GetIcon() const noexcept { return m_icon.Get(); }
    engine::TextLabel* TitleText() const noexcept { return m_titleText.Get(); }
    engine::TextLabel* InfoText() const noexcept { return m_infoText.Get(); }

    // Template widget "PlayerInfoIconElement" on a node with the children Icon (an Icon), Title
    // and Info (TextLabel).
    static void RegisterWidget(engine::TemplateLibrary& _library);

private:
    engine::WeakRef<Icon> m_icon;
    engine::WeakRef<engine::TextLabel> m_titleText;
    engine::WeakRef<engine::TextLabel> m_infoText;
};

}  // namespace kw
