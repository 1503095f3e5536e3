#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/LocalizeData.h"
#include "engine/base/Color.h"
#include "engine/scene/Component.h"
#include "engine/tasks/WeakRef.h"

namespace engine {
class TemplateLibrary;
class TextLabel;
}  // namespace engine

namespace kw {

class MasterData;

// A label that shows a text of the localisation table by id, in the language it is given (the
// saved language: the caller reads it from the save, which sits above the tables). It remembers
// the id and its format arguments so a screen can refresh it in the current language at any time
// (SetText(language)).
class LocalizeText final : public engine::Component {
public:
    static constexpr int32_t kNoId = -1;

    LocalizeText() = default;

    using LanguageType = LocalizeData::LanguageType;

    // The text of _id in _language; empty for -1. An id without a row logs
    // "存在しないローカライズID（ID:<id>）" (after the table's own miss line) and gives the id
    // in decimal, so missing texts show on screen.
    static std::string GetString(int32_t _id, LanguageType _language);
    // The same from the texts of _master (the board passes its own tables; the form above
    // reads the root's master data).
    static std::string GetString(const MasterData& _master, int32_t _id, LanguageType _language);

    // Stores the id (and arguments), then refreshes in _language.
    void SetText(int32_t _id, std::vector<std::string> _param, LanguageType _language);
    void SetText(int32_t _id, LanguageType _language);
    // Refreshes in _language: nothing with no id; otherwise the id's text, used as a composite
    // format when arguments are held.
    void SetText(LanguageType _language);
    // Shows _text as it is; the id stays, so a later refresh brings the localised text back.
    void SetRawText(std::string _text);
    void SetColor(const engine::Color& _color);

    int32_t Id() const noexcept { return m_id; }
    const std::vector<std::string>& Param() const noexcept { return m_param; }
    // The label written to: the TextLabel of its own node unless set.
    engine::TextLabel* Label() const noexcept { return m_text.Get(); }
    void SetLabel(engine::TextLabel* _label);

    // Template widget "LocalizeText": {"type": "LocalizeText", "id": 1100, "label": "Path"}
    // ("label" names the node of the TextLabel; the widget's own node when absent). The text
    // is not looked up when the template is built: the unit refreshes its labels.
    static void RegisterWidget(engine::TemplateLibrary& _library);

protected:
    void Awake() override;

private:
    engine::TextLabel* RequireLabel() const;

    int32_t m_id = kNoId;
    std::vector<std::string> m_param;
    engine::WeakRef<engine::TextLabel> m_text;
    bool m_textSet = false;
};

}  // namespace kw
