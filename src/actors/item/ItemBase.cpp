/*
 * Runs an item on the board: it lands, lies in a loop, asks for a check when the player is on its
 * cell, and may turn into another item. Set-up and effects are coroutines on the node, while
 * Action answers at once. The icon is a separate image that is moved between the sprite object and
 * one of its animated parts, so set-up has to take it back before the sprite is replaced and hang
 * it up again afterwards. A transform runs the same set-up on the same object.
 */
#include "actors/item/ItemBase.h"

#include <memory>
#include <utility>

#include "board/BoardContext.h"
#include "board/ObjectManagerBase.h"
#include "data/IconLists.h"
#include "data/MasterData.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/render/Image.h"
#include "engine/scene/Button.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/Invoke.h"
#include "engine/tasks/Signal.h"
#include "engine/tasks/Until.h"
#include "save/SaveData.h"
#include "spriteanim/SpriteAnimObject.h"

namespace kw {

namespace {

// Null stands for both a missing table and an unknown id, and callers treat the two alike.
const ItemData::Table* FindItemRow(const MasterData& _master, int32_t _id) {
    const ItemData* items = _master.ItemData();
    return items != nullptr ? items->Find(_id) : nullptr;
}

}  // namespace

void ItemBase::Setup(FinishCallback _firstFinish, FinishCallback _secondFinish) {
    if (CanStartSetup("ItemBase", _firstFinish, _secondFinish)) {
        GetNode().StartTask(SetupCoroutine(std::move(_firstFinish), std::move(_secondFinish)));
    }
}

ObjectStatus ItemBase::GetObjectStatus(Grid _grid) {
    return Basic() != nullptr && _grid == Basic()->Grid() ? ObjectStatus::OPEN
                                                          : ObjectStatus::NOT_EXIST;
}

// Reports in the same call, with an empty list when the player is elsewhere, so the turn gets its
// answer either way.
void ItemBase::Action(const MoveParam& /*_moveParam*/) {
    std::vector<ObjectActionData> datas;
    if (IsPlayerOnCell()) {
        const int32_t id = Basic()->Id();
        // Without a row the item counts as an ordinary one. For example, with m_param 3 an
        // ordinary item sends 3 and a special one sends -1.
        const ItemData::Table* row = FindItemRow(Context().Master(), id);
        // A special item has no growth of its own to hand on.
        const bool isSpecial = row != nullptr && row->ItemType() == ItemData::Table::Type::SPECIAL;
        datas.push_back(ObjectActionData::Create(ActionEffectData::ValueType::ITEM_CHECK, id,
                                                 isSpecial ? -1 : m_param));
    }
    engine::Invoke(m_actionFinishFunc, std::move(datas));
}

void ItemBase::Receive(const ObjectActionData& _objectActionData) {
    // As no coroutine can be started without a scene, the empty answer is given here.
    if (GetNode().GetScene() == nullptr) {
        engine::Invoke(m_actionFinishFunc, std::vector<ObjectActionData>{});
        return;
    }
    GetNode().StartTask(ReceiveCoroutine(_objectActionData));
}

Vector3 ItemBase::GetOffset() {
    // Flat on the floor: everything standing on the cell is drawn in front of it.
    return Vector3(0.0f, 0.0f, 0.0f);
}

engine::Task<> ItemBase::SetupCoroutine(FinishCallback _firstFinish, FinishCallback _secondFinish) {
    m_isDelete = false;
    const ItemData::Table* row = FindItemRow(Context().Master(), Basic()->Id());
    // The order of these three calls matters: the icon leaves the old part, the sprite is set up,
    // and then the icon is hung on a part of the new one.
    ResetItemIcon();
    SetupSSObject(kSSName);
    SetupItemIcon(row);

    if (engine::Button* button = InfoButton()) {
        // Set-up runs again after a transform, and a listener left from the last time would make
        // one press count twice.
        button->ClearOnClick();
        // The button's listener holds the item weakly, so a press after the item is gone does
        // nothing.
        engine::WeakRef<ItemBase> self(this);
        button->AddOnClick([self] {
            if (ItemBase* item = self.Get()) {
                item->OnInfoButtonPressed();
            }
        });
    }

    if (SpriteAnimObject* ss = SS()) {
        engine::Signal landed;
        ss->SetAnimationOnce(kAppearAnimation, false, landed.Setter());
        // The set-up stays here until the landing animation has ended; without a sprite the wait
        // is skipped and the callbacks still run.
        co_await engine::Until(landed);
    }

    // ReceiveCoroutine tests effects against this list, so filling it after the landing is what
    // first lets an effect find the item.
    m_attributes = {Attribute::GROUND};
    if (SpriteAnimObject* ss = SS()) {
        ss->SetAnimationLoop(kLieAnimation);
    }
    engine::Invoke(_firstFinish);
    engine::Invoke(_secondFinish);
}

// Effects other than CHANGE, and those that miss the cell or the attributes, fall through to the
// empty report. After a change the report waits until the new item has landed.
engine::Task<> ItemBase::ReceiveCoroutine(ObjectActionData _objectActionData) {
    if (_objectActionData.ActionValueType() == ActionEffectData::ValueType::CHANGE &&
        _objectActionData.IsReceive(Basic()->Grid(), m_attributes)) {
        // Any ordinary item may come out; a special one never does.
        std::vector<int32_t> ids;
        // The item's present id is not left out, so the draw may give the same item again.
        if (const ItemData* items = Context().Master().ItemData()) {
            for (const ItemData::Table& table : items->Tables()) {
                if (table.ItemType() == ItemData::Table::Type::ITEM) {
                    ids.push_back(table.Id());
                }
            }
        }
        // With no ordinary item in the table there is nothing to draw from, and the item stays as
        // it is.
        if (!ids.empty()) {
            const int index = Context().Random().Range(0, static_cast<int>(ids.size()));
            co_await SetupTransform(ids[static_cast<size_t>(index)]);
        }
    }
    engine::Invoke(m_actionFinishFunc, std::vector<ObjectActionData>{});
}

engine::Task<> ItemBase::SetupTransform(int32_t _id) {
    // SetupCoroutine reads the id from the basic data, so this has to be replaced first. The
    // callbacks are null because the caller awaits the landing itself.
    SetupObject(std::make_shared<BasicData>(_id, Basic()->Grid()));
    co_await SetupCoroutine(nullptr, nullptr);
}

// Needs the sprite object to exist already and returns without an icon otherwise. The image is
// made once, and later set-ups reuse it while it lives.
void ItemBase::SetupItemIcon(const ItemData::Table* _row) {
    engine::Node* ssObject = SSObject();
    if (ssObject == nullptr) {
        return;
    }
    engine::Image* icon = m_itemIcon.Get();
    if (icon == nullptr) {
        engine::Node* node = ssObject->CreateChild(kIconNodeName);
        icon = &node->AddComponent<engine::Image>();
        icon->SetSize({kIconSize, kIconSize});
        // The icon only shows a picture, so it is kept out of pointer hits.
        icon->SetRaycastTarget(false);
        m_itemIcon = engine::WeakRef<engine::Image>(icon);
    }
    engine::Node& iconNode = icon->GetNode();
    SpriteAnimObject* ss = SS();
    engine::Node* part = ss != nullptr ? ss->GetPartsTransform(kIconPart) : nullptr;
    if (part == nullptr) {
        engine::Log::Warn(GetNode().Name() + ": the animation has no part \"" +
                          std::string(kIconPart) + "\" for the item icon");
        // Without the part the icon hangs on the sprite object itself: it still shows, but does
        // not follow the part's movement.
        part = ssObject;
    }
    iconNode.SetParent(part, engine::Node::ParentMode::KEEP_LOCAL);
    iconNode.SetLayerRecursive(part->Layer());
    // The position is set after the parent is changed, so an offset kept from the last parent does
    // not carry over.
    iconNode.SetLocalPosition(0.0f, 0.0f, kIconDepth);

    const IconData::Data* data =
        _row != nullptr ? Context().Icons(IconLists::Kind::ITEM).At(_row->IconIndex()) : nullptr;
    if (data != nullptr) {
        data->IconSprite().ApplyTo(*icon);
    } else {
        // The image is reused across transforms, so without this an item with no icon data would
        // show the icon of the one before.
        icon->ClearPicture();
    }
}

void ItemBase::ResetItemIcon() {
    engine::Image* icon = m_itemIcon.Get();
    engine::Node* ssObject = SSObject();
    // Does nothing before the first set-up, when there is no icon yet, or when the icon already
    // hangs directly under the sprite object.
    if (icon != nullptr && ssObject != nullptr && icon->GetNode().Parent() != ssObject) {
        icon->GetNode().SetParent(ssObject, engine::Node::ParentMode::KEEP_LOCAL);
    }
}

void ItemBase::OnInfoButtonPressed() {
    const int32_t id = Basic()->Id();
    // The item is noted in the save's memory before the event goes out. The event carries m_param
    // as it is, even for a special item, unlike the request in Action.
    Context().Save().Param().AddMemory(SaveData::Parameter::Memory::Type::ITEM, id);
    engine::Invoke(m_onInfoButtonPressEvent, ObjectType::ITEM, id, m_param);
}

// A true answer also means that Basic() is not null, which Action relies on when it reads the id.
bool ItemBase::IsPlayerOnCell() const {
    // The player is solid on its own cell, so its manager's occupancy answers where it stands
    // without reaching into the player's class.
    ObjectManagerBase* player = m_getManagerFunc ? m_getManagerFunc(ObjectType::PLAYER) : nullptr;
    return player != nullptr && Basic() != nullptr &&
           player->GetObjectStatus(Basic()->Grid()) != ObjectStatus::NOT_EXIST;
}

}  // namespace kw
