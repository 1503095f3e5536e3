/*
 * Runs one reusable entry of a list. Initialize() stores the index, handler and sprite, shows the
 * icon or the unknown mark, and enables the button only when there is a handler. A press arrives
 * in OnButtonPressed(), which reads the handler stored at that moment, so an entry can be
 * initialized again without a second listener. The image and the mark are linked when the widget
 * is created from its template.
 */
#include "dialogs/DocumentElement.h"

#include "app/SceneInput.h"
#include "engine/render/Image.h"
#include "engine/scene/Button.h"
#include "engine/scene/TemplateError.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/scene/TemplateObject.h"
#include "game/WidgetLink.h"

namespace kw {

void DocumentElement::Initialize(int _index, ButtonPressEvent _buttonPressEvent,
                                 const SpriteRef& _iconSprite) {
    m_index = _index;
    m_buttonPressEvent = std::move(_buttonPressEvent);
    m_iconSprite = _iconSprite;
    ShowSprite(m_iconImage.Get(), m_unknownObject.Get(), _iconSprite);
    engine::Button* button = GetButton();
    // Without a button the icon and the stored values are still updated. m_bound stays false, so a
    // later call can connect the listener once a button exists.
    if (button == nullptr) {
        return;
    }
    // The element is reused for every tab: one listener that calls whatever is set now.
    if (!m_bound) {
        m_bound = true;
        BindClick(*button, this, &DocumentElement::OnButtonPressed);
    }
    // An empty std::function converts to false, so initializing without a handler disables the
    // button, and a later call with one enables it again.
    button->SetInteractable(static_cast<bool>(m_buttonPressEvent));
}

void DocumentElement::OnButtonPressed() {
    if (m_buttonPressEvent) {
        // A copy: the press may set this element up anew (the list is rebuilt on a page change).
        ButtonPressEvent event = m_buttonPressEvent;
        event(m_index);
    }
}

bool DocumentElement::IsPressable() const {
    const engine::Button* button = GetButton();
    return button != nullptr && button->Interactable() && static_cast<bool>(m_buttonPressEvent);
}

bool DocumentElement::IsUnknownShown() const {
    const engine::Node* unknown = m_unknownObject.Get();
    return unknown != nullptr && unknown->ActiveSelf();
}

engine::Button* DocumentElement::GetButton() const {
    return GetNode().GetComponent<engine::Button>();
}

void DocumentElement::ShowSprite(engine::Image* _image, engine::Node* _unknown,
                                 const SpriteRef& _sprite) {
    // The image and the mark are handled separately, so either may be null. An empty sprite
    // switches off the Image component, not its node.
    if (_image != nullptr) {
        _sprite.ApplyTo(*_image);
        _image->SetEnabled(!_sprite.IsEmpty());
    }
    if (_unknown != nullptr) {
        _unknown->SetActive(_sprite.IsEmpty());
    }
}

void DocumentElement::SetIconImage(engine::Image* _image) {
    m_iconImage = _image != nullptr ? engine::WeakRef<engine::Image>(_image)
                                    : engine::WeakRef<engine::Image>();
}

void DocumentElement::RegisterWidget(engine::TemplateLibrary& _library) {
    _library.RegisterComponent(kName, [](engine::Node& _node, const engine::TemplateObject& _o) {
        auto& element = _node.AddComponent<DocumentElement>();
        LinkComponent<engine::Image>(_o, "image", element, &DocumentElement::SetIconImage, false,
                                     "Image");
        element.SetUnknownObject(_o.NodeAt("unknown"));
        if (_node.GetComponent<engine::Button>() == nullptr) {
            // Widgets are made in template order, so the button must come first.
            _o.Fail("type", "a DocumentElement needs a Button on its node before it");
        }
    });
}

}  // namespace kw
