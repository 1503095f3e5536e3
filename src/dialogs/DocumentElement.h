#pragma once

#include <functional>

#include "data/SpriteRef.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/tasks/WeakRef.h"

namespace engine {
class Button;
class Image;
class TemplateLibrary;
}  // namespace engine

namespace kw {

// One entry of the encyclopedia's list: an icon on a button. An entry the player has not met
// yet shows the unknown mark instead of an icon and cannot be pressed.
//
// The template "DocumentElement": a root with a Button and the widget {"type":
// "DocumentElement", "image": "Icon", "unknown": "Unknown"} (the node with the icon's Image and
// the node of the mark shown when there is no icon).
class DocumentElement final : public engine::Component {
public:
    static constexpr const char* kName = "DocumentElement";
    using ButtonPressEvent = std::function<void(int _index)>;

    DocumentElement() = default;

    // Shows _iconSprite (the unknown mark when it is empty). Without _buttonPressEvent the
    // button is not interactable; with it a press calls it with _index.
    void Initialize(int _index, ButtonPressEvent _buttonPressEvent, const SpriteRef& _iconSprite);

    int Index() const noexcept { return m_index; }
    bool IsPressable() const;
    bool IsUnknownShown() const;
    const SpriteRef& IconSprite() const noexcept { return m_iconSprite; }
    engine::Button* GetButton() const;

    // Shows _sprite on _image, or hides the image and shows _unknown when the sprite is empty:
    // how every encyclopedia picture of something not met yet looks.
    static void ShowSprite(engine::Image* _image, engine::Node* _unknown, const SpriteRef& _sprite);

    void SetIconImage(engine::Image* _image);
    void SetUnknownObject(engine::Node* _node) { m_unknownObject = engine::NodeRef(_node); }

    static void RegisterWidget(engine::TemplateLibrary& _library);

private:
    void OnButtonPressed();

    engine::WeakRef<engine::Image> m_iconImage;
    engine::NodeRef m_unknownObject;
    SpriteRef m_iconSprite;
    int m_index = -1;
    ButtonPressEvent m_buttonPressEvent;
    bool m_bound = false;
};

}  // namespace kw
