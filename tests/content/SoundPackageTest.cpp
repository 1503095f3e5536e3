/*
 * Checks the sound package from three sides: that building it twice gives equal bytes, that the
 * cues in it are well-formed WAV files of the expected format and length, and that the cue ids
 * played by code and content exist. The first two tests share one build through Built(), and the
 * second reads its cue sheets through Sheet(). The last test works on the list from
 * SoundPackage::Cues() and never opens the package; the count at the end of the second test ties
 * that list to what was really packed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/SoundSystem.h"
#include "content/ContentSource.h"
#include "content/SoundPackage.h"
#include "data/IntText.h"
#include "data/MasterData.h"
#include "engine/audio/CueSheet.h"
#include "engine/audio/WavFile.h"
#include "engine/files/Package.h"
#include "support/TempDir.h"

namespace {

using kw::SoundPackage;

// Binary mode keeps the bytes as they are on platforms that translate line ends. A file that
// cannot be opened gives an empty string, which then shows up as a difference in the comparison.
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
    // ASSERT_TRUE works only in functions that return void, so a failed read is recorded here and
    // the function goes on. That is why the next check tests read.entry again before it uses it;
    // after a failure the caller gets a sheet that was not properly filled.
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
            // An assertion, because the checks below read the info that Parse fills in.
            ASSERT_TRUE(engine::WavFile::Parse(read.entry->Bytes(), cue.file, info, error))
                << error;
            EXPECT_EQ(info.sampleRate, 44100);
            EXPECT_EQ(info.channels, 1);
            // A 44-byte header and then two bytes per frame (one channel of 16 bits), with nothing
            // after them. One second at 44100 frames would be 44 + 88200 = 88244 bytes. The
            // loudness scan below relies on this when it skips 44 bytes.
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
                // Samples are little-endian: the bytes 0x88 0x13 give 0x1388 = 5000. Going through
                // unsigned char keeps a low byte of 0x80 or more from being sign-extended over the
                // high byte.
                const auto value =
                    static_cast<std::int16_t>(static_cast<unsigned char>(samples[i]) |
                                              (static_cast<unsigned char>(samples[i + 1]) << 8));
                // The absolute value is taken as an int, since -32768 has no positive counterpart
                // in 16 bits.
                loudest = std::max(loudest, std::abs(static_cast<int>(value)));
            }
            EXPECT_GT(loudest, 5000);
        }
    }
    EXPECT_EQ(cues, SoundPackage::Cues().size());
}

// The cue ids the starter content and the game's own code play must all exist.
TEST(SoundPackage, CoversEveryCueTheGameAndItsContentPlay) {
    // Kept apart so that an id found in the wrong sheet does not count: a map that names an
    // effect's id as its music fails.
    std::set<int> music;
    std::set<int> effects;
    for (const auto& cue : SoundPackage::Cues()) {
        (cue.sheet == "BGM" ? music : effects).insert(cue.id);
    }
    using SE = kw::SoundSystem::SEType;
    // The enum values are themselves the cue ids. The list is written by hand, so a new SEType is
    // checked only once it is added here.
    for (const SE type : {SE::OPEN_SCENE, SE::CLOSE_SCENE, SE::WINDOW_OPEN, SE::WINDOW_CLOSE,
                          SE::BUTTON_PRESS, SE::BUTTON_LONG_PRESS, SE::TITLE_TAP, SE::PLAYER_WALK,
                          SE::PLAYER_DAD_FANFARE, SE::ITEM_DROP, SE::ITEM_EAT, SE::ITEM_RANKUP,
                          SE::GOOD_STATUS, SE::BAD_STATUS, SE::GACHA}) {
        EXPECT_TRUE(effects.count(static_cast<int>(type))) << static_cast<int>(type);
    }
    EXPECT_TRUE(effects.count(661));  // a transformation's exit
    EXPECT_TRUE(music.count(1));      // the title screen

    // The content's own cues, read through the game's tables.
    const auto master =
        kw::ContentSource::Read(std::filesystem::path(KW_SOURCE_DIR) / "content").BuildMaster();
    // A negative id means that no cue is played and passes; 0 is looked up like other ids.
    for (const auto& map : master->MapData()->Tables()) {
        EXPECT_TRUE(map.BgmCueId() < 0 || music.count(map.BgmCueId())) << "map " << map.Id();
    }
    for (const auto& effect : master->ActionEffectData()->Tables()) {
        EXPECT_TRUE(effect.SeCueId() < 0 || effects.count(effect.SeCueId()))
            << "effect " << effect.Id();
    }
    using Type = kw::ScenarioData::Command::Type;
    for (const auto& [name, script] : master->ScenarioDatas()) {
        for (const auto& command : script.Commands()) {
            const auto& params = command.Params();
            // A missing or unreadable parameter becomes -1, which is then looked up and fails like
            // an unknown cue. For "bgm,play,2" the parameters are "play" and "2", so cue(1) is 2;
            // for "se,102" cue(0) is 102.
            const auto cue = [&params](size_t _index) {
                return params.size() > _index ? kw::ParseInt32(params[_index]).value_or(-1) : -1;
            };
            // Other BGM commands name no cue to look up and are passed over.
            if (command.CommandType() == Type::BGM && !params.empty() && params[0] == "play") {
                EXPECT_TRUE(music.count(cue(1))) << name << " " << command.Name();
            }
            if (command.CommandType() == Type::SE) {
                EXPECT_TRUE(effects.count(cue(0))) << name << " " << command.Name();
            }
        }
    }
}

}  // namespace
