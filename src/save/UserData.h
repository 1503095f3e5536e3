#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/tasks/Task.h"
#include "save/SaveData.h"

namespace kw {

class SavingIndicator;

// The save cipher's key and initialisation vector, 16 bytes of text each. They are deployment
// settings (the application fills them from its settings file, for example from keys
// "saveAesKey" and "saveAesIV"); the defaults are this build's values.
// Files written with them stay readable only while they keep these values: the file carries
// nothing that names its key.
struct UserDataCipher {
    static constexpr std::string_view kAesIV = "hJ3sW8nQe5tVb2Ya";
    static constexpr std::string_view kAesKey = "Qm7vT2rZp8LdX3wN";

    std::string m_aesKey{kAesKey};
    std::string m_aesIV{kAesIV};

    // Why these cannot be used ("save cipher key is 5 bytes, not 16"), or empty.
    std::string Check() const;
};

// The save file and the current save data. The file is one line of Base64 text: the AES-128-CBC
// (PKCS#7) cipher text of the save data's compact JSON (SaveJson). It lives in the player's data
// folder as "userdata".
//
// For the application frame:
//   - start-up: co_await Load() once the master data are in; then, if ResetNeeded(), retire the
//     run to the base map and tell the player (LoadError() says why, for the log);
//   - co_await Save(callback) (or start it and go on in the callback) whenever progress is to be
//     kept; a failed encryption or write is logged, keeps the old file, and still calls the
//     callback (LastSaveError() says why);
//   - SaveDataDelete() for a fresh start.
// Everybody reaches the current data through m_saveData (or GetSaveData()); Load and
// SaveDataDelete assign to it, so references to it stay valid.
//
// The file is always replaced atomically, so a program that dies mid-save leaves the old file
// or the new one. A file that cannot be read back is never deleted: Load moves it aside as
// "userdata.damaged-<UTC time>".
class UserData {
public:
    // The cipher settings of this build (see UserDataCipher).
    using Cipher = UserDataCipher;
    static constexpr std::string_view kAesIV = Cipher::kAesIV;
    static constexpr std::string_view kAesKey = Cipher::kAesKey;
    static constexpr std::string_view kFileName = "userdata";

    // What the last Load found.
    enum class LoadState {
        NONE,         // Load has not run yet
        FRESH,        // there was no file: fresh data at map 1, start 1
        LOADED,       // the file was read back
        DAMAGED,      // the file could not be read back: kept aside, fresh data in its place
        UNKNOWN_MAP,  // the file was read back but names a map the master data do not have
    };

    // A file's content turned back into save data, or the reason it cannot be.
    struct Decoded {
        std::optional<SaveData> save;
        std::string json;   // the JSON text inside the file, once it decrypts
        std::string error;  // "not Base64: ...", "AES: bad padding ...", "m_param.m_life: ..."
    };

    // _dataFolder: where the file lives. _indicator (may be null) is shown while saving and must
    // outlive the saves. An unusable _cipher falls back to the defaults with a log line.
    explicit UserData(const std::filesystem::path& _dataFolder, Cipher _cipher = {},
                      SavingIndicator* _indicator = nullptr);
    // A save file of any name (the save tool works on files wherever they are).
    static UserData ForFile(std::filesystem::path _file, Cipher _cipher = {});

    // The sign shown while saving, when the root services make it after this object; null for
    // none. It must outlive the saves.
    void SetSavingIndicator(SavingIndicator* _indicator) { m_indicator = _indicator; }

    std::string GetUserDataPath() const;
    SaveData& GetSaveData() { return m_saveData; }
    const SaveData& GetSaveData() const { return m_saveData; }

    // Shows the indicator, takes the JSON of m_saveData (changes after that frame reach the
    // next save), encrypts it, replaces the file, hides the indicator and calls _callback (may be
    // empty); one step per frame. The task uses this object until it ends.
    engine::Task<> Save(std::function<void()> _callback);
    // Replaces m_saveData with the file's content, or with fresh data at map 1, start 1 when
    // there is no file; one step per frame. See LoadState for what it may find.
    engine::Task<> Load();
    // Deletes the file and starts fresh data at map 1, start 1; nothing is written until the
    // next Save. A file that cannot be deleted is logged and stays.
    void SaveDataDelete();

    LoadState GetLoadState() const { return m_loadState; }
    // True after a Load that found a damaged file or an unknown map: start-up resets the run.
    bool ResetNeeded() const;
    // The line Load logged for a damaged file or an unknown map; empty otherwise.
    const std::string& LoadError() const { return m_loadError; }
    // Where Load kept the last damaged file; empty when it kept none.
    const std::filesystem::path& DamagedPath() const { return m_damagedPath; }
    // The error of the last save (encryption or write); empty after one that succeeded.
    const std::string& LastSaveError() const { return m_lastSaveError; }

    // The text of the file for this JSON text: Base64 of its cipher text. When it cannot be
    // encrypted: empty with *_error set, or std::runtime_error when _error is null.
    std::string Encrypt(const std::string& _str, std::string* _error = nullptr) const;
    // The JSON text inside a file's text (up to its first line break), or why there is none.
    std::string Decrypt(const std::string& _str, std::string* _error) const;

    // The whole file content for _save (failing as Encrypt does), and the reverse (the save tool
    // uses these).
    std::string Encode(const SaveData& _save, std::string* _error = nullptr) const;
    Decoded Decode(std::string_view _fileBytes) const;
    // New progress as a first start has it: the defaults, placed on map 1 at start 1 with a seed
    // from the clock (which needs the map table installed).
    static SaveData FreshSaveData();
    // "map 77 does not exist" when the installed master data lack the map _save names; empty
    // when they have it or when no map table is installed.
    static std::string UnknownMapError(const SaveData& _save);
    // Writes _save to the file at once (the save tool, tests): the error, or empty. Save does
    // the same over several frames.
    std::string SaveNow(const SaveData& _save);

    SaveData m_saveData;

private:
    static std::optional<SaveData> Parse(const std::string& _json, std::string* _error);
    std::string Write(const std::string& _fileText);
    // False when the save could not be encrypted (_encryptError): that becomes the last save's
    // error, logged, and the file stays as it was.
    bool Encrypted(const std::string& _encryptError);
    void StartFresh();
    void KeepAside(const std::string& _reason);

    Cipher m_cipher;
    std::filesystem::path m_path;
    SavingIndicator* m_indicator;
    LoadState m_loadState = LoadState::NONE;
    std::string m_loadError;
    std::filesystem::path m_damagedPath;
    std::string m_lastSaveError;
};

}  // namespace kw
