#include "data/WidgetNames.h"

#include <string>

#include "engine/scene/TemplateLibrary.h"
#include "engine/scene/TemplateObject.h"

namespace kw {

void WidgetNames::RegisterPlaceholders(engine::TemplateLibrary& _library) {
    // The type is checked; the fields are the real factory's to read, so none is unknown here.
    const auto nothing = [](engine::Node&, const engine::TemplateObject& _o) {
        _o.AcceptAllFields();
    };
    for (const std::string_view name : kBoard) {
        _library.RegisterComponent(std::string(name), nothing);
    }
    for (const std::string_view name : kScreen) {
        _library.RegisterComponent(std::string(name), nothing);
    }
    for (const std::string_view name : kUnits) {
        _library.RegisterComponent(std::string(name), nothing);
    }
}

}  // namespace kw
