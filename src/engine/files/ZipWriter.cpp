/*
 * Turns queued path and content pairs into a zip archive in memory and, if asked, puts it on disk.
 * Write does the work: libzip builds the archive in a buffer source, closing the archive fills
 * that buffer, and the finished bytes are then read back out of it. WriteFile and ToBytes both go
 * through Write and differ in where the bytes go and how a failure is reported. The libzip calls
 * run through a table of function pointers filled at run time, and an empty entry list never needs
 * that table.
 */
#include "engine/files/ZipWriter.h"

#include <zip.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "engine/platform/SharedLibrary.h"

namespace engine {

namespace {

// The functions of libzip the writer calls. Only the content tool and a stored version record
// write packages (the game reads them with its own reader), so libzip is opened by the first
// package written, not by the loader at every start.
struct ZipApi {
    // decltype takes just the signature from zip.h, so these members do not make the program link
    // against the functions.
    decltype(&zip_error_init) errorInit;
    decltype(&zip_error_fini) errorFini;
    decltype(&zip_error_strerror) errorStrerror;
    decltype(&zip_source_buffer_create) sourceBufferCreate;
    decltype(&zip_source_keep) sourceKeep;
    decltype(&zip_source_free) sourceFree;
    decltype(&zip_open_from_source) openFromSource;
    decltype(&zip_strerror) strerror;
    decltype(&zip_discard) discard;
    decltype(&zip_source_buffer) sourceBuffer;
    decltype(&zip_file_add) fileAdd;
    decltype(&zip_set_file_compression) setFileCompression;
    decltype(&zip_file_set_dostime) fileSetDostime;
    decltype(&zip_file_set_external_attributes) fileSetExternalAttributes;
    decltype(&zip_close) close;
    decltype(&zip_source_stat) sourceStat;
    decltype(&zip_source_open) sourceOpen;
    decltype(&zip_source_error) sourceError;
    decltype(&zip_source_read) sourceRead;
    decltype(&zip_source_close) sourceClose;
};

// The names are plain strings: the compiler cannot notice one that does not belong to the member
// beside it.
void BindZip(SymbolBinder& _bind, ZipApi& _api) {
    _bind(_api.errorInit, "zip_error_init");
    _bind(_api.errorFini, "zip_error_fini");
    _bind(_api.errorStrerror, "zip_error_strerror");
    _bind(_api.sourceBufferCreate, "zip_source_buffer_create");
    _bind(_api.sourceKeep, "zip_source_keep");
    _bind(_api.sourceFree, "zip_source_free");
    _bind(_api.openFromSource, "zip_open_from_source");
    _bind(_api.strerror, "zip_strerror");
    _bind(_api.discard, "zip_discard");
    _bind(_api.sourceBuffer, "zip_source_buffer");
    _bind(_api.fileAdd, "zip_file_add");
    _bind(_api.setFileCompression, "zip_set_file_compression");
    _bind(_api.fileSetDostime, "zip_file_set_dostime");
    _bind(_api.fileSetExternalAttributes, "zip_file_set_external_attributes");
    _bind(_api.close, "zip_close");
    _bind(_api.sourceStat, "zip_source_stat");
    _bind(_api.sourceOpen, "zip_source_open");
    _bind(_api.sourceError, "zip_source_error");
    _bind(_api.sourceRead, "zip_source_read");
    _bind(_api.sourceClose, "zip_source_close");
}

// Null with the reason ("cannot load libzip.so.5 (...)") when libzip cannot be loaded.
const ZipApi* Zip(std::string& _error) {
    // Constructed on the first call and shared by later ones.
    static LoadedLibrary<ZipApi> library({KW_ZIP_LIBRARY}, &BindZip);
    return library.Get(_error);
}

// 1980-01-01 00:00:00, the earliest time a zip entry can carry.
constexpr zip_uint16_t kDosTime = 0;
// Years since 1980 sit from bit 9 up, the month in bits 5 to 8 and the day in bits 0 to 4, giving
// 33 here. Month and day count from 1, so a plain 0 would not be a date.
constexpr zip_uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;
// Regular file, rw-r--r--, in the Unix attribute form.
constexpr zip_uint32_t kUnixAttributes = 0100644u << 16;

// An archive with no entries: libzip writes nothing at all for one, but readers expect the
// end-of-central-directory record.
std::string EmptyArchive() {
    // The record's fixed part is 22 bytes. Entry counts, directory size, directory offset and
    // comment length stay zero, which is right for an archive without entries.
    std::string bytes(22, '\0');
    bytes[0] = 'P';
    bytes[1] = 'K';
    bytes[2] = 5;
    bytes[3] = 6;
    return bytes;
}

}  // namespace

// Looks at the text after the last dot, lower-cased: "art/Hero.PNG" gives "png" and is stored,
// while a path without a dot is deflated.
bool ZipWriter::IsStored(std::string_view _path) {
    const auto dot = _path.find_last_of('.');
    if (dot == std::string_view::npos) {
        return false;
    }
    std::string extension(_path.substr(dot + 1));
    // tolower is undefined for negative values, which a plain char above 127 can be, hence the
    // detour through unsigned char.
    for (char& c : extension) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return extension == "png" || extension == "ogg";
}

// Nothing is checked here; a path added twice shows up in Write, when libzip refuses the second
// one.
void ZipWriter::Add(std::string _path, std::string _bytes) {
    m_entries.push_back(Entry{std::move(_path), std::move(_bytes)});
}

bool ZipWriter::Write(std::string& _bytes, std::string& _error) const {
    // Cleared first so that a failed write leaves no old content behind.
    _bytes.clear();
    if (m_entries.empty()) {
        _bytes = EmptyArchive();
        return true;
    }
    std::string unavailable;
    const ZipApi* zip = Zip(unavailable);
    if (zip == nullptr) {
        _error = "cannot write packages (" + unavailable + ")";
        return false;
    }
    zip_error_t error;
    zip->errorInit(&error);
    // Starts with no data; libzip grows the buffer as the archive is written into it.
    zip_source_t* buffer = zip->sourceBufferCreate(nullptr, 0, 0, &error);
    if (buffer == nullptr) {
        _error = "cannot create package buffer (" + std::string(zip->errorStrerror(&error)) + ")";
        zip->errorFini(&error);
        return false;
    }
    // The archive takes one reference and frees it on close; ours keeps the written bytes.
    zip->sourceKeep(buffer);
    // Drops our reference on every return below, whether or not the archive was opened.
    std::unique_ptr<zip_source_t, decltype(zip->sourceFree)> keep(buffer, zip->sourceFree);

    zip_t* archive = zip->openFromSource(buffer, ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        _error = "cannot create package (" + std::string(zip->errorStrerror(&error)) + ")";
        zip->errorFini(&error);
        zip->sourceFree(buffer);  // the reference the archive would have taken
        return false;
    }
    zip->errorFini(&error);

    // The message must be copied before the discard, which frees the archive the text belongs to.
    auto fail = [&](const std::string& _what) {
        _error = _what + " (" + zip->strerror(archive) + ")";
        zip->discard(archive);
        return false;
    };
    for (const auto& entry : m_entries) {
        // The final 0 tells libzip not to free the data. It does not copy it either, so the
        // entry's bytes must stay in place until the archive is closed.
        zip_source_t* data = zip->sourceBuffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        if (data == nullptr) {
            return fail("cannot add entry " + entry.path);
        }
        // On success the archive owns the source; on failure it is still ours and has to be freed
        // by hand.
        const zip_int64_t index = zip->fileAdd(archive, entry.path.c_str(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip->sourceFree(data);
            return fail("cannot add entry " + entry.path);
        }
        const auto i = static_cast<zip_uint64_t>(index);
        const bool stored = IsStored(entry.path);
        // Level 9 is deflate's strongest; stored entries have no level.
        if (zip->setFileCompression(archive, i, stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                    stored ? 0 : 9) != 0 ||
            zip->fileSetDostime(archive, i, kDosTime, kDosDate, 0) != 0 ||
            zip->fileSetExternalAttributes(archive, i, 0, ZIP_OPSYS_UNIX, kUnixAttributes) != 0) {
            return fail("cannot set up entry " + entry.path);
        }
    }
    // Until here the entries were only queued: compressing and writing happen in this call. If it
    // fails the archive is still open, so fail can read its error and discard it. After a success
    // the archive is gone and errors come from the buffer.
    if (zip->close(archive) != 0) {
        return fail("cannot write package");
    }

    zip_stat_t stat;
    if (zip->sourceStat(buffer, &stat) != 0 || zip->sourceOpen(buffer) != 0) {
        _error = "cannot read written package (" +
                 std::string(zip->errorStrerror(zip->sourceError(buffer))) + ")";
        return false;
    }
    // Sized to the length libzip reports, so a shorter read counts as a failure.
    _bytes.resize(static_cast<size_t>(stat.size));
    const zip_int64_t read = zip->sourceRead(buffer, _bytes.data(), _bytes.size());
    zip->sourceClose(buffer);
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
    // Appended to the whole name ("a.zip" becomes "a.zip.tmp"), which keeps the temporary in the
    // target's folder.
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes what is still buffered, so the check below also catches an error that
        // appears only then, such as a full disk.
        out.close();
        if (!out) {
            _error = temporary.string() + ": cannot write file";
            std::filesystem::remove(temporary, code);
            return false;
        }
    }
    std::filesystem::rename(temporary, _path, code);
    if (code) {
        // The text is built before the removal below, which reuses the same error code.
        _error = _path.string() + ": cannot replace file (" + code.message() + ")";
        std::filesystem::remove(temporary, code);
        return false;
    }
    return true;
}

// Turns the false of Write into an exception, so a caller gets either a complete package or none.
std::string ZipWriter::ToBytes() const {
    std::string bytes;
    std::string error;
    if (!Write(bytes, error)) {
        throw std::runtime_error(error);
    }
    return bytes;
}

}  // namespace engine
