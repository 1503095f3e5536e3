#pragma once

#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace kwtest {

// A copy of the shipped content in a fresh temporary folder (removed with it), to which a test
// or a benchmark adds sheet rows and maps of its own before it builds the packages into
// Shipped().
class FixtureContent {
public:
    FixtureContent();

    const std::filesystem::path& Path() const { return m_dir.Path(); }
    std::filesystem::path Source() const { return Path() / "content"; }
    std::filesystem::path Master() const { return Source() / "master"; }
    // Where the packages go when the content is built.
    std::filesystem::path Shipped() const { return Path() / "data"; }

    // Adds rows to a sheet of the master folder ("MapData.csv", "MapOptionData/X.csv"), on a line
    // of their own even when the sheet's last row has no line end.
    void Append(const std::string& _sheet, const std::string& _rows) const;
    // Writes a sheet of the master folder anew.
    void Write(const std::string& _sheet, const std::string& _text) const;
    // Map _mapId, a dungeon floor: an open 32 by 32 room walled round, with the option sheet
    // _optionSheet holding _optionRows after its header (maps may share a sheet).
    void AddOpenRoom(int _mapId, const std::string& _optionSheet,
                     const std::string& _optionRows) const;

    // The walk sheet of that room.
    static std::string OpenRoomWalk();

private:
    TempDir m_dir;
};

}  // namespace kwtest
