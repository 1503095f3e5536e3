#include "data/WidgetNames.h"

#include <string>

#include "engine/TemplateLibrary.h"

namespace kw {

void WidgetNames::RegisterPlaceholders(engine::TemplateLibrary& _library) {
    const auto nothing = [](engine::Node&, const engine::TemplateObject&) {};
    for (const std::string_view name : kBoard) {
        _library.RegisterComponent(std::string(name), nothing);
    }
    for (const std::string_view name : kScreen) {
        _library.RegisterComponent(std::string(name), nothing);
    }
}

}  // namespace kw
