// kindlewood-save: the save file tool. Prints the JSON inside a save file, writes a save file
// from JSON or fresh, and checks that saves survive a killed process (stress, stress-check).
// Every file goes through the game's own save code, so a file it refuses is one the game would
// reset, with the same message.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>

#include "app/AppHost.h"
#include "data/GameServices.h"
#include "data/MasterData.h"
#include "engine/files/Files.h"
#include "engine/files/Package.h"
#include "engine/tasks/FrameLoop.h"
#include "engine/tasks/TaskOwner.h"
#include "save/SaveData.h"
#include "save/SaveJson.h"
#include "save/UserData.h"

namespace {

constexpr int kOk = 0;
constexpr int kBadFile = 1;
constexpr int kUsage = 2;
constexpr int kUnknownMap = 3;

int Fail(const std::string& _message, int _code) {
    std::cerr << "kindlewood-save: " << _message << "\n";
    return _code;
}

// The master data of the shipped folder, installed for the save code (map checks, fresh saves);
// null with _error set when they cannot be read.
std::unique_ptr<kw::MasterData> LoadMaster(const std::filesystem::path& _shippedDir,
                                           std::string& _error) {
    const std::filesystem::path file = _shippedDir / "masterdata";
    engine::PackageOpenResult opened = engine::Package::OpenFile(file.string());
    if (!opened.package) {
        _error = opened.error;
        return nullptr;
    }
    auto master = std::make_unique<kw::MasterData>();
    engine::FrameLoop loop;
    bool succeeded = false;
    bool failed = false;
    {
        engine::TaskOwner owner;
        loop.Start(owner, master->Load(
                              opened.package, [&succeeded] { succeeded = true; },
                              [&failed] { failed = true; }));
        loop.RunUntil([&] { return succeeded || failed; }, 1000000);
    }
    if (!succeeded) {
        _error = file.string() + ": " + (failed ? master->LastError() : "did not finish loading");
        return nullptr;
    }
    kw::GameServices::SetMaster(master.get());
    return master;
}

// State number _k of the stress loop. The bag grows and shrinks with _k so that the file's length
// changes from save to save, as a real game's does; a torn write would show.
kw::SaveData StressState(int32_t _k) {
    kw::SaveData save;
    kw::SaveData::Parameter& param = save.m_param;
    param.m_mapId = 1;
    param.m_mapStartId = 1;
    param.m_callProgress = _k;
    param.m_randomSeed = _k % 1000;
    param.m_life = _k % 97;
    for (int32_t index = 0; index < _k % 40; ++index) {
        param.m_userItems.emplace_back(index, 100 + index, _k, -1, index);
    }
    return save;
}

// Saves states _first, _first + 1, ... through the game's own step sequence, frame by frame,
// until _count saves are done (0: until killed).
int RunStress(kw::UserData& _userData, int32_t _first, int64_t _count) {
    engine::FrameLoop loop;
    engine::TaskOwner owner;
    for (int64_t done = 0; _count == 0 || done < _count; ++done) {
        _userData.m_saveData = StressState(static_cast<int32_t>(_first + done));
        bool saved = false;
        loop.Start(owner, _userData.Save([&saved] { saved = true; }));
        loop.RunUntil([&saved] { return saved; }, 1000);
        if (!_userData.LastSaveError().empty()) {
            return Fail(_userData.LastSaveError(), kBadFile);
        }
    }
    return kOk;
}

// The save in _file, or the message the game would log for it.
std::optional<kw::SaveData> ReadSave(const kw::UserData& _userData, const std::string& _file,
                                     std::string* _json, std::string& _error) {
    const engine::Files::ReadResult read = engine::Files::Read(_file);
    if (!read.Ok()) {
        _error = read.error;
        return std::nullopt;
    }
    kw::UserData::Decoded decoded = _userData.Decode(read.bytes);
    if (!decoded.save) {
        _error = _file + ": " + decoded.error;
        return std::nullopt;
    }
    if (_json != nullptr) {
        *_json = std::move(decoded.json);
    }
    return std::move(decoded.save);
}

std::optional<std::string> ReadText(const std::string& _path, std::string& _error) {
    if (_path == "-") {
        return std::string(std::istreambuf_iterator<char>(std::cin),
                           std::istreambuf_iterator<char>());
    }
    engine::Files::ReadResult read = engine::Files::Read(_path);
    if (!read.Ok()) {
        _error = read.error;
        return std::nullopt;
    }
    return std::move(read.bytes);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Kindlewood save tool: read and write the game's save file"};
    app.require_subcommand(1);
    app.fallthrough();
    app.footer(
        "Exit status: 0 done, 1 a file that cannot be read back or written, 2 bad settings, "
        "3 a save that names a map the master data do not have (the game would reset the run).");

    kw::UserData::Cipher cipher;
    app.add_option("--key", cipher.m_aesKey, "Cipher key, 16 characters (default: the game's)");
    app.add_option("--iv", cipher.m_aesIV,
                   "Cipher initialisation vector, 16 characters (default: the game's)");
    std::string shippedDir;
    app.add_option("--shipped-dir", shippedDir,
                   "Folder of the shipped packages, whose map table checks the saved map "
                   "(default: the build's data folder)");
    bool force = false;

    std::string decodeFile;
    CLI::App* decode = app.add_subcommand("decode", "Print the JSON text inside a save file");
    decode->add_option("file", decodeFile, "Save file")->required();

    std::string jsonFile;
    std::string encodeFile;
    CLI::App* encode = app.add_subcommand("encode", "Write a save file from JSON text");
    encode->add_option("json", jsonFile, "JSON file (- for standard input)")->required();
    encode->add_option("file", encodeFile, "Save file to write")->required();
    encode->add_flag("--force", force, "Replace the save file if there is one");

    std::string newFile;
    CLI::App* fresh = app.add_subcommand("new", "Write the save file of a first start");
    fresh->add_option("file", newFile, "Save file to write")->required();
    fresh->add_flag("--force", force, "Replace the save file if there is one");

    std::string stressFile;
    int64_t stressCount = 0;
    CLI::App* stress = app.add_subcommand(
        "stress", "Save numbered states to a file, one after the other, until killed");
    stress->add_option("file", stressFile, "Save file to write")->required();
    stress->add_option("--count", stressCount, "Stop after this many saves (default: never)");

    std::string checkFile;
    CLI::App* check = app.add_subcommand(
        "stress-check", "Check that a file holds one whole stress state and print its number");
    check->add_option("file", checkFile, "Save file to check")->required();

    CLI11_PARSE(app, argc, argv);

    if (const std::string error = cipher.Check(); !error.empty()) {
        return Fail(error, kUsage);
    }
    // The stress loop needs no map table (its states are on map 1 by construction).
    std::string masterError;
    const std::unique_ptr<kw::MasterData> master =
        stress->parsed() || check->parsed()
            ? nullptr
            : LoadMaster(shippedDir.empty() ? kw::AppHost::DefaultShippedDir()
                                            : std::filesystem::path(shippedDir),
                         masterError);
    // Reports a save whose map the master data lack, as start-up would reset it.
    auto checkMap = [&](const std::string& _file, const kw::SaveData& _save) {
        const std::string unknown = kw::UserData::UnknownMapError(_save);
        if (!unknown.empty()) {
            return Fail(_file + ": " + unknown + " (the game resets the run to the base map)",
                        kUnknownMap);
        }
        if (!master) {
            std::cerr << "kindlewood-save: the saved map is not checked: " << masterError << "\n";
        }
        return kOk;
    };
    auto refuseReplace = [&](const std::string& _file) {
        return !force && std::filesystem::exists(_file);
    };

    if (decode->parsed()) {
        const kw::UserData userData = kw::UserData::ForFile(decodeFile, cipher);
        std::string error;
        std::string json;
        const auto save = ReadSave(userData, decodeFile, &json, error);
        if (!save) {
            return Fail(error, kBadFile);
        }
        std::cout << json << "\n";
        return checkMap(decodeFile, *save);
    }
    if (encode->parsed() || fresh->parsed()) {
        const std::string& file = encode->parsed() ? encodeFile : newFile;
        if (refuseReplace(file)) {
            return Fail(file + " exists (--force replaces it)", kBadFile);
        }
        kw::SaveData save;
        if (encode->parsed()) {
            std::string error;
            const auto text = ReadText(jsonFile, error);
            if (!text) {
                return Fail(error, kBadFile);
            }
            try {
                save = kw::SaveJson::FromJson(*text);
            } catch (const kw::SaveJson::Error& parseError) {
                return Fail(
                    (jsonFile == "-" ? "standard input" : jsonFile) + ": " + parseError.what(),
                    kBadFile);
            }
        } else {
            if (!master) {
                return Fail(
                    "a fresh save starts on map 1, which needs the master data: " + masterError,
                    kBadFile);
            }
            save = kw::UserData::FreshSaveData();
        }
        kw::UserData userData = kw::UserData::ForFile(file, cipher);
        if (const std::string error = userData.SaveNow(save); !error.empty()) {
            return Fail(error, kBadFile);
        }
        return checkMap(file, save);
    }
    if (stress->parsed()) {
        kw::UserData userData = kw::UserData::ForFile(stressFile, cipher);
        int32_t first = 0;
        std::string error;
        if (engine::Files::Exists(stressFile)) {
            const auto save = ReadSave(userData, stressFile, nullptr, error);
            if (!save) {
                return Fail(error, kBadFile);
            }
            first = save->m_param.m_callProgress + 1;
        }
        // The crash loop waits for this line, so that its kills fall into the saves and not
        // into the program's start, however slow that is.
        std::cout << "stress: saving from state " << first << std::endl;
        return RunStress(userData, first, stressCount);
    }
    if (check->parsed()) {
        const kw::UserData userData = kw::UserData::ForFile(checkFile, cipher);
        std::string error;
        const auto save = ReadSave(userData, checkFile, nullptr, error);
        if (!save) {
            return Fail(error, kBadFile);
        }
        const int32_t k = save->m_param.m_callProgress;
        if (*save != StressState(k)) {
            return Fail(checkFile + ": holds no stress state (state " + std::to_string(k) +
                            " differs from what the stress loop saves)",
                        kBadFile);
        }
        std::cout << k << "\n";
        return kOk;
    }
    return kOk;
}
