#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/WeakRef.h"

namespace engine {
class TemplateLibrary;
class TextLabel;
}  // namespace engine

namespace kw {

// A label that shows a text of the localisation table by id, in the saved language. It
// remembers the id and its format arguments so a screen can refresh it in the current
// language at any time (SetText()).
class LocalizeText final : public engine::Component {
public:
    static constexpr int32_t kNoId = -1;

    LocalizeText() = default;

    // The text of _id in the save data's language; empty for -1. An id without a row logs
    // "存在しないローカライズID（ID:<id>）" (after the table's own miss line) and gives the id
    // in decimal, so missing texts show on screen.
    static std::string GetString(int32_t _id);

    // Stores the id (and arguments), then refreshes.
    void SetText(int32_t _id, std::vector<std::string> _param);
    void SetText(int32_t _id);
    // Refreshes: nothing with no id; otherwise the id's text, used as a composite format
    // when arguments are held.
    void SetText();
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
