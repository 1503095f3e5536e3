/*
 * Opens a file as one read-only block of bytes, by mmap where possible and otherwise through a
 * stream into m_read. Bytes() looks the same either way, because m_data and m_size are set to
 * whichever block holds the content. m_mapped records the choice for the destructor.
 */
#include "engine/files/MappedFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#define KW_CAN_MAP 1
#endif

namespace engine {

namespace {

std::string Failure(const std::string& _path, int _code) {
    return _path + ": cannot open file (" +
           std::string(_code != 0 ? std::strerror(_code) : "unreadable") + ")";
}

}  // namespace

MappedFile::OpenResult MappedFile::Open(const std::string& _path) {
    std::unique_ptr<MappedFile> file(new MappedFile());
#ifdef KW_CAN_MAP
    const int descriptor = ::open(_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return OpenResult{nullptr, Failure(_path, errno)};
    }
    struct stat info {};
    // When fstat fails the type is unknown, so both checks below are skipped and the stream read
    // decides.
    const bool known = ::fstat(descriptor, &info) == 0;
    if (known && S_ISDIR(info.st_mode)) {
        // A folder opens for reading on POSIX; read as a stream it claims an absurd size.
        ::close(descriptor);
        return OpenResult{nullptr, Failure(_path, EISDIR)};
    }
    // mmap refuses a length of 0, so an empty file takes the stream path and succeeds with empty
    // bytes.
    if (known && S_ISREG(info.st_mode) && info.st_size > 0) {
        void* mapped = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ,
                              MAP_PRIVATE, descriptor, 0);
        if (mapped != MAP_FAILED) {
            ::close(descriptor);  // the mapping keeps the file
            file->m_data = static_cast<const char*>(mapped);
            file->m_size = static_cast<std::size_t>(info.st_size);
            file->m_mapped = true;
            return OpenResult{std::move(file), {}};
        }
    }
    ::close(descriptor);  // empty, not a plain file, or not mappable: read below
#else
    std::error_code folderError;
    if (std::filesystem::is_directory(_path, folderError)) {
        return OpenResult{nullptr, Failure(_path, EISDIR)};
    }
#endif
    // Opening at the end lets tellg give the size; seekg goes back before reading.
    std::ifstream in(_path, std::ios::binary | std::ios::ate);
    if (!in) {
        return OpenResult{nullptr, Failure(_path, errno)};
    }
    const std::streamoff size = in.tellg();
    if (size < 0) {
        return OpenResult{nullptr, _path + ": cannot read file"};
    }
    file->m_read.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    if (size > 0 && !in.read(file->m_read.data(), size)) {
        return OpenResult{nullptr, _path + ": cannot read file"};
    }
    // Taken after the resize, since resizing m_read can move its buffer.
    file->m_data = file->m_read.data();
    file->m_size = file->m_read.size();
    return OpenResult{std::move(file), {}};
}

MappedFile::~MappedFile() {
#ifdef KW_CAN_MAP
    // Bytes held in m_read free themselves; passing them to munmap would be wrong.
    if (m_mapped) {
        ::munmap(const_cast<char*>(m_data), m_size);
    }
#endif
}

}  // namespace engine
