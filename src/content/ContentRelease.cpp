/*
 * Builds the version record for the four content packages, then copies the packages and the record
 * into a local storage folder or uploads them to the configured storage. Record takes version
 * numbers from the source folder and sizes from the built files, and WriteVersionData saves the
 * result beside the packages. WriteStorageFolder and Publish both read that saved record, so it
 * must be written before either runs. Both also send the record last, after the packages it
 * describes.
 */
#include "content/ContentRelease.h"

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>

#include "content/ContentError.h"
#include "data/Settings.h"
#include "data/VersionData.h"
#include "engine/files/Files.h"
#include "engine/files/JsonValue.h"
#include "engine/net/Storage.h"
#include "engine/tasks/FrameLoop.h"
#include "engine/tasks/TaskOwner.h"

namespace kw {

namespace fs = std::filesystem;

namespace {

// Each name is a file name, a key in the versions file and a name VersionData::Find must know,
// because Record and Publish use what Find returns directly. The error text in Record repeats the
// list by hand.
constexpr const char* kPackages[] = {"bundledata", "masterdata", "ssdata", "sounddata"};

std::string ReadOrThrow(const fs::path& _path) {
    engine::Files::ReadResult read = engine::Files::Read(_path);
    if (!read.Ok()) {
        throw ContentError(read.error);
    }
    // A member is not moved implicitly on return, so without std::move the whole package would be
    // copied.
    return std::move(read.bytes);
}

void WriteOrThrow(const fs::path& _path, const std::string& _bytes) {
    // A folder that already exists is not an error here; only a real failure sets the code.
    std::error_code created;
    fs::create_directories(_path.parent_path(), created);
    if (created) {
        throw ContentError("cannot create " + _path.parent_path().string() + ": " +
                           created.message());
    }
    if (std::string error = engine::Files::WriteAtomic(_path, _bytes); !error.empty()) {
        throw ContentError(error);
    }
}

bool AllPackagesIn(const fs::path& _folder) {
    for (const char* name : kPackages) {
        if (!engine::Files::Exists(_folder / name)) {
            return false;
        }
    }
    return true;
}

}  // namespace

VersionData ContentRelease::Record(const fs::path& _source, const fs::path& _out,
                                   const std::string& _appliVersion) {
    VersionData record;
    record.m_appliVersion = _appliVersion;
    const fs::path versions = _source / kVersionsFile;
    // Points into parsed, which is therefore declared outside the if block so that it lives
    // through the package loop. Null means there is no versions file.
    const engine::JsonValue* numbers = nullptr;
    engine::JsonParseResult parsed;
    if (engine::Files::Exists(versions)) {
        parsed = engine::JsonValue::Parse(ReadOrThrow(versions), versions.string());
        if (!parsed.ok) {
            throw ContentError(parsed.error);
        }
        if (!parsed.value->IsObject()) {
            throw ContentError(versions.string() + ": expected an object, found " +
                               parsed.value->Describe());
        }
        numbers = parsed.value.get();
        // An unknown key is refused; otherwise a misspelled package name would pass unnoticed and
        // the package would get the default version.
        for (const auto& member : numbers->Members()) {
            if (record.Find(member.key) == nullptr) {
                throw ContentError(versions.string() + ": " + member.key +
                                   ": not a package (bundledata, masterdata, ssdata, sounddata)");
            }
        }
    }
    for (const char* name : kPackages) {
        // A package without an entry, or content without a versions file, gets version 1.
        std::int64_t version = 1;
        if (const engine::JsonValue* value = numbers ? numbers->Find(name) : nullptr) {
            const double number = value->Number();
            // The number arrives as a double: 3 equals its floor and passes, 2.5 does not. The
            // upper limit is there because the record holds the version in 32 bits, so 2147483648
            // is refused.
            if (!value->IsNumber() || std::floor(number) != number || number < 0 ||
                number > std::numeric_limits<std::int32_t>::max()) {
                throw ContentError(versions.string() + ": " + name +
                                   ": expected a whole version number of 0 or more");
            }
            version = static_cast<std::int64_t>(number);
        }
        const fs::path package = _out / name;
        std::error_code error;
        const auto size = fs::file_size(package, error);
        if (error) {
            throw ContentError(package.string() + ": " + error.message());
        }
        VersionData::Data* data = record.Find(name);
        data->m_version = static_cast<std::int32_t>(version);
        data->m_dataSize = static_cast<std::int64_t>(size);
    }
    return record;
}

bool ContentRelease::WriteVersionData(const fs::path& _source, const fs::path& _out,
                                      const std::string& _appliVersion) {
    const fs::path file = _out / VersionData::kPackageName;
    if (!AllPackagesIn(_out)) {
        // An incomplete set must not keep a record from an earlier build. Having no old record to
        // remove is fine.
        std::error_code ignored;
        fs::remove(file, ignored);
        return false;
    }
    WriteOrThrow(file, Record(_source, _out, _appliVersion).ToPackage());
    return true;
}

// Uses the same folder and file names as the keys in Publish, so both give the same layout.
void ContentRelease::WriteStorageFolder(const fs::path& _out, const fs::path& _storage) {
    const fs::path folder = _storage / kStorageFolder;
    for (const char* name : kPackages) {
        WriteOrThrow(folder / name, ReadOrThrow(_out / name));
    }
    WriteOrThrow(folder / VersionData::kPackageName, ReadOrThrow(_out / VersionData::kPackageName));
}

fs::path ContentRelease::DefaultStorageFolder(const fs::path& _out) {
    fs::path out = fs::absolute(_out).lexically_normal();
    // "/work/out/" keeps its trailing slash when normalized and so has an empty file name.
    // Dropping the slash gives "/work/out" and the result "/work/storage"; otherwise it would be
    // "/work/out/storage", inside the output folder.
    if (out.filename().empty()) {
        out = out.parent_path();
    }
    return out.parent_path() / "storage";
}

void ContentRelease::Publish(const fs::path& _folder, const Settings& _settings,
                             std::ostream& _report) {
    const VersionDataResult shipped = VersionData::ReadFile(_folder / VersionData::kPackageName);
    if (!shipped.record) {
        throw ContentError(shipped.error);
    }
    // Everything is read and checked against the record before the first upload, so a size
    // mismatch leaves the storage untouched.
    std::vector<std::pair<std::string, std::string>> objects;
    for (const char* name : kPackages) {
        std::string bytes = ReadOrThrow(_folder / name);
        const std::int64_t recorded = shipped.record->Find(name)->DataSize();
        if (static_cast<std::int64_t>(bytes.size()) != recorded) {
            throw ContentError((_folder / name).string() + ": " + std::to_string(bytes.size()) +
                               " bytes, but versiondata says " + std::to_string(recorded) +
                               " (build the content again)");
        }
        objects.emplace_back(name, std::move(bytes));
    }
    objects.emplace_back(VersionData::kPackageName,
                         ReadOrThrow(_folder / VersionData::kPackageName));

    const std::unique_ptr<engine::Storage> storage =
        engine::Storage::Create(_settings.StorageConfig());
    // A tool has no screen to keep alive, but the storage runs on the frame loop like the
    // game's; a real loop sleeps between its polls instead of spinning.
    engine::FrameLoop loop(engine::FrameLoop::Mode::REAL, 60);
    engine::TaskOwner owner;
    for (auto& [name, bytes] : objects) {
        const std::string key = std::string(kStorageFolder) + "/" + name;
        // Taken now because bytes is moved into the upload before the report line needs its size.
        const size_t size = bytes.size();
        bool done = false;
        engine::StorageResult result;
        // The lambda captures nothing: its parameters live in the coroutine's own frame, which
        // keeps the key and bytes valid across the wait. The result is stored before done is set,
        // since done ends the loop run below.
        auto upload = [](engine::Storage* _storage, std::string _key, std::string _bytes,
                         bool* _done, engine::StorageResult* _result) -> engine::Task<> {
            *_result = co_await _storage->Put(std::move(_key), std::move(_bytes));
            *_done = true;
        };
        loop.Start(owner, upload(storage.get(), key, std::move(bytes), &done, &result));
        loop.Run([&done] { return done; });
        // Uploads run one at a time, so a failure stops before the record is sent, though packages
        // already uploaded stay in the storage.
        if (!result.ok) {
            throw ContentError(result.error);
        }
        _report << "publish: " << key << " (" << size << " bytes)\n";
    }
    _report << "publish: " << objects.size() << " objects to " << storage->Describe() << "\n";
}

}  // namespace kw
