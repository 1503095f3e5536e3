#pragma once

#include <cstdint>
#include <vector>

#include "board/CharaBase.h"
#include "data/ItemData.h"
#include "engine/tasks/Task.h"
#include "engine/tasks/WeakRef.h"

namespace engine {
class Image;
}

namespace kw {

// An item lying on the board until the player steps onto it. It blocks nothing; when the
// player ends a move on it, it asks for the item check (take, eat or leave it); a CHANGE
// effect turns it into another ordinary item.
class ItemBase final : public CharaBase {
public:
    // The animation every item lies in; the item's own icon is shown on its part "part_1".
    static constexpr const char* kSSName = "other_item";
    static constexpr const char* kIconPart = "part_1";
    static constexpr const char* kIconNodeName = "ItemIcon";
    // Drawn size of the icon (a cell is 96), and its depth just in front of the part.
    static constexpr float kIconSize = 64.0f;
    static constexpr float kIconDepth = -2.0f;
    // Animations: the item landing on the board, then lying there.
    static constexpr int kAppearAnimation = 0;
    static constexpr int kLieAnimation = 1;

    ItemBase() = default;

    void Setup(FinishCallback _firstFinish, FinishCallback _secondFinish) override;
    // OPEN on its own cell (the player may step onto it), NOT_EXIST elsewhere.
    ObjectStatus GetObjectStatus(Grid _grid) override;
    // The item check: one ITEM_CHECK request while the player stands on the item's cell.
    void Action(const MoveParam& _moveParam) override;
    void Receive(const ObjectActionData& _objectActionData) override;

    int32_t Param() const { return m_param; }
    void SetParam(int32_t _param) { m_param = _param; }
    // Empty until the item's set-up has shown it: an item still landing is reached by nothing.
    const std::vector<Attribute>& Attributes() const { return m_attributes; }
    // The image showing the item's icon; null before the first set-up.
    engine::Image* ItemIcon() const { return m_itemIcon.Get(); }

protected:
    Vector3 GetOffset() override;

private:
    engine::Task<> SetupCoroutine(FinishCallback _firstFinish, FinishCallback _secondFinish);
    engine::Task<> ReceiveCoroutine(ObjectActionData _objectActionData);
    // The item becomes item _id on the same cell and lands again; its param stays.
    engine::Task<> SetupTransform(int32_t _id);

    // Puts the icon of _row on the icon image, hung on the animation's icon part.
    void SetupItemIcon(const ItemData::Table* _row);
    // Takes the icon back under the drawn part, so a new animation instance cannot take it
    // down with its parts.
    void ResetItemIcon();
    void OnInfoButtonPressed();
    bool IsPlayerOnCell() const;

    engine::WeakRef<engine::Image> m_itemIcon;
    int32_t m_param = 0;
    std::vector<Attribute> m_attributes;
};

}  // namespace kw
