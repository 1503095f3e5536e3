#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/SceneBase.h"
#include "board/BoardDialog.h"
#include "engine/tasks/WeakRef.h"

namespace engine {
class AnimatorController;
class Button;
class Image;
class TemplateLibrary;
class TextLabel;
}  // namespace engine

namespace kw {

class DropTableData;
class GachaItemElement;
class SpriteAnimObject;

// The gacha tree's dialog: one draw from an item drop table for Amber. It shows the balance
// before and after a draw and the odds of every item of the table; the board reads the drawn
// item ids once it has closed and creates them at the player's feet.
//
// The unit "GachaDialog": the widget "GachaDialog" on the root and the parts Window (Animator
// with "In" and "Out"), SS (SpriteAnimObject, outside Window so that the tree stays while the
// window fades), Window/Amber/Icon (Image), Window/Amber/Before and Window/Amber/After
// (TextLabel), Window/Odds (its children are the odds slots, each with Icon (Image) and Percent
// (TextLabel)), Window/PlayButton and Window/CloseButton (Button).
class GachaDialog final : public SceneBase, public BoardDialog::Gacha {
public:
    static constexpr const char* kName = "GachaDialog";
    // The draw animation and the special item that is the currency.
    static constexpr const char* kGachaAnimation = "other_gacha";
    static constexpr int32_t kAmberItemId = 1;

    GachaDialog() = default;

    void Initialize(int32_t _gachaItemDropId);
    void SetGachaItemDropId(int32_t _gachaItemDropId) override { Initialize(_gachaItemDropId); }
    std::vector<int32_t> DropItemIds() const override;
    // True once a draw has happened (even one that gave nothing).
    bool HasDrawn() const { return m_dropItemIds.has_value(); }

    void OnPlayButtonPressed();
    void OnCloseButtonPressed();

    void Ready(FinishEvent _finishEvent, Callback _callback) override;
    void Go() override;
    void Finish(Callback _callback) override;
    // Enter or Space draw, Esc closes.
    bool OnKeyCommand(engine::KeyCommand _command) override;

    // The odds of drop entries of these weights, in hundredths of a percent (the integer part
    // of weight / sum x 10000; all 0 when the weights sum to nothing).
    static std::vector<int32_t> Percents(const std::vector<int32_t>& _weights);
    // The Amber balance of the current save (0 without an entry).
    static int32_t AmberCount();

    // What the dialog shows, for tests and the headless driver.
    int32_t GachaAmberCostCount() const { return m_gachaAmberCostCount; }
    bool IsPlayEnabled() const;
    std::string BeforeText() const;
    std::string AfterText() const;
    // The shown odds slots' texts, in slot order.
    std::vector<std::string> ShownPercents() const;

    static void RegisterWidget(engine::TemplateLibrary& _library);

private:
    using Self = engine::WeakRef<GachaDialog>;

    void Bind();
    void SetupAmber();
    void SetupOdds();
    void SetPlayInteractable(bool _interactable);
    static engine::Task<> GoCoroutine(Self _self);
    // Hides the window, draws (when _isDraw) and takes the dialog off the stack.
    static engine::Task<> OutCoroutine(Self _self, bool _isDraw);
    static engine::Task<> FinishCoroutine(Self _self, Callback _callback);

    engine::AnimatorController* m_animator = nullptr;
    engine::Button* m_closeButton = nullptr;
    engine::Button* m_playButton = nullptr;
    SpriteAnimObject* m_ss = nullptr;
    engine::Image* m_amberIconImage = nullptr;
    engine::TextLabel* m_amberCountTextBefore = nullptr;
    engine::TextLabel* m_amberCountTextAfter = nullptr;
    std::vector<GachaItemElement*> m_gachaItemElementList;
    int32_t m_gachaAmberCostCount = 0;
    // Whether the cost setting could be read: without it nothing is drawn.
    bool m_hasCost = false;
    int32_t m_gachaItemDropId = -1;
    // The drop table row drawn from, when there is one.
    bool m_hasDropRow = false;
    std::optional<std::vector<int32_t>> m_dropItemIds;
    bool m_bound = false;
    // One press of play or close per dialog: the second during the "Out" animation is ignored.
    bool m_closing = false;
};

}  // namespace kw
