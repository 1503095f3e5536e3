/*
 * Turns an item id and level into the data of a generic icon and passes it to the linked Icon,
 * which does the drawing. The link comes from the template or a caller, or else from the widget's
 * own node in Awake, and Setup needs it in place.
 */
#include "game/ItemIcon.h"

#include "data/GameServices.h"
#include "data/IconLists.h"
#include "data/ItemData.h"
#include "data/MasterData.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/scene/TemplateObject.h"
#include "game/WidgetLink.h"

namespace kw {

void ItemIcon::Setup(const Data* _data) {
    Icon* icon = m_icon.Get();
    if (icon == nullptr) {
        engine::Log::Error("ItemIcon: \"" + GetNode().Path() + "\" has no Icon");
        return;
    }
    // These defaults stand when there is no data: no sprite and level 0, which make Icon::Setup
    // hide both the image and the parameter area.
    Icon::Data data(Icon::Data::ParamType::LEVEL, {}, 0);
    if (_data != nullptr) {
        data.m_param = _data->m_level;
        data.m_iconSprite = IconSprite(_data->m_itemId);
    }
    icon->Setup(data);
}

// Goes from item id to table row, then from the row's icon index to the list entry. A miss at
// either step ends in the empty sprite.
SpriteRef ItemIcon::IconSprite(int32_t _itemId) {
    const kw::ItemData* items = GameServices::Master().ItemData();
    const ItemData::Table* row = items != nullptr ? items->Find(_itemId) : nullptr;
    if (row != nullptr) {
        if (const IconData::Data* entry = IconLists::ItemIcon().At(row->IconIndex())) {
            return entry->IconSprite();
        }
    }
    return {};
}

void ItemIcon::SetIcon(Icon* _icon) {
    // Set for a null icon too, so an explicit "no icon" also stops Awake from falling back to the
    // widget's own node.
    m_iconSet = true;
    m_icon = _icon != nullptr ? engine::WeakRef<Icon>(_icon) : engine::WeakRef<Icon>();
}

void ItemIcon::Awake() {
    if (!m_iconSet) {
        if (Icon* own = GetNode().GetComponent<Icon>()) {
            m_icon = engine::WeakRef<Icon>(own);
        }
    }
}

void ItemIcon::RegisterWidget(engine::TemplateLibrary& _library) {
    _library.RegisterComponent(
        "ItemIcon", [](engine::Node& _node, const engine::TemplateObject& _o) {
            auto& widget = _node.AddComponent<ItemIcon>();
            LinkComponent<Icon>(_o, "icon", widget, &ItemIcon::SetIcon, true, "Icon");
        });
}

}  // namespace kw
