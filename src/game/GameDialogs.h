#pragma once

#include <cstdint>
#include <functional>

namespace kw {

// The faces of the dialogs the game screen opens over a run, beside the board's own
// (BoardDialog). The dialogs are units of the dialog stack; the game screen fills them from its
// on-added callback by looking for the face on the dialog's component, so a dialog that is not
// there yet (or a unit that builds nothing) costs the stack's log line and nothing else.
class GameDialogs {
public:
    static constexpr const char* kBackMenuDialog = "BackMenuDialog";
    static constexpr const char* kPlayerInfoDialog = "PlayerInfoDialog";
    static constexpr const char* kSettingDialog = "SettingDialog";
    static constexpr const char* kScenarioDialog = "ScenarioDialog";

    using Callback = std::function<void()>;

    // "DocumentDialog" opened on one entry (a character or an item of the board or the bag).
    class DocumentDirect {
    public:
        enum class DocumentType : int32_t { ENEMY = 0, ITEM = 1, STATUS = 2 };
        virtual ~DocumentDirect() = default;
        // _param: an item's level parameter or an enemy's life; negative for an entry that is not
        // an owned object. Empty button callbacks hide or disable those buttons.
        virtual void Initialize(Callback _goEvent, DocumentType _type, int32_t _id, int32_t _param,
                                Callback _closeButtonPressEvent, Callback _itemEvolutionButtonEvent,
                                Callback _itemDropButtonPressEvent,
                                Callback _itemEatButtonPressEvent) = 0;
    };

    // "DocumentDialog" opened as the encyclopedia's list pages.
    class DocumentList {
    public:
        virtual ~DocumentList() = default;
        virtual void Initialize(Callback _goEvent, Callback _closeButtonPressEvent) = 0;
    };

    // "PlayerInfoDialog": the player's page with the auto-mode button.
    class PlayerInfo {
    public:
        virtual ~PlayerInfo() = default;
        virtual void Initialize(Callback _goEvent, int32_t _playerId,
                                Callback _autoModeButtonPressEvent,
                                Callback _closeButtonPressEvent) = 0;
    };

    // "BackMenuDialog": leave to the title or open the encyclopedia.
    class BackMenu {
    public:
        virtual ~BackMenu() = default;
        virtual void Initialize(Callback _titleBackButtonEvent, Callback _documentButtonEvent) = 0;
    };
};

}  // namespace kw
