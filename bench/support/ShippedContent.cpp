#include "support/ShippedContent.h"

#include <memory>

#include "content/ContentBuilder.h"

namespace kwbench {

const kwtest::FixtureContent& ShippedContent() {
    static const auto content = [] {
        auto made = std::make_unique<kwtest::FixtureContent>();
        kw::ContentBuilder::Build(made->Source(), made->Shipped(),
                                  kw::ContentBuilder::MASTER | kw::ContentBuilder::BUNDLE |
                                      kw::ContentBuilder::ART | kw::ContentBuilder::SOUND);
        return made;
    }();
    return *content;
}

}  // namespace kwbench
