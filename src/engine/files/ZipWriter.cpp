#include "engine/files/ZipWriter.h"

#include <zip.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace engine {

namespace {

// 1980-01-01 00:00:00, the earliest time a zip entry can carry.
constexpr zip_uint16_t kDosTime = 0;
constexpr zip_uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;
// Regular file, rw-r--r--, in the Unix attribute form.
constexpr zip_uint32_t kUnixAttributes = 0100644u << 16;

// An archive with no entries: libzip writes nothing at all for one, but readers expect the
// end-of-central-directory record.
std::string EmptyArchive() {
    std::string bytes(22, '\0');
    bytes[0] = 'P';
    bytes[1] = 'K';
    bytes[2] = 5;
    bytes[3] = 6;
    return bytes;
}

std::string ErrorText(zip_error_t* _error) {
    return zip_error_strerror(_error);
}

}  // namespace

bool ZipWriter::IsStored(std::string_view _path) {
    const auto dot = _path.find_last_of('.');
    if (dot == std::string_view::npos) {
        return false;
    }
    std::string extension(_path.substr(dot + 1));
    for (char& c : extension) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return extension == "png" || extension == "ogg";
}

void ZipWriter::Add(std::string _path, std::string _bytes) {
    m_entries.push_back(Entry{std::move(_path), std::move(_bytes)});
}

bool ZipWriter::Write(std::string& _bytes, std::string& _error) const {
    _bytes.clear();
    if (m_entries.empty()) {
        _bytes = EmptyArchive();
        return true;
    }
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (buffer == nullptr) {
        _error = "cannot create package buffer (" + ErrorText(&error) + ")";
        zip_error_fini(&error);
        return false;
    }
    // The archive takes one reference and frees it on close; ours keeps the written bytes.
    zip_source_keep(buffer);
    std::unique_ptr<zip_source_t, decltype(&zip_source_free)> keep(buffer, zip_source_free);

    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        _error = "cannot create package (" + ErrorText(&error) + ")";
        zip_error_fini(&error);
        zip_source_free(buffer);  // the reference the archive would have taken
        return false;
    }
    zip_error_fini(&error);

    auto fail = [&](const std::string& _what) {
        _error = _what + " (" + zip_strerror(archive) + ")";
        zip_discard(archive);
        return false;
    };
    for (const auto& entry : m_entries) {
        zip_source_t* data = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        if (data == nullptr) {
            return fail("cannot add entry " + entry.path);
        }
        const zip_int64_t index = zip_file_add(archive, entry.path.c_str(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(data);
            return fail("cannot add entry " + entry.path);
        }
        const auto i = static_cast<zip_uint64_t>(index);
        const bool stored = IsStored(entry.path);
        if (zip_set_file_compression(archive, i, stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                     stored ? 0 : 9) != 0 ||
            zip_file_set_dostime(archive, i, kDosTime, kDosDate, 0) != 0 ||
            zip_file_set_external_attributes(archive, i, 0, ZIP_OPSYS_UNIX, kUnixAttributes) != 0) {
            return fail("cannot set up entry " + entry.path);
        }
    }
    if (zip_close(archive) != 0) {
        return fail("cannot write package");
    }

    zip_stat_t stat;
    if (zip_source_stat(buffer, &stat) != 0 || zip_source_open(buffer) != 0) {
        _error = "cannot read written package (" + ErrorText(zip_source_error(buffer)) + ")";
        return false;
    }
    _bytes.resize(static_cast<size_t>(stat.size));
    const zip_int64_t read = zip_source_read(buffer, _bytes.data(), _bytes.size());
    zip_source_close(buffer);
    if (read < 0 || static_cast<size_t>(read) != _bytes.size()) {
        _error = "cannot read written package";
        _bytes.clear();
        return false;
    }
    return true;
}

bool ZipWriter::WriteFile(const std::filesystem::path& _path, std::string& _error) const {
    std::string bytes;
    if (!Write(bytes, _error)) {
        _error = _path.string() + ": " + _error;
        return false;
    }
    std::error_code code;
    if (_path.has_parent_path()) {
        std::filesystem::create_directories(_path.parent_path(), code);
    }
    auto temporary = _path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            _error = temporary.string() + ": cannot write file";
            std::filesystem::remove(temporary, code);
            return false;
        }
    }
    std::filesystem::rename(temporary, _path, code);
    if (code) {
        _error = _path.string() + ": cannot replace file (" + code.message() + ")";
        std::filesystem::remove(temporary, code);
        return false;
    }
    return true;
}

std::string ZipWriter::ToBytes() const {
    std::string bytes;
    std::string error;
    if (!Write(bytes, error)) {
        throw std::runtime_error(error);
    }
    return bytes;
}

}  // namespace engine
