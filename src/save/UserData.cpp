/*
 * Carries the save data between memory and one encrypted text file. On the way out it passes
 * through JSON, AES and Base64 to an atomic write; on the way in it takes the same steps
 * backwards, and a failure at one of them ends in KeepAside. Save and Load are coroutines that
 * spread these steps over frames, while SaveNow, Encode and Decode run them in one go. Load
 * reports through m_loadState, m_loadError and m_damagedPath, saving through m_lastSaveError, so
 * callers ask for the outcome afterwards.
 */
#include "save/UserData.h"

#include <ctime>
#include <stdexcept>
#include <utility>

#include "data/GameServices.h"
#include "data/MapData.h"
#include "data/MasterData.h"
#include "engine/base/Log.h"
#include "engine/crypto/Crypto.h"
#include "engine/files/Files.h"
#include "engine/tasks/Invoke.h"
#include "engine/tasks/NextFrame.h"
#include "save/SaveJson.h"
#include "save/SavingIndicator.h"

namespace kw {

namespace {

// "20240501T101530Z": sorts by time and is a valid file name everywhere.
std::string UtcStamp() {
    // The stamp is 16 characters plus the terminator, well inside the 32 bytes. It counts whole
    // seconds, so two files set aside within one second get the same stamp; FreeDamagedPath tells
    // them apart.
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// A name next to _path that no file has yet: "<name>.damaged-<stamp>", then "-2", "-3", ...
std::filesystem::path FreeDamagedPath(const std::filesystem::path& _path) {
    const std::string base = _path.string() + ".damaged-" + UtcStamp();
    std::filesystem::path candidate = base;
    // With an error_code, exists returns false instead of throwing when the path cannot be
    // examined, so that ends the loop too. The first name carries no number, which is why the
    // count starts at 2.
    std::error_code error;
    for (int suffix = 2; std::filesystem::exists(candidate, error); ++suffix) {
        candidate = base + "-" + std::to_string(suffix);
    }
    return candidate;
}

// "{folder}/{name}". Platform folders often end in a separator already (SDL's does); the path
// in messages should not show two.
std::filesystem::path JoinFolder(const std::filesystem::path& _folder, std::string_view _name) {
    std::string folder = _folder.string();
    // "/home/a//" loses both slashes and gives "/home/a/userdata". The size test also keeps back()
    // off an empty string, which is what ForFile passes in.
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder + "/" + std::string(_name);
}

}  // namespace

std::string UserDataCipher::Check() const {
    // Looks at lengths alone. A 16-byte key other than the one a file was written with passes here
    // and can show up no earlier than when that file is decrypted.
    if (m_aesKey.size() != engine::Crypto::kAes128KeySize) {
        return "save cipher key is " + std::to_string(m_aesKey.size()) + " bytes, not 16";
    }
    if (m_aesIV.size() != engine::Crypto::kAesBlockSize) {
        return "save cipher IV is " + std::to_string(m_aesIV.size()) + " bytes, not 16";
    }
    return {};
}

UserData::UserData(const std::filesystem::path& _dataFolder, Cipher _cipher,
                   SavingIndicator* _indicator)
    : m_cipher(std::move(_cipher)),
      m_path(JoinFolder(_dataFolder, kFileName)),
      m_indicator(_indicator) {
    if (const std::string error = m_cipher.Check(); !error.empty()) {
        // A wrong setting must not make every save unreadable; the defaults read old files.
        engine::Log::Error("UserData: " + error + "; using the built-in cipher settings");
        // Key and IV are replaced as a pair, even if just one has the wrong length: a configured
        // key with a built-in IV would match neither set of files.
        m_cipher = Cipher{};
    }
}

UserData UserData::ForFile(std::filesystem::path _file, Cipher _cipher) {
    // Going through the normal constructor gives the cipher the same check and fallback. The path
    // it builds from the empty folder is a placeholder, replaced on the next line.
    UserData userData(std::filesystem::path(), std::move(_cipher));
    userData.m_path = std::move(_file);
    return userData;
}

std::string UserData::GetUserDataPath() const {
    return m_path.string();
}

std::string UserData::UnknownMapError(const SaveData& _save) {
    // HasMaster has to be asked before Master() is used. Without a map table nothing can be said
    // about the id, and that counts as no error.
    if (!GameServices::HasMaster() || GameServices::Master().MapData() == nullptr) {
        return {};
    }
    const int32_t mapId = _save.m_param.m_mapId;
    if (GameServices::Master().MapData()->Find(mapId) != nullptr) {
        return {};
    }
    return "map " + std::to_string(mapId) + " does not exist";
}

bool UserData::ResetNeeded() const {
    // UNKNOWN_MAP is here because Load leaves the loaded data as they are, including the id of the
    // missing map. FRESH is not, since those data already stand on map 1.
    return m_loadState == LoadState::DAMAGED || m_loadState == LoadState::UNKNOWN_MAP;
}

std::string UserData::Encrypt(const std::string& _str, std::string* _error) const {
    // The cipher settings were checked on construction; what is left to fail is libcrypto
    // itself. Its empty result must never become a file: it would replace the progress.
    const engine::Crypto::Result cipher =
        engine::Crypto::Aes128CbcEncrypt(_str, m_cipher.m_aesKey, m_cipher.m_aesIV);
    if (!cipher.Ok()) {
        const std::string why = "cannot encrypt the save data (" + cipher.error + ")";
        // A caller that passed no _error could not tell the empty result from file text, so it
        // gets an exception instead.
        if (_error == nullptr) {
            throw std::runtime_error(why);
        }
        *_error = why;
        return {};
    }
    return engine::Crypto::Base64Encode(cipher.bytes);
}

std::string UserData::Decrypt(const std::string& _str, std::string* _error) const {
    auto fail = [&](const std::string& _why) {
        if (_error != nullptr) {
            *_error = _why;
        }
        return std::string();
    };
    const engine::Crypto::Result cipher = engine::Crypto::Base64Decode(_str);
    if (!cipher.Ok()) {
        return fail(cipher.error);
    }
    engine::Crypto::Result plain =
        engine::Crypto::Aes128CbcDecrypt(cipher.bytes, m_cipher.m_aesKey, m_cipher.m_aesIV);
    if (!plain.Ok()) {
        return fail(plain.error);
    }
    // The JSON is one line; anything after a line break is not part of it.
    const size_t lineEnd = plain.bytes.find('\n');
    if (lineEnd != std::string::npos) {
        plain.bytes.resize(lineEnd);
    }
    // plain.bytes is a member, not a local variable of its own, so without std::move the return
    // would copy the text.
    return std::move(plain.bytes);
}

std::optional<SaveData> UserData::Parse(const std::string& _json, std::string* _error) {
    // Turns the exception into an empty optional for Load and Decode. SaveJson::Error is the one
    // type caught; others, such as running out of memory, pass through.
    try {
        return SaveJson::FromJson(_json);
    } catch (const SaveJson::Error& error) {
        if (_error != nullptr) {
            *_error = error.what();
        }
        return std::nullopt;
    }
}

std::string UserData::Encode(const SaveData& _save, std::string* _error) const {
    return Encrypt(SaveJson::ToJson(_save), _error);
}

UserData::Decoded UserData::Decode(std::string_view _fileBytes) const {
    Decoded decoded;
    decoded.json = Decrypt(std::string(_fileBytes), &decoded.error);
    // Parse runs only on text that decrypted. If it fails, json stays filled beside the error, so
    // the caller can still look at the text.
    if (decoded.error.empty()) {
        decoded.save = Parse(decoded.json, &decoded.error);
    }
    return decoded;
}

std::string UserData::Write(const std::string& _fileText) {
    // The result is assigned even when it is empty: that is what clears the error of an earlier
    // save.
    m_lastSaveError = engine::Files::WriteAtomic(GetUserDataPath(), _fileText);
    if (!m_lastSaveError.empty()) {
        engine::Log::Error("UserData: " + m_lastSaveError);
    }
    return m_lastSaveError;
}

bool UserData::Encrypted(const std::string& _encryptError) {
    // True tells the caller to go on and write. The old m_lastSaveError is left alone here,
    // because Write sets it next.
    if (_encryptError.empty()) {
        return true;
    }
    m_lastSaveError = GetUserDataPath() + ": " + _encryptError + "; the file is unchanged";
    engine::Log::Error("UserData: " + m_lastSaveError);
    return false;
}

std::string UserData::SaveNow(const SaveData& _save) {
    std::string error;
    const std::string fileText = Encode(_save, &error);
    if (!Encrypted(error)) {
        return m_lastSaveError;
    }
    return Write(fileText);
}

engine::Task<> UserData::Save(std::function<void()> _callback) {
    if (m_indicator != nullptr) {
        co_await m_indicator->SetSavingView();
    }
    co_await engine::NextFrame{};
    // The snapshot is a local string, so changes to m_saveData during the following frames cannot
    // mix into the text being encrypted.
    const std::string json = SaveJson::ToJson(m_saveData);
    co_await engine::NextFrame{};
    std::string error;
    const std::string fileText = Encrypt(json, &error);
    co_await engine::NextFrame{};
    // The Base64 text is ASCII: its bytes are the file's bytes as they are.
    if (Encrypted(error)) {
        Write(fileText);
    }
    // Reached after a failed save as well, so the sign does not stay on the screen and the
    // callback still gets its turn.
    if (m_indicator != nullptr) {
        co_await m_indicator->SetSavedView();
    }
    co_await engine::NextFrame{};
    engine::Invoke(_callback);
}

SaveData UserData::FreshSaveData() {
    SaveData save;
    save.SetupMap(1, 1);
    return save;
}

void UserData::StartFresh() {
    m_saveData = FreshSaveData();
}

void UserData::KeepAside(const std::string& _reason) {
    const std::filesystem::path path = GetUserDataPath();
    const std::filesystem::path aside = FreeDamagedPath(path);
    // The rename comes before the data are reset, and m_damagedPath is set only if it worked.
    // Otherwise it keeps the empty value Load gave it, and the message carries both errors.
    const std::string error = engine::Files::Rename(path, aside);
    if (error.empty()) {
        m_damagedPath = aside;
        m_loadError = "UserData: " + _reason + "; kept as " + aside.filename().string() +
                      ", progress starts anew";
    } else {
        m_loadError = "UserData: " + _reason + "; could not keep it aside (" + error +
                      "), progress starts anew";
    }
    engine::Log::Error(m_loadError);
    m_loadState = LoadState::DAMAGED;
    StartFresh();
}

engine::Task<> UserData::Load() {
    // Cleared first so that the getters speak of this Load and not of an earlier one.
    m_loadError.clear();
    m_damagedPath.clear();
    const std::string path = GetUserDataPath();
    // A missing file is a normal first start and must not reach Read, whose failure would be
    // reported as damage.
    if (!engine::Files::Exists(path)) {
        StartFresh();
        m_loadState = LoadState::FRESH;
        co_return;
    }
    engine::Files::ReadResult read = engine::Files::Read(path);
    if (!read.Ok()) {
        KeepAside(read.error);
        co_return;
    }
    co_await engine::NextFrame{};
    // The Base64 alphabet is ASCII, so the strict decoder below also refuses any text that is
    // not UTF-8; nothing to convert here.
    co_await engine::NextFrame{};
    // Shared by Decrypt and Parse; it is still empty when Parse begins, as an error from Decrypt
    // has already left the function.
    std::string error;
    const std::string json = Decrypt(read.bytes, &error);
    if (!error.empty()) {
        KeepAside(path + ": " + error);
        co_return;
    }
    co_await engine::NextFrame{};
    std::optional<SaveData> save = Parse(json, &error);
    if (!save) {
        KeepAside(path + ": " + error);
        co_return;
    }
    m_saveData = std::move(*save);
    // LOADED is the starting assumption, corrected below if the map is unknown. Unlike a damaged
    // file, this one keeps its place and its data stay in memory.
    m_loadState = LoadState::LOADED;
    if (const std::string unknown = UnknownMapError(m_saveData); !unknown.empty()) {
        m_loadState = LoadState::UNKNOWN_MAP;
        m_loadError = "UserData: " + path + ": " + unknown + "; the run goes back to the base map";
        engine::Log::Error(m_loadError);
    }
}

void UserData::SaveDataDelete() {
    if (const std::string error = engine::Files::Remove(GetUserDataPath()); !error.empty()) {
        engine::Log::Error("UserData: " + error);
    }
    // Runs even if the file could not be removed, so the data in memory are new in either case.
    StartFresh();
}

}  // namespace kw
