#pragma once

#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/tasks/WeakRef.h"
#include "game/Icon.h"

namespace engine {
class TemplateLibrary;
}

namespace kw {

// An item's icon with its level as rank marks.
class ItemIcon final : public engine::Component {
public:
    class Data {
    public:
        Data() = default;
        Data(int32_t _itemId, int32_t _level) : m_itemId(_itemId), m_level(_level) {}

        int32_t m_itemId = 0;  // ItemData row id
        int32_t m_level = 0;
    };

    ItemIcon() = default;

    // The icon of the item row's icon index in the bundle's item icon list, with type LEVEL
    // and the level; no data (nullptr) gives no sprite and level 0. A missing row or icon is
    // logged and shows no sprite.
    void Setup(const Data* _data);
    void Setup(const Data& _data) { Setup(&_data); }

    // The picture of item row _itemId in the bundle's item icon list; empty for a missing row or
    // icon.
    static SpriteRef IconSprite(int32_t _itemId);

    Icon* GetIcon() const noexcept { return m_icon.Get(); }
    void SetIcon(Icon* _icon);

    // Template widget "ItemIcon": {"type": "ItemIcon", "icon": "Icon"} (the node with the
    // Icon; the widget's own node when absent).
    static void RegisterWidget(engine::TemplateLibrary& _library);

protected:
    void Awake() override;

private:
    engine::WeakRef<Icon> m_icon;
    bool m_iconSet = false;
};

}  // namespace kw
