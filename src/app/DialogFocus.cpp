/*
 * Turns key commands into clicks and focus moves on a dialog's buttons. OnKeyCommand handles back
 * by itself; for the other commands it gathers the candidates afresh, makes sure one button has
 * the focus, then clicks it or moves on to the one Nearest picks. Every change of focus goes
 * through SetFocus, which keeps the focused button and the single frame node in step. Unit, button
 * and frame are held by references that can come back null, so each is tested before use.
 */
#include "app/DialogFocus.h"

#include <cmath>
#include <limits>

#include "engine/base/Color.h"
#include "engine/render/Image.h"
#include "engine/scene/Button.h"

namespace kw {

namespace {

// The frame around the focused button: bright enough to read on every dialog colour, thick
// enough to see at the small window size.
const engine::Color kFrameColor{1.0f, 0.85f, 0.25f, 1.0f};
constexpr float kFrameThickness = 8.0f;
// Measured from the button's edge to the middle of a strip: with a thickness of 8, the strip
// covers the range from 6 to 14 units outside the edge.
constexpr float kFrameMargin = 10.0f;
// A button further off the pressed line than this many times its distance along it counts only
// when no button lies closer to the line.
constexpr float kConeWidth = 2.0f;
// One unit off the line costs as much as two units along it.
constexpr float kSideWeight = 2.0f;

// Unit vectors with y pointing up, so the diagonals measure distance on the same scale as the
// straight directions. The mask wraps the index: 8 gives up again and -1 gives up-left.
engine::Vector2 DirectionVector(int _direction) {
    static constexpr float kD = 0.70710678f;
    static const engine::Vector2 kVectors[8] = {{0.0f, 1.0f},  {kD, kD},      {1.0f, 0.0f},
                                                {kD, -kD},     {0.0f, -1.0f}, {-kD, -kD},
                                                {-1.0f, 0.0f}, {-kD, kD}};
    return kVectors[_direction & 7];
}

// The middle of a button's rect in world units (its node's position without a rect).
engine::Vector2 Centre(const engine::Button& _button) {
    const engine::Node& node = _button.GetNode();
    if (!node.HasRect()) {
        const engine::Vector3 world = node.WorldPosition();
        return {world.x, world.y};
    }
    const engine::UiRect& rect = node.Rect();
    return node.LocalToWorld(
        {0.5f * (rect.Left() + rect.Right()), 0.5f * (rect.Bottom() + rect.Top())});
}

bool IsShown(const engine::Button& _button) {
    return _button.GetNode().ActiveInHierarchy() && _button.IsInteractable();
}

}  // namespace

std::vector<engine::Button*> DialogFocus::Candidates() const {
    std::vector<engine::Button*> buttons;
    engine::Node* unit = m_unit.Get();
    if (unit == nullptr) {
        return buttons;
    }
    unit->GetComponentsInChildren<engine::Button>(buttons, false);
    std::erase_if(buttons, [](const engine::Button* _button) { return !IsShown(*_button); });
    return buttons;
}

// Splits the way to each candidate into a distance along the pressed direction and one sideways
// from it, and keeps the lowest score. Positions are compared in world units, so buttons under
// different parents can be ranked together.
engine::Button* DialogFocus::Nearest(const engine::Button& _from,
                                     const std::vector<engine::Button*>& _candidates,
                                     int _direction) {
    const engine::Vector2 from = Centre(_from);
    const engine::Vector2 dir = DirectionVector(_direction);
    engine::Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    bool bestInCone = false;
    for (engine::Button* candidate : _candidates) {
        if (candidate == &_from) {
            continue;
        }
        const engine::Vector2 to = Centre(*candidate);
        const float dx = to.x - from.x;
        const float dy = to.y - from.y;
        const float along = dx * dir.x + dy * dir.y;
        // Buttons behind, level with or barely ahead of the start are left out, which also keeps
        // the cone test below on positive distances.
        if (along <= 1.0f) {
            continue;
        }
        const float side = std::fabs(dx * dir.y - dy * dir.x);
        const bool inCone = side <= kConeWidth * along;
        // Pressing right, a button 100 across and 30 up scores 100 + 2 * 30 = 160, while one 60
        // across and 80 up scores 220, so the first wins although both are in the cone.
        const float score = along + kSideWeight * side;
        // A button in the cone beats one outside it whatever their scores; scores decide only
        // between equals. On a tie the earlier candidate stays.
        if ((inCone && !bestInCone) || (inCone == bestInCone && score < bestScore)) {
            best = candidate;
            bestScore = score;
            bestInCone = inCone;
        }
    }
    return best;
}

bool DialogFocus::OnKeyCommand(engine::KeyCommand _command, engine::Button* _preferred) {
    const int direction = engine::MoveDirection(_command);
    if (direction < 0 && _command != engine::KeyCommand::ATTACK &&
        _command != engine::KeyCommand::BACK) {
        return false;
    }
    // Handled before any focus is set, so back does not bring up the frame.
    if (_command == engine::KeyCommand::BACK) {
        return PressClose();
    }
    const std::vector<engine::Button*> candidates = Candidates();
    // Has to be read before EnsureFocus, which may set a focus and so hide that there was none.
    const bool hadFocus = Focused() != nullptr && IsShown(*Focused());
    engine::Button* focused = EnsureFocus(candidates, _preferred);
    if (focused == nullptr) {
        return false;
    }
    if (_command == engine::KeyCommand::ATTACK) {
        // Unlike a move, this acts on the first press too: without an earlier focus, the starting
        // button is focused and clicked in the same call.
        focused->Click();
        return true;
    }
    // The first move only shows where the focus is; the next ones walk it.
    if (hadFocus) {
        if (engine::Button* next = Nearest(*focused, candidates, direction)) {
            SetFocus(next);
        }
    }
    // The command counts as used even when no button lies that way and the focus stays put.
    return true;
}

// A focus that is still shown wins over _preferred, which matters only when a new start is needed.
// With nothing to start on, the focus is cleared and null returned.
engine::Button* DialogFocus::EnsureFocus(const std::vector<engine::Button*>& _candidates,
                                         engine::Button* _preferred) {
    engine::Button* focused = Focused();
    if (focused != nullptr && IsShown(*focused)) {
        return focused;
    }
    engine::Button* start = nullptr;
    if (_preferred != nullptr && IsShown(*_preferred)) {
        start = _preferred;
    } else if (!_candidates.empty()) {
        start = _candidates.front();
    }
    SetFocus(start);
    return start;
}

// One frame serves all buttons and is moved from one to the next as a child of the focused button.
// It is built on first use, and again if the old one has gone. Null hides the frame but keeps it
// for later.
void DialogFocus::SetFocus(engine::Button* _button) {
    m_focused = engine::WeakRef<engine::Button>(_button);
    engine::Node* frame = m_frame.Get();
    if (_button == nullptr) {
        if (frame != nullptr) {
            frame->SetActive(false);
        }
        return;
    }
    engine::Node& target = _button->GetNode();
    if (frame == nullptr) {
        frame = target.CreateChild(kFrameName);
        for (const char* edge : {"Top", "Bottom", "Left", "Right"}) {
            auto& image = frame->CreateChild(edge)->AddComponent<engine::Image>();
            image.SetColor(kFrameColor);
            // Pointer hits pass through the strips, so the frame does not block the button under
            // it.
            image.SetRaycastTarget(false);
        }
        m_frame = engine::NodeRef(frame);
    } else {
        frame->SetParent(&target, engine::Node::ParentMode::RESET_LOCAL);
    }
    frame->SetActive(true);
    frame->SetLayerRecursive(target.Layer());
    // Drawn last among the button's children, so the frame lies over the button's own art.
    frame->SetAsLastSibling();
    const engine::UiRect rect = target.HasRect() ? target.Rect() : engine::UiRect{};
    // A button of 200 by 60 gets a frame of 220 by 80, measured between the middles of opposite
    // strips.
    const float width = rect.size.x + 2.0f * kFrameMargin;
    const float height = rect.size.y + 2.0f * kFrameMargin;
    const float cx = 0.5f * (rect.Left() + rect.Right());
    const float cy = 0.5f * (rect.Bottom() + rect.Top());
    frame->SetLocalPosition(cx, cy, 0.0f);
    // Each strip is longer by one thickness so that the corners close. In the 220 by 80 case the
    // top strip is 228 long and reaches 114 to each side, just where the outer edge of the side
    // strips lies (110 + 4).
    const struct {
        const char* name;
        float x, y, w, h;
    } edges[] = {
        {"Top", 0.0f, 0.5f * height, width + kFrameThickness, kFrameThickness},
        {"Bottom", 0.0f, -0.5f * height, width + kFrameThickness, kFrameThickness},
        {"Left", -0.5f * width, 0.0f, kFrameThickness, height + kFrameThickness},
        {"Right", 0.5f * width, 0.0f, kFrameThickness, height + kFrameThickness},
    };
    for (const auto& edge : edges) {
        // The names here must match those the strips were created with. Places and sizes are set
        // on every focus change, as buttons differ in size.
        engine::Node* node = frame->Find(edge.name);
        node->SetLocalPosition(edge.x, edge.y, 0.0f);
        node->GetComponent<engine::Image>()->SetSize({edge.w, edge.h});
    }
}

// Searches the candidates only, so a hidden or disabled close button is not pressed. It returns
// right after the click, so the list is not read again once the button's handler has run.
bool DialogFocus::PressClose() const {
    for (engine::Button* button : Candidates()) {
        if (button->GetNode().Name() == kCloseButtonName) {
            button->Click();
            return true;
        }
    }
    return false;
}

}  // namespace kw
