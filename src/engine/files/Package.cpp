#include "engine/files/Package.h"

#include <zip.h>

#include <algorithm>
#include <cctype>

#include "engine/files/MappedFile.h"

namespace engine {

namespace {

// Far above any real entry; keeps a damaged or hostile size field from eating the memory.
constexpr size_t kMaxEntryBytes = size_t{512} << 20;
constexpr size_t kReserveLimit = size_t{16} << 20;
constexpr size_t kReadChunk = size_t{64} << 10;

struct EntryInfo {
    std::string path;
    std::string name;
    PackageEntryType type;
    zip_uint64_t index;
};

std::string Lower(std::string_view _text) {
    std::string lower(_text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char _c) { return static_cast<char>(std::tolower(_c)); });
    return lower;
}

// The file name without its folders.
std::string_view FileName(std::string_view _path) {
    const auto slash = _path.find_last_of('/');
    return slash == std::string_view::npos ? _path : _path.substr(slash + 1);
}

// Position of the extension's dot in a file name; a leading dot starts a name, not an extension.
size_t ExtensionDot(std::string_view _fileName) {
    const auto dot = _fileName.find_last_of('.');
    return dot == std::string_view::npos || dot == 0 ? std::string_view::npos : dot;
}

}  // namespace

namespace detail {

// Shared by a package and every entry read from it, so that entries can tell whether the package
// still exists without pointing into it.
struct PackageControl {
    std::string label;
    bool released = false;
    // The archive, which libzip reads in place: a mapped file, or bytes given to OpenBytes.
    std::unique_ptr<MappedFile> file;
    std::string owned;
    std::string_view bytes;
    zip_t* archive = nullptr;
    std::vector<EntryInfo> entries;
    // Bytes handed out in entries, emptied on release.
    std::vector<std::weak_ptr<std::string>> handedOut;

    ~PackageControl() { Release(); }

    void Release() {
        released = true;
        if (archive != nullptr) {
            zip_discard(archive);
            archive = nullptr;
        }
        bytes = {};
        file.reset();
        std::string().swap(owned);
        entries.clear();
        for (auto& weak : handedOut) {
            if (auto data = weak.lock()) {
                std::string().swap(*data);
            }
        }
        handedOut.clear();
    }

    PackageReadResult Read(const std::shared_ptr<PackageControl>& _self, const std::string& _name,
                           PackageEntryType _type) {
        PackageReadResult result;
        if (released) {
            result.error = label + ": package released";
            return result;
        }
        const auto found = std::find_if(entries.begin(), entries.end(), [&](const EntryInfo& _e) {
            return _e.name == _name && _e.type == _type;
        });
        if (found == entries.end()) {
            return result;
        }
        auto data = std::make_shared<std::string>();
        result.error = ReadEntry(*found, *data);
        if (!result.error.empty()) {
            return result;
        }
        std::erase_if(handedOut, [](const std::weak_ptr<std::string>& _w) { return _w.expired(); });
        handedOut.push_back(data);

        PackageEntry entry;
        entry.m_control = _self;
        entry.m_bytes = std::move(data);
        entry.m_path = found->path;
        entry.m_name = found->name;
        entry.m_type = found->type;
        result.entry = std::move(entry);
        return result;
    }

    // The entry's bytes, checked against its recorded size and CRC; an error text or empty.
    std::string ReadEntry(const EntryInfo& _entry, std::string& _out) {
        const std::string what = label + ": entry " + _entry.path;
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, _entry.index, 0, &stat) != 0) {
            return what + " cannot be read (" + zip_strerror(archive) + ")";
        }
        const bool sizeKnown = (stat.valid & ZIP_STAT_SIZE) != 0;
        if (sizeKnown && stat.size > kMaxEntryBytes) {
            return what + " is too large (" + std::to_string(stat.size) + " bytes)";
        }
        zip_file_t* file = zip_fopen_index(archive, _entry.index, 0);
        if (file == nullptr) {
            return what + " cannot be read (" + zip_strerror(archive) + ")";
        }
        if (sizeKnown) {
            // Only a guess: a damaged size field must not make us take the whole limit up front.
            _out.reserve(std::min<size_t>(static_cast<size_t>(stat.size), kReserveLimit));
        }
        std::string error;
        if (sizeKnown && stat.size <= kReserveLimit) {
            // The usual case: one read straight into the entry's bytes, then a probe that the
            // entry really ends there.
            _out.resize(static_cast<size_t>(stat.size));
            const zip_int64_t got =
                stat.size > 0 ? zip_fread(file, _out.data(), stat.size) : zip_int64_t{0};
            if (got < 0) {
                error = what + " is damaged (" + zip_file_strerror(file) + ")";
            } else {
                _out.resize(static_cast<size_t>(got));
            }
        }
        char chunk[kReadChunk];
        while (error.empty()) {
            const zip_int64_t got = zip_fread(file, chunk, sizeof chunk);
            if (got < 0) {
                error = what + " is damaged (" + zip_file_strerror(file) + ")";
                break;
            }
            if (got == 0) {
                break;
            }
            if (_out.size() + static_cast<size_t>(got) > kMaxEntryBytes) {
                error = what + " is too large";
                break;
            }
            _out.append(chunk, static_cast<size_t>(got));
        }
        zip_fclose(file);
        if (error.empty() && sizeKnown && _out.size() != stat.size) {
            error = what + " is damaged (" + std::to_string(_out.size()) + " of " +
                    std::to_string(stat.size) + " bytes)";
        }
        if (!error.empty()) {
            std::string().swap(_out);
        }
        return error;
    }
};

}  // namespace detail

bool PackageEntry::IsValid() const {
    return m_control != nullptr && !m_control->released;
}

std::string_view PackageEntry::Bytes() const {
    if (!IsValid() || m_bytes == nullptr) {
        return {};
    }
    return *m_bytes;
}

Package::Package(std::shared_ptr<detail::PackageControl> _control)
    : m_control(std::move(_control)) {}

Package::~Package() {
    m_control->Release();
}

PackageOpenResult Package::OpenFile(const std::string& _path) {
    // Mapped, not copied: only the entries read cost memory and time.
    MappedFile::OpenResult opened = MappedFile::Open(_path);
    if (!opened.file) {
        return PackageOpenResult{nullptr, opened.error};
    }
    auto control = std::make_shared<detail::PackageControl>();
    control->bytes = opened.file->Bytes();
    control->file = std::move(opened.file);
    return Open(std::move(control), _path);
}

PackageOpenResult Package::OpenBytes(std::string _bytes, std::string _label) {
    auto control = std::make_shared<detail::PackageControl>();
    control->owned = std::move(_bytes);
    control->bytes = control->owned;
    return Open(std::move(control), std::move(_label));
}

PackageOpenResult Package::OpenBytes(const std::vector<uint8_t>& _bytes, std::string _label) {
    return OpenBytes(std::string(_bytes.begin(), _bytes.end()), std::move(_label));
}

PackageOpenResult Package::Open(std::shared_ptr<detail::PackageControl> _control,
                                std::string _label) {
    if (_control->bytes.empty()) {
        return PackageOpenResult{nullptr, _label + ": not a zip package (empty)"};
    }
    auto control = std::move(_control);
    control->label = std::move(_label);

    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_buffer_create(control->bytes.data(), control->bytes.size(), 0, &error);
    if (source != nullptr) {
        control->archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        if (control->archive == nullptr) {
            zip_source_free(source);
        }
    }
    if (control->archive == nullptr) {
        std::string text;
        std::string detail = zip_error_strerror(&error);
        switch (zip_error_code_zip(&error)) {
            case ZIP_ER_NOZIP:
                // A local header signature up front means a zip that lost its end.
                if (control->bytes.starts_with("PK\x03\x04")) {
                    text = "damaged or truncated package";
                    detail = "no central directory found";
                } else {
                    text = "not a zip package";
                }
                break;
            case ZIP_ER_INCONS:
                text = "damaged central directory";
                break;
            default:
                text = "cannot open package";
                break;
        }
        text = control->label + ": " + text + " (" + detail + ")";
        zip_error_fini(&error);
        control->released = true;
        return PackageOpenResult{nullptr, text};
    }
    zip_error_fini(&error);

    const zip_int64_t count = zip_get_num_entries(control->archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* name = zip_get_name(control->archive, index, 0);
        if (name == nullptr) {
            const std::string text = control->label + ": damaged central directory (entry " +
                                     std::to_string(i) + ": " + zip_strerror(control->archive) +
                                     ")";
            control->Release();
            return PackageOpenResult{nullptr, text};
        }
        std::string path(name);
        if (path.empty() || path.back() == '/') {
            continue;  // a folder
        }
        control->entries.push_back(EntryInfo{path, EntryName(path), EntryType(path), index});
    }
    return PackageOpenResult{std::shared_ptr<Package>(new Package(std::move(control))), {}};
}

std::string Package::EntryName(std::string_view _path) {
    const auto file = FileName(_path);
    return std::string(file.substr(0, ExtensionDot(file)));
}

PackageEntryType Package::EntryType(std::string_view _path) {
    const auto file = FileName(_path);
    const auto dot = ExtensionDot(file);
    if (dot == std::string_view::npos) {
        return PackageEntryType::BINARY;
    }
    const auto extension = Lower(file.substr(dot + 1));
    if (extension == "csv") {
        return PackageEntryType::TABLE;
    }
    if (extension == "json") {
        return PackageEntryType::JSON;
    }
    if (extension == "png") {
        return PackageEntryType::IMAGE;
    }
    if (extension == "wav" || extension == "ogg") {
        return PackageEntryType::SOUND;
    }
    if (extension == "txt") {
        return PackageEntryType::TEXT;
    }
    return PackageEntryType::BINARY;
}

const std::string& Package::Label() const {
    return m_control->label;
}

std::vector<std::string> Package::EntryPaths() const {
    std::vector<std::string> paths;
    paths.reserve(m_control->entries.size());
    for (const auto& entry : m_control->entries) {
        paths.push_back(entry.path);
    }
    return paths;
}

namespace {

// Holds the control block, not the package, so that the package may go away while it waits.
Task<PackageReadResult> ReadOnNextFrame(std::shared_ptr<detail::PackageControl> _control,
                                        std::string _name, PackageEntryType _type) {
    co_await NextFrame{};
    co_return _control->Read(_control, _name, _type);
}

}  // namespace

Task<PackageReadResult> Package::Read(std::string _name, PackageEntryType _type) const {
    return ReadOnNextFrame(m_control, std::move(_name), _type);
}

PackageReadResult Package::ReadNow(const std::string& _name, PackageEntryType _type) const {
    return m_control->Read(m_control, _name, _type);
}

void Package::Release() {
    m_control->Release();
}

bool Package::IsReleased() const {
    return m_control->released;
}

}  // namespace engine
