/*
 * Prepares a private copy of the content folder and edits its CSV sheets as plain text. The
 * constructor copies the tree and adds one walk sheet; AddOpenRoom then registers a map by
 * appending a row to two sheets and writing its option sheet. Building packages from the result is
 * left to the caller.
 */
#include "support/FixtureContent.h"

#include <fstream>
#include <iterator>

namespace kwtest {

namespace fs = std::filesystem;

namespace {

constexpr const char* kWalkSheet = "OpenRoom_Walk";

}  // namespace

FixtureContent::FixtureContent() {
    fs::copy(fs::path(KW_SOURCE_DIR) / "content", Source(), fs::copy_options::recursive);
    // Written once here because each map from AddOpenRoom names this same walk sheet.
    Write(std::string("MapWalkData/") + kWalkSheet + ".csv", OpenRoomWalk());
}

void FixtureContent::Append(const std::string& _sheet, const std::string& _rows) const {
    const fs::path file = Master() / _sheet;
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.close();
    std::ofstream out(file, std::ios::app | std::ios::binary);
    // A sheet ending in "1,a" first gets a line end, so the new row does not join that one; an
    // empty sheet needs none.
    out << (text.empty() || text.back() == '\n' ? "" : "\n") << _rows;
}

void FixtureContent::Write(const std::string& _sheet, const std::string& _text) const {
    std::ofstream(Master() / _sheet, std::ios::binary) << _text;
}

void FixtureContent::AddOpenRoom(int _mapId, const std::string& _optionSheet,
                                 const std::string& _optionRows) const {
    const std::string id = std::to_string(_mapId);
    Append("MapData.csv", id + ",true," + id + ",2,2003\n");
    Append("MapRandomData.csv", id + "," + kWalkSheet + "," + _optionSheet + ",2,2,,,,\n");
    // Write replaces the sheet, so when two maps share one, the rows of the later call stand for
    // both.
    Write("MapOptionData/" + _optionSheet + ".csv",
          "Flag,Type,Value1,Value2,Value3,Value4\n" + _optionRows);
}

std::string FixtureContent::OpenRoomWalk() {
    std::string text;
    for (int x = 0; x < 32; ++x) {
        text += (x > 0 ? ",x" : "x") + std::to_string(x);
    }
    text += "\n";
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // The outer ring becomes 1 and the 30 by 30 cells inside it 0.
            const bool wall = x == 0 || y == 0 || x == 31 || y == 31;
            text += std::string(x > 0 ? "," : "") + (wall ? "1" : "0");
        }
        text += "\n";
    }
    return text;
}

}  // namespace kwtest
