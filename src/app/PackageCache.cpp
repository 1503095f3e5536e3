/*
 * Resolves a package name to a file in the data folder or the shipped folder, and reads, writes
 * and deletes the cached ones. Shipped files are only read. Failures come back as text or as an
 * empty result and are logged here, except a bad shipped record, whose reason goes to the caller
 * unlogged.
 */
#include "app/PackageCache.h"

#include <system_error>

#include "engine/base/Log.h"
#include "engine/files/Files.h"

namespace kw {

PackageCache::PackageCache(std::filesystem::path _dataFolder, std::filesystem::path _shippedFolder)
    : m_dataFolder(std::move(_dataFolder)), m_shippedFolder(std::move(_shippedFolder)) {}

std::filesystem::path PackageCache::CachedFile(const std::string& _name) const {
    return m_dataFolder / _name;
}

std::filesystem::path PackageCache::ShippedFile(const std::string& _name) const {
    return m_shippedFolder / _name;
}

std::optional<VersionData> PackageCache::CachedRecord() const {
    const std::filesystem::path file = CachedFile(VersionData::kPackageName);
    if (!engine::Files::Exists(file)) {
        return std::nullopt;
    }
    // A damaged record is deleted as well as refused, so the next call finds no file and returns
    // at the check above without a warning.
    VersionDataResult read = VersionData::ReadFile(file);
    if (!read.record) {
        engine::Log::Warn("cached version record dropped: " + read.error);
        if (std::string error = engine::Files::Remove(file); !error.empty()) {
            engine::Log::Warn(error);
        }
        return std::nullopt;
    }
    return std::move(read.record);
}

VersionDataResult PackageCache::ShippedRecord() const {
    return VersionData::ReadFile(ShippedFile(VersionData::kPackageName));
}

std::string PackageCache::Store(const std::string& _name, const std::string& _bytes) const {
    std::error_code created;
    // An existing folder is no error here, so every call may run this; the error code form reports
    // a failure without throwing.
    std::filesystem::create_directories(m_dataFolder, created);
    if (created) {
        const std::string error =
            "cannot create " + m_dataFolder.string() + ": " + created.message();
        engine::Log::Error(error);
        return error;
    }
    std::string error = engine::Files::WriteAtomic(CachedFile(_name), _bytes);
    if (!error.empty()) {
        engine::Log::Error(error);
    }
    return error;
}

void PackageCache::Discard(const std::string& _name) const {
    for (const std::string& name : {_name, std::string(VersionData::kPackageName)}) {
        if (std::string error = engine::Files::Remove(CachedFile(name)); !error.empty()) {
            engine::Log::Warn(error);
        }
    }
}

}  // namespace kw
