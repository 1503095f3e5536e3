/*
 * Opens zip archives and hands out their entries by name and type. OpenFile and OpenBytes put the
 * archive's bytes into a PackageControl, and Open reads the central directory into its entry list.
 * Read and ReadNow both end in PackageControl::Read, which checks the entry and returns stored
 * content as a view into the archive, deflated content as a string of its own. Entries share the
 * control block with the package, so releasing the package, by hand or through its destructor,
 * makes entries already handed out report themselves invalid.
 */
#include "engine/files/Package.h"

#include <algorithm>
#include <cctype>

#include "engine/files/MappedFile.h"
#include "engine/files/Zlib.h"
#include "engine/files/detail/ZipDirectory.h"

namespace engine {

namespace {

// Far above any real entry; keeps a damaged or hostile size field from eating the memory.
constexpr size_t kMaxEntryBytes = size_t{512} << 20;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;

// Name and type are worked out once from the zip path and are what Read matches on:
// "sounds/Hit.WAV" is kept as name "Hit" with type SOUND.
struct EntryInfo {
    std::string name;
    PackageEntryType type;
    detail::ZipDirectory::Entry zip;
};

std::string Lower(std::string_view _text) {
    std::string lower(_text);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char above 127 may be.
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
    // The archive, read in place: a mapped file, or bytes given to OpenBytes.
    std::unique_ptr<MappedFile> file;
    // Used by OpenBytes only; bytes then views this string, so it must not change until release.
    std::string owned;
    std::string_view bytes;
    std::vector<EntryInfo> entries;
    // Bytes handed out in entries, emptied on release.
    std::vector<std::weak_ptr<std::string>> handedOut;

    ~PackageControl() { Release(); }

    // Can run several times, since Package::Release and both destructors lead here; later calls
    // find nothing left to free. The label is kept because Label() and the "package released"
    // error still need it. A string_view taken from an entry earlier must not be used after this.
    void Release() {
        released = true;
        // The view goes first, before the mapping or string beneath it is freed.
        bytes = {};
        file.reset();
        std::string().swap(owned);
        entries.clear();
        for (auto& weak : handedOut) {
            if (auto data = weak.lock()) {
                // Entries may still own this string, so its memory is given back by swapping with
                // an empty one; clear() would keep the capacity.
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
        // Folders play no part and case counts. If "a/hit.png" and "b/hit.png" are both present,
        // the first in directory order is returned.
        const auto found = std::find_if(entries.begin(), entries.end(), [&](const EntryInfo& _e) {
            return _e.name == _name && _e.type == _type;
        });
        if (found == entries.end()) {
            // A name that is not found is no failure: the result carries neither an entry nor an
            // error text.
            return result;
        }
        PackageEntry entry;
        result.error = ReadEntry(*found, entry);
        if (!result.error.empty()) {
            return result;
        }
        // Keeps the control block alive for as long as the entry, so IsValid can still read the
        // released flag after the package is gone.
        entry.m_control = _self;
        entry.m_path = found->zip.path;
        entry.m_name = found->name;
        entry.m_type = found->type;
        result.entry = std::move(entry);
        return result;
    }

    // The entry's bytes, checked against its recorded size and CRC; an error text or empty.
    // A stored entry is handed out where it lies in the archive, without a copy.
    std::string ReadEntry(const EntryInfo& _entry, PackageEntry& _out) {
        const detail::ZipDirectory::Entry& zip = _entry.zip;
        const std::string what = label + ": entry " + zip.path;
        // Checked before the resize below, which would otherwise allocate whatever size the
        // archive claims. Exactly 512 MiB is still accepted.
        if (zip.size > kMaxEntryBytes) {
            return what + " is too large (" + std::to_string(zip.size) + " bytes)";
        }
        if (zip.encrypted) {
            return what + " cannot be read (encrypted)";
        }
        const std::string_view packed =
            bytes.substr(static_cast<size_t>(zip.dataOffset), static_cast<size_t>(zip.packedSize));
        std::string_view content;
        std::shared_ptr<std::string> inflated;
        if (zip.method == kStored) {
            // Stored data is not compressed, so both sizes must agree; 90 packed bytes for a
            // 100-byte entry are refused.
            if (zip.packedSize != zip.size) {
                return what + " is damaged (stored size " + std::to_string(zip.packedSize) +
                       " of " + std::to_string(zip.size) + " bytes)";
            }
            content = packed;
        } else if (zip.method == kDeflated) {
            inflated = std::make_shared<std::string>();
            // Written over at once; the zeroes never show.
            inflated->resize(static_cast<size_t>(zip.size));
            if (!Zlib::Inflate(packed, reinterpret_cast<std::uint8_t*>(inflated->data()),
                               inflated->size())) {
                return what + " is damaged (bad deflate data or wrong size)";
            }
            content = *inflated;
        } else {
            return what + " cannot be read (compression method " + std::to_string(zip.method) + ")";
        }
        // The zip CRC covers the unpacked content, so one check serves both methods.
        if (Zlib::Crc32(content) != zip.crc) {
            return what + " is damaged (CRC error)";
        }
        if (inflated) {
            // Drops records of strings whose entries are gone, so that repeated reads do not make
            // the list grow without end.
            std::erase_if(handedOut,
                          [](const std::weak_ptr<std::string>& _w) { return _w.expired(); });
            handedOut.push_back(inflated);
            // Sets either m_bytes or m_view; PackageEntry::Bytes prefers m_bytes when it is set.
            _out.m_bytes = std::move(inflated);
        } else {
            _out.m_view = content;
        }
        return {};
    }
};

}  // namespace detail

// An entry without a control block is invalid as well, not just one whose package was released.
bool PackageEntry::IsValid() const {
    return m_control != nullptr && !m_control->released;
}

std::string_view PackageEntry::Bytes() const {
    if (!IsValid()) {
        return {};
    }
    return m_bytes != nullptr ? std::string_view(*m_bytes) : m_view;
}

Package::Package(std::shared_ptr<detail::PackageControl> _control)
    : m_control(std::move(_control)) {}

Package::~Package() {
    // Entries or a waiting read may still share the control block, so its own destructor might run
    // much later; releasing here frees the archive now.
    m_control->Release();
}

PackageOpenResult Package::OpenFile(const std::string& _path) {
    // Mapped, not copied: only the entries read cost memory and time.
    MappedFile::OpenResult opened = MappedFile::Open(_path);
    if (!opened.file) {
        return PackageOpenResult{nullptr, opened.error};
    }
    auto control = std::make_shared<detail::PackageControl>();
    // Moving the unique_ptr leaves the MappedFile where it is, so this view stays good.
    control->bytes = opened.file->Bytes();
    control->file = std::move(opened.file);
    return Open(std::move(control), _path);
}

PackageOpenResult Package::OpenBytes(std::string _bytes, std::string _label) {
    auto control = std::make_shared<detail::PackageControl>();
    control->owned = std::move(_bytes);
    // The view must be taken from owned after the move: a short string keeps its characters inside
    // the object, so a view of the parameter would not follow them.
    control->bytes = control->owned;
    return Open(std::move(control), std::move(_label));
}

PackageOpenResult Package::OpenBytes(const std::vector<uint8_t>& _bytes, std::string _label) {
    return OpenBytes(std::string(_bytes.begin(), _bytes.end()), std::move(_label));
}

PackageOpenResult Package::Open(std::shared_ptr<detail::PackageControl> _control,
                                std::string _label) {
    // An empty file opens without error in MappedFile and is turned away here.
    if (_control->bytes.empty()) {
        return PackageOpenResult{nullptr, _label + ": not a zip package (empty)"};
    }
    auto control = std::move(_control);
    control->label = std::move(_label);

    detail::ZipDirectory::ReadResult directory = detail::ZipDirectory::Read(control->bytes);
    if (directory.failure != detail::ZipDirectory::Failure::NONE) {
        std::string text;
        switch (directory.failure) {
            case detail::ZipDirectory::Failure::NOT_ZIP:
                text = "not a zip package";
                break;
            case detail::ZipDirectory::Failure::TRUNCATED:
                text = "damaged or truncated package";
                break;
            case detail::ZipDirectory::Failure::DIRECTORY:
                text = "damaged central directory";
                break;
            default:
                text = "cannot open package";
                break;
        }
        const std::string error = control->label + ": " + text + " (" + directory.detail + ")";
        control->Release();
        return PackageOpenResult{nullptr, error};
    }
    control->entries.reserve(directory.entries.size());
    for (detail::ZipDirectory::Entry& zip : directory.entries) {
        if (zip.path.empty() || zip.path.back() == '/') {
            continue;  // a folder
        }
        // Name and type are derived before zip is moved into the list, as the move takes the path
        // with it.
        std::string name = EntryName(zip.path);
        const PackageEntryType type = EntryType(zip.path);
        control->entries.push_back(EntryInfo{std::move(name), type, std::move(zip)});
    }
    return PackageOpenResult{std::shared_ptr<Package>(new Package(std::move(control))), {}};
}

// Cuts at the last dot: "tables/units.v2.csv" gives "units.v2". Without an extension the whole
// file name stays, so ".csv" gives ".csv".
std::string Package::EntryName(std::string_view _path) {
    const auto file = FileName(_path);
    return std::string(file.substr(0, ExtensionDot(file)));
}

// Goes by the extension alone, ignoring case: "art/Logo.PNG" is an IMAGE. Names without an
// extension, such as "README" or ".csv", and unknown extensions count as BINARY.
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

// Full paths in directory order, folders left out; empty once the package is released.
std::vector<std::string> Package::EntryPaths() const {
    std::vector<std::string> paths;
    paths.reserve(m_control->entries.size());
    for (const auto& entry : m_control->entries) {
        paths.push_back(entry.zip.path);
    }
    return paths;
}

namespace {

// Holds the control block, not the package, so that the package may go away while it waits.
Task<PackageReadResult> ReadOnNextFrame(std::shared_ptr<detail::PackageControl> _control,
                                        std::string _name, PackageEntryType _type) {
    // The parameters are taken by value because they must outlive the caller's own across this
    // wait. If the package is released meanwhile, the read below returns the "package released"
    // error.
    co_await NextFrame{};
    co_return _control->Read(_control, _name, _type);
}

}  // namespace

Task<PackageReadResult> Package::Read(std::string _name, PackageEntryType _type) const {
    return ReadOnNextFrame(m_control, std::move(_name), _type);
}

// Does the same lookup and checks as Read, but within the call, so inflating a large entry holds
// up the caller.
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
