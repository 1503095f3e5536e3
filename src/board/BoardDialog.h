#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/SpriteRef.h"

namespace kw {

// The faces of the dialogs that the turn engine fills and reads. The dialogs live above the board
// (they are screens of the dialog stack), so the engine knows them only through these interfaces: a
// dialog implements the one of its kind, and the engine's on-added and on-removed callbacks receive
// the dialog's component and look for it.
class BoardDialog {
public:
    // Dialog names the engine opens.
    static constexpr const char* kCommonDialog = "CommonDialog";
    static constexpr const char* kNotificationDialog = "NotificationDialog";
    static constexpr const char* kItemConfirmationDialog = "ItemConfirmationDialog";
    static constexpr const char* kBoxDialog = "BoxDialog";
    static constexpr const char* kDocumentDialog = "DocumentDialog";
    static constexpr const char* kGachaDialog = "GachaDialog";
    static constexpr const char* kSelectIconDialog = "SelectIconDialog";

    // "CommonDialog": a question with yes and no, or a notice with one button.
    class Common {
    public:
        virtual ~Common() = default;
        virtual void SetupConfirmation(int32_t _titleId, int32_t _messageId) = 0;
        virtual void SetupNotification(int32_t _titleId, int32_t _messageId) = 0;
        virtual bool IsYes() const = 0;
    };

    // "NotificationDialog": a status gained or a carried item shown.
    class Notification {
    public:
        enum class Type : int32_t { STATUS = 0, ITEM = 1 };
        virtual ~Notification() = default;
        // _id is a status id for STATUS and a carried item's own id for ITEM.
        virtual void Initialize(Type _type, int32_t _id) = 0;
    };

    // "ItemConfirmationDialog": take or eat the item the player stands on.
    class ItemConfirmation {
    public:
        virtual ~ItemConfirmation() = default;
        virtual void Initialize(int32_t _itemId, int32_t _itemParam,
                                std::function<void()> _getButtonEvent,
                                std::function<void()> _eatButtonEvent) = 0;
    };

    // "GachaDialog": one draw from an item drop table.
    class Gacha {
    public:
        virtual ~Gacha() = default;
        virtual void SetGachaItemDropId(int32_t _gachaItemDropId) = 0;
        // The drawn item ids in draw order; empty when nothing was drawn.
        virtual std::vector<int32_t> DropItemIds() const = 0;
    };

    // "SelectIconDialog": the choice of one status.
    class SelectIcon {
    public:
        class ElementData {
        public:
            ElementData() = default;
            ElementData(int32_t _id, SpriteRef _iconSprite, std::string _iconName,
                        std::string _iconInfo, bool _isDisable)
                : m_id(_id),
                  m_iconSprite(std::move(_iconSprite)),
                  m_iconName(std::move(_iconName)),
                  m_iconInfo(std::move(_iconInfo)),
                  m_isDisable(_isDisable) {}

            int32_t Id() const { return m_id; }
            const SpriteRef& IconSprite() const { return m_iconSprite; }
            const std::string& IconName() const { return m_iconName; }
            const std::string& IconInfo() const { return m_iconInfo; }
            bool IsDisable() const { return m_isDisable; }

        private:
            int32_t m_id = -1;
            SpriteRef m_iconSprite;
            std::string m_iconName;
            std::string m_iconInfo;
            bool m_isDisable = false;
        };

        virtual ~SelectIcon() = default;
        virtual void Initialize(std::vector<ElementData> _elementDataList) = 0;
        // The entry on display when the dialog closed; negative for no selection.
        virtual int32_t SelectIndex() const = 0;
    };
};

}  // namespace kw
