/*
 * Shows localised texts on a label and looks such texts up by id. A lookup goes from the master
 * data to the row of the id, then to the entry at the language's position in that row. The
 * component holds the last id and its arguments, so a refresh needs only the language. Writes to
 * the label go through RequireLabel, which logs a missing label, and the write is then skipped.
 * The label comes from SetLabel or, without such a call, from the component's own node in Awake.
 */
#include "data/LocalizeText.h"

#include <utility>

#include "data/GameServices.h"
#include "data/LocalizeData.h"
#include "data/MasterData.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/TemplateError.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/scene/TemplateObject.h"
#include "engine/text/Format.h"
#include "engine/text/FormatArg.h"
#include "engine/text/TextLabel.h"

namespace kw {

std::string LocalizeText::GetString(int32_t _id, LanguageType _language) {
    // Checked before GameServices::Master() is asked for, so the id -1 needs no master data.
    if (_id == kNoId) {
        return {};
    }
    return GetString(GameServices::Master(), _id, _language);
}

std::string LocalizeText::GetString(const MasterData& _master, int32_t _id,
                                    LanguageType _language) {
    if (_id == kNoId) {
        return {};
    }
    const LocalizeData* table = _master.LocalizeData();
    // A table that is absent altogether ends in the same fallback as an id without a row: the id
    // itself as text.
    const LocalizeData::Table* row = table != nullptr ? table->Find(_id) : nullptr;
    if (row == nullptr) {
        engine::Log::Error(engine::Format("存在しないローカライズID（ID:{0}）", _id));
        return std::to_string(_id);
    }
    const int language = static_cast<int>(_language);
    const auto& texts = row->TextList();
    if (language < 0 || static_cast<std::size_t>(language) >= texts.size()) {
        // Rows are loaded with all three languages, so only a bad language value gets here.
        engine::Log::Error(
            engine::Format("LocalizeText: language {0} has no text in id {1}", language, _id));
        return {};
    }
    return texts[static_cast<std::size_t>(language)];
}

void LocalizeText::SetText(int32_t _id, std::vector<std::string> _param, LanguageType _language) {
    m_id = _id;
    m_param = std::move(_param);
    SetText(_language);
}

void LocalizeText::SetText(int32_t _id, LanguageType _language) {
    // The empty list drops the arguments held for the previous id, which would otherwise be
    // formatted into the new text.
    SetText(_id, {}, _language);
}

void LocalizeText::SetText(LanguageType _language) {
    // The label keeps whatever it showed: setting the id to -1 does not blank it.
    if (m_id == kNoId) {
        return;
    }
    engine::TextLabel* label = RequireLabel();
    if (label == nullptr) {
        return;
    }
    std::string text = GetString(m_id, _language);
    // Without arguments the text bypasses the formatter, so braces in it stay as written. With the
    // argument "5", a text "Lv {0}" shows as "Lv 5".
    if (text.empty() || m_param.empty()) {
        label->SetText(std::move(text));
        return;
    }
    std::vector<engine::FormatArg> args;
    args.reserve(m_param.size());
    for (const std::string& param : m_param) {
        args.emplace_back(param);
    }
    label->SetText(engine::FormatList(text, args));
}

void LocalizeText::SetRawText(std::string _text) {
    if (engine::TextLabel* label = RequireLabel()) {
        label->SetText(std::move(_text));
    }
}

void LocalizeText::SetColor(const engine::Color& _color) {
    if (engine::TextLabel* label = RequireLabel()) {
        label->SetColor(_color);
    }
}

void LocalizeText::SetLabel(engine::TextLabel* _label) {
    // Set for a null label too, so that Awake does not put the node's own label in place of an
    // explicit null.
    m_textSet = true;
    m_text = _label != nullptr ? engine::WeakRef<engine::TextLabel>(_label)
                               : engine::WeakRef<engine::TextLabel>();
}

void LocalizeText::Awake() {
    if (!m_textSet) {
        if (auto* own = GetNode().GetComponent<engine::TextLabel>()) {
            m_text = engine::WeakRef<engine::TextLabel>(own);
        }
    }
}

engine::TextLabel* LocalizeText::RequireLabel() const {
    engine::TextLabel* label = m_text.Get();
    if (label == nullptr) {
        engine::Log::Error("LocalizeText: \"" + GetNode().Path() + "\" has no TextLabel");
    }
    return label;
}

void LocalizeText::RegisterWidget(engine::TemplateLibrary& _library) {
    _library.RegisterComponent(
        "LocalizeText", [](engine::Node& _node, const engine::TemplateObject& _o) {
            auto& text = _node.AddComponent<LocalizeText>();
            text.m_id = _o.Int("id", kNoId);
            engine::Node* labelNode = _o.Has("label") ? _o.NodeAt("label") : &_node;
            // Built now and captured by value, because _o is only a reference and the check runs
            // later.
            const std::string error = _o.ErrorText("label", "the node has no TextLabel");
            engine::WeakRef<LocalizeText> target(&text);
            // The label may be a later widget of the node: link once all exist.
            _o.Later([target, labelNode, error] {
                LocalizeText* widget = target.Get();
                // The widget can be gone before the deferred step runs; there is then nothing to
                // link.
                if (widget == nullptr) {
                    return;
                }
                auto* label = labelNode->GetComponent<engine::TextLabel>();
                if (label == nullptr) {
                    throw engine::TemplateError(error);
                }
                widget->SetLabel(label);
            });
        });
}

}  // namespace kw
