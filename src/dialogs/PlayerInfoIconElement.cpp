/*
 * Fills one row of the player page, an icon with its number, a title and a description, and links
 * the row to its child widgets. Linking is put off until the template's widgets have been made,
 * and it either finds all three children or throws. Setup then works through weak references, so a
 * child that has gone is skipped and the others are still filled.
 */
#include "dialogs/PlayerInfoIconElement.h"

#include <string>

#include "app/GeneralRoot.h"
#include "data/LocalizeText.h"
#include "engine/scene/Node.h"
#include "engine/scene/TemplateError.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/scene/TemplateObject.h"
#include "engine/text/TextLabel.h"
#include "game/Icon.h"

namespace kw {

void PlayerInfoIconElement::Setup(const SpriteRef& _iconSprite, int32_t _param, int32_t _nameId,
                                  int32_t _infoId) {
    if (Icon* icon = m_icon.Get()) {
        icon->Setup(Icon::Data(Icon::Data::ParamType::TEXT, _iconSprite, _param));
    }
    // One language is read for both texts, so title and description agree.
    const LocalizeData::LanguageType language = GeneralRoot::CurrentLanguage();
    if (engine::TextLabel* title = m_titleText.Get()) {
        title->SetText(LocalizeText::GetString(_nameId, language));
    }
    if (engine::TextLabel* info = m_infoText.Get()) {
        info->SetText(LocalizeText::GetString(_infoId, language));
    }
}

void PlayerInfoIconElement::RegisterWidget(engine::TemplateLibrary& _library) {
    _library.RegisterComponent(
        "PlayerInfoIconElement", [](engine::Node& _node, const engine::TemplateObject& _o) {
            auto& element = _node.AddComponent<PlayerInfoIconElement>();
            // The linking runs later, so it holds the element weakly and does nothing if the
            // element is gone by then.
            engine::WeakRef<PlayerInfoIconElement> target(&element);
            // Built now as a string of its own, so the later errors can name the place in the
            // template without going back to _o.
            const std::string where = _o.FileName() + ": " + _o.Path();
            // The children's widgets are made after this one: link them once all exist.
            _o.Later([target, where, node = &_node] {
                // The node is captured as a plain pointer, so it is touched only after the
                // element, which sits on that node, is found alive.
                PlayerInfoIconElement* widget = target.Get();
                if (widget == nullptr) {
                    return;
                }
                auto need = [&](const char* _child, const char* _what) -> engine::Node& {
                    engine::Node* child = node->Find(_child);
                    if (child == nullptr) {
                        throw engine::TemplateError(where + ": the element needs a child \"" +
                                                    _child + "\" with " + _what);
                    }
                    return *child;
                };
                Icon* icon = need("Icon", "an Icon").GetComponent<Icon>();
                auto* title = need("Title", "a TextLabel").GetComponent<engine::TextLabel>();
                auto* info = need("Info", "a TextLabel").GetComponent<engine::TextLabel>();
                // A missing child has already been reported by name in need; this catches a child
                // that exists but lacks the right component.
                if (icon == nullptr || title == nullptr || info == nullptr) {
                    throw engine::TemplateError(
                        where +
                        ": the element's Icon, Title and Info need an Icon, a TextLabel "
                        "and a TextLabel");
                }
                // Assigned only after all three checks, so an element is never left half linked.
                widget->m_icon = engine::WeakRef<Icon>(icon);
                widget->m_titleText = engine::WeakRef<engine::TextLabel>(title);
                widget->m_infoText = engine::WeakRef<engine::TextLabel>(info);
            });
        });
}

}  // namespace kw
