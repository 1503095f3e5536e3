#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/SoundSystem.h"
#include "content/SoundPackage.h"
#include "engine/Csv.h"
#include "engine/CueSheet.h"
#include "engine/Package.h"
#include "engine/WavFile.h"
#include "support/TempDir.h"

namespace {

using kw::SoundPackage;

std::string ReadFile(const std::filesystem::path& _path) {
    std::ifstream in(_path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Built once: the synthesis takes a moment.
const std::string& Built() {
    static const std::string bytes = SoundPackage::Build();
    return bytes;
}

engine::CueSheet Sheet(const engine::Package& _package, const std::string& _name) {
    const auto read = _package.ReadNow(_name, engine::PackageEntryType::JSON);
    EXPECT_TRUE(read.entry) << _name << " " << read.error;
    engine::CueSheet sheet;
    std::string error;
    EXPECT_TRUE(read.entry &&
                engine::CueSheet::Parse(read.entry->Bytes(), _name + ".json", sheet, error))
        << error;
    return sheet;
}

// The tool's build is a second build: it must give the same bytes as the first.
TEST(SoundPackage, TwoBuildsGiveTheSameBytes) {
    kwtest::TempDir dir;
    std::string error;
    ASSERT_TRUE(kw::BuildSoundPackage(dir.Path() / "sounddata", &error)) << error;
    EXPECT_EQ(ReadFile(dir.Path() / "sounddata"), Built());
}

TEST(SoundPackage, EveryCueHasAValidWavOfTheRightShape) {
    auto opened = engine::Package::OpenBytes(Built(), "sounddata");
    ASSERT_TRUE(opened.package) << opened.error;
    const engine::Package& package = *opened.package;
    for (const char* name : {"SoundConfig", "SoundObject"}) {
        EXPECT_TRUE(package.ReadNow(name, engine::PackageEntryType::JSON).entry) << name;
    }
    size_t cues = 0;
    for (const std::string sheetName : {"BGM", "SE"}) {
        const engine::CueSheet sheet = Sheet(package, sheetName);
        EXPECT_EQ(sheet.Name(), sheetName);
        for (const auto& cue : sheet.Cues()) {
            ++cues;
            SCOPED_TRACE(sheetName + " " + std::to_string(cue.id) + " " + cue.name);
            const auto read = package.ReadNow(engine::Package::EntryName(cue.file),
                                              engine::PackageEntryType::SOUND);
            ASSERT_TRUE(read.entry);
            engine::WavFile::Info info;
            std::string error;
            ASSERT_TRUE(engine::WavFile::Parse(read.entry->Bytes(), cue.file, info, error))
                << error;
            EXPECT_EQ(info.sampleRate, 44100);
            EXPECT_EQ(info.channels, 1);
            EXPECT_EQ(read.entry->Bytes().size(), 44u + info.frames * 2u);
            const bool music = sheetName == "BGM";
            EXPECT_EQ(cue.kind,
                      music ? engine::CueSheet::Kind::MUSIC : engine::CueSheet::Kind::EFFECT);
            EXPECT_EQ(cue.loop, music);
            if (music) {
                EXPECT_GE(info.Duration(), 20.0);
                EXPECT_LE(info.Duration(), 40.0);
            } else {
                EXPECT_GT(info.Duration(), 0.02);
                EXPECT_LE(info.Duration(), 3.0);
            }
            // Not silent: some sample is loud.
            const std::string_view samples = read.entry->Bytes().substr(44);
            int loudest = 0;
            for (size_t i = 0; i + 1 < samples.size(); i += 2) {
                const auto value =
                    static_cast<std::int16_t>(static_cast<unsigned char>(samples[i]) |
                                              (static_cast<unsigned char>(samples[i + 1]) << 8));
                loudest = std::max(loudest, std::abs(static_cast<int>(value)));
            }
            EXPECT_GT(loudest, 5000);
        }
    }
    EXPECT_EQ(cues, SoundPackage::Cues().size());
}

// The cue ids the starter content and the game's own code play must all exist.
TEST(SoundPackage, CoversEveryCueTheGameAndItsContentPlay) {
    std::set<int> music;
    std::set<int> effects;
    for (const auto& cue : SoundPackage::Cues()) {
        (cue.sheet == "BGM" ? music : effects).insert(cue.id);
    }
    using SE = kw::SoundSystem::SEType;
    for (const SE type : {SE::OPEN_SCENE, SE::CLOSE_SCENE, SE::WINDOW_OPEN, SE::WINDOW_CLOSE,
                          SE::BUTTON_PRESS, SE::BUTTON_LONG_PRESS, SE::TITLE_TAP, SE::PLAYER_WALK,
                          SE::PLAYER_DAD_FANFARE, SE::ITEM_DROP, SE::ITEM_EAT, SE::ITEM_RANKUP,
                          SE::GOOD_STATUS, SE::BAD_STATUS, SE::GACHA}) {
        EXPECT_TRUE(effects.count(static_cast<int>(type))) << static_cast<int>(type);
    }
    EXPECT_TRUE(effects.count(661));  // a transformation's exit
    EXPECT_TRUE(music.count(1));      // the title screen

    const std::filesystem::path master = std::filesystem::path(KW_SOURCE_DIR) / "content/master";
    auto column = [&](const std::string& _file, const std::string& _header, std::set<int>& _known) {
        const auto csv = engine::Csv::Parse(ReadFile(master / _file), _file);
        ASSERT_TRUE(csv.ok) << csv.error;
        const auto at = std::find(csv.sheet.header.begin(), csv.sheet.header.end(), _header);
        ASSERT_NE(at, csv.sheet.header.end()) << _file << " " << _header;
        const auto index = static_cast<size_t>(at - csv.sheet.header.begin());
        for (const auto& row : csv.sheet.rows) {
            const int id = std::stoi(row.cells.at(index));
            EXPECT_TRUE(id < 0 || _known.count(id)) << _file << " line " << row.line << ": " << id;
        }
    };
    column("MapData.csv", "BgmCueId", music);
    column("ActionEffectData.csv", "SeCueId", effects);
    for (const auto& entry : std::filesystem::directory_iterator(master / "ScenarioData")) {
        const auto csv =
            engine::Csv::Parse(ReadFile(entry.path()), entry.path().filename().string());
        ASSERT_TRUE(csv.ok) << csv.error;
        for (const auto& row : csv.sheet.rows) {
            const auto& cells = row.cells;
            if (cells.size() >= 3 && cells[0] == "bgm" && cells[1] == "play") {
                EXPECT_TRUE(music.count(std::stoi(cells[2]))) << entry.path() << " " << row.line;
            }
            if (cells.size() >= 2 && cells[0] == "se") {
                EXPECT_TRUE(effects.count(std::stoi(cells[1]))) << entry.path() << " " << row.line;
            }
        }
    }
}

}  // namespace
