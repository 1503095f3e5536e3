/*
 * Builds the game's content for benchmarks and starts a headless board on it. StartBoard asks
 * ShippedContent for the package folder, so the first use in a program pays for the whole build
 * and later ones share its result.
 */
#include "support/ShippedContent.h"

#include "content/ContentBuilder.h"

namespace kwbench {

const kwtest::FixtureContent& ShippedContent() {
    // Initialising a static local runs the lambda on the first call only, and the content then
    // lives until the program exits.
    static const auto content = [] {
        auto made = std::make_unique<kwtest::FixtureContent>();
        kw::ContentBuilder::Build(made->Source(), made->Shipped(),
                                  kw::ContentBuilder::MASTER | kw::ContentBuilder::BUNDLE |
                                      kw::ContentBuilder::ART | kw::ContentBuilder::SOUND);
        return made;
    }();
    return *content;
}

Board StartBoard(const std::filesystem::path& _dataDir, int _width, int _height,
                 std::string& _error) {
    kw::AppHost::Options options;
    options.headless = true;
    options.width = _width;
    options.height = _height;
    options.shippedDir = ShippedContent().Shipped();
    options.dataDir = _dataDir;
    Board board;
    board.host = kw::AppHost::Create(options, &_error);
    if (board.host) {
        kw::BoardSandbox::Options map;
        map.mapId = 2;
        board.sandbox = kw::BoardSandbox::Create(*board.host, map, &_error);
        if (!board.sandbox) {
            // A host without a board is dropped, so callers need to test only one of the two
            // pointers.
            board.host.reset();
        }
    }
    return board;
}

}  // namespace kwbench
