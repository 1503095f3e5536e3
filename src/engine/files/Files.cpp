#include "engine/files/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace engine {

namespace {

std::string SystemError(int _errno) {
    return std::generic_category().message(_errno);
}

// A file descriptor that is closed when it goes; Close reports the error of an explicit close,
// which for a written file can be the first sign of a failed write.
class Descriptor {
public:
    explicit Descriptor(int _fd) : m_fd(_fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }

    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }
    // errno of the close, or 0.
    int Close() {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

int OpenRetrying(const char* _path, int _flags, mode_t _mode = 0) {
    int fd = -1;
    do {
        fd = ::open(_path, _flags | O_CLOEXEC, _mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// errno of the first failed write, or 0 once every byte is written.
int WriteAll(int _fd, std::string_view _bytes) {
    while (!_bytes.empty()) {
        const ssize_t written = ::write(_fd, _bytes.data(), _bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        _bytes.remove_prefix(static_cast<size_t>(written));
    }
    return 0;
}

std::filesystem::path FolderOf(const std::filesystem::path& _path) {
    const std::filesystem::path folder = _path.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// Flushes a folder's entries (a rename into it) to the disk; errno, or 0.
int SyncFolder(const std::filesystem::path& _folder) {
    Descriptor folder(OpenRetrying(_folder.c_str(), O_RDONLY | O_DIRECTORY));
    if (!folder.IsOpen()) {
        return errno;
    }
    if (::fsync(folder.Get()) != 0) {
        return errno;
    }
    return folder.Close();
}

}  // namespace

bool Files::Exists(const std::filesystem::path& _path) {
    std::error_code error;
    return std::filesystem::is_regular_file(_path, error);
}

Files::ReadResult Files::Read(const std::filesystem::path& _path) {
    ReadResult result;
    Descriptor file(OpenRetrying(_path.c_str(), O_RDONLY));
    if (!file.IsOpen()) {
        result.error = "cannot read " + _path.string() + ": " + SystemError(errno);
        return result;
    }
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            result.error = "cannot read " + _path.string() + ": " + SystemError(errno);
            result.bytes.clear();
            return result;
        }
        if (got == 0) {
            break;
        }
        result.bytes.append(buffer, static_cast<size_t>(got));
    }
    return result;
}

std::filesystem::path Files::TemporaryPathFor(const std::filesystem::path& _path) {
    std::filesystem::path temporary = _path;
    temporary += ".tmp";
    return temporary;
}

std::string Files::WriteAtomic(const std::filesystem::path& _path, std::string_view _bytes) {
    const std::filesystem::path temporary = TemporaryPathFor(_path);
    auto fail = [&](const std::string& _step, int _errno) {
        ::unlink(temporary.c_str());
        return "cannot write " + _path.string() + " (" + _step + "): " + SystemError(_errno);
    };
    Descriptor file(OpenRetrying(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
    if (!file.IsOpen()) {
        // Nothing was made, so there is nothing to remove (and the name may not be ours).
        return "cannot write " + _path.string() + " (creating " + temporary.filename().string() +
               "): " + SystemError(errno);
    }
    if (const int error = WriteAll(file.Get(), _bytes); error != 0) {
        return fail("writing " + temporary.filename().string(), error);
    }
    if (::fsync(file.Get()) != 0) {
        return fail("flushing " + temporary.filename().string(), errno);
    }
    if (const int error = file.Close(); error != 0) {
        return fail("closing " + temporary.filename().string(), error);
    }
    if (::rename(temporary.c_str(), _path.c_str()) != 0) {
        return fail("renaming " + temporary.filename().string() + " over it", errno);
    }
    // The new file is in place from here on; a failed folder flush only means that a power cut
    // could still bring back the old one.
    if (const int error = SyncFolder(FolderOf(_path)); error != 0) {
        return "wrote " + _path.string() + " but cannot flush its folder: " + SystemError(error);
    }
    return {};
}

std::string Files::Rename(const std::filesystem::path& _from, const std::filesystem::path& _to) {
    if (::rename(_from.c_str(), _to.c_str()) != 0) {
        return "cannot rename " + _from.string() + " to " + _to.string() + ": " +
               SystemError(errno);
    }
    if (const int error = SyncFolder(FolderOf(_to)); error != 0) {
        return "renamed " + _from.string() + " but cannot flush its folder: " + SystemError(error);
    }
    return {};
}

std::string Files::Remove(const std::filesystem::path& _path) {
    if (::unlink(_path.c_str()) != 0 && errno != ENOENT) {
        return "cannot delete " + _path.string() + ": " + SystemError(errno);
    }
    return {};
}

}  // namespace engine
