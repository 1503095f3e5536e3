/*
 * Finds the end record by searching backwards from the end of the archive, then walks the central
 * directory it points to and compares each record with the local header in front of the entry's
 * data. Positions and lengths are checked against the archive's layout before the bytes they lead
 * to are read. The first problem ends the read with a failure and a detail text. Entry data is
 * neither inflated nor checked against its CRC here; the entries just say where it lies and what
 * to expect.
 */
#include "engine/files/detail/ZipDirectory.h"

namespace engine::detail {

namespace {

// Sizes of the fixed parts; names, extra fields and comments of variable length follow them.
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kLocalSize = 30;
constexpr std::size_t kMaxComment = 0xffff;
constexpr std::uint16_t kEncryptedFlag = 1u << 0;
// With this flag the CRC and sizes come after the data, and the local header need not hold them.
constexpr std::uint16_t kSizesAfterDataFlag = 1u << 3;

// Bytes 0x34 0x12 give 0x1234. Going through uint8_t keeps a byte above 127 from being
// sign-extended. There is no bounds check: the caller must know that both bytes exist.
std::uint16_t Little16(std::string_view _bytes, std::size_t _at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(_bytes[_at]) |
                                      (static_cast<std::uint8_t>(_bytes[_at + 1]) << 8));
}

std::uint32_t Little32(std::string_view _bytes, std::size_t _at) {
    return static_cast<std::uint32_t>(Little16(_bytes, _at)) |
           (static_cast<std::uint32_t>(Little16(_bytes, _at + 2)) << 16);
}

// The result is a new one, so entries read before the problem are not handed out.
ZipDirectory::ReadResult Fail(ZipDirectory::Failure _failure, std::string _detail) {
    ZipDirectory::ReadResult result;
    result.failure = _failure;
    result.detail = std::move(_detail);
    return result;
}

// The end record: the last signature from which a record and its whole comment reach exactly
// to the end of the archive.
std::size_t FindEnd(std::string_view _archive) {
    // Without this the unsigned subtraction below would wrap around.
    if (_archive.size() < kEndSize) {
        return std::string_view::npos;
    }
    const std::size_t last = _archive.size() - kEndSize;
    const std::size_t first = last > kMaxComment ? last - kMaxComment : 0;
    // The test comes before the decrement, so the body sees last down to first. For 100 bytes that
    // is 78 down to 0.
    for (std::size_t at = last + 1; at-- > first;) {
        // The length test passes over a signature that merely occurs inside other bytes. With a
        // 10-byte comment in a 100-byte archive the record is at 68, as 68 + 22 + 10 = 100.
        if (_archive.compare(at, 4, "PK\x05\x06") == 0 &&
            at + kEndSize + Little16(_archive, at + 20) == _archive.size()) {
            return at;
        }
    }
    return std::string_view::npos;
}

}  // namespace

ZipDirectory::ReadResult ZipDirectory::Read(std::string_view _archive) {
    const std::size_t end = FindEnd(_archive);
    if (end == std::string_view::npos) {
        return _archive.starts_with("PK\x03\x04")
                   ? Fail(Failure::TRUNCATED, "no central directory found")
                   : Fail(Failure::NOT_ZIP, "no zip end record");
    }
    const std::uint16_t disk = Little16(_archive, end + 4);
    const std::uint16_t directoryDisk = Little16(_archive, end + 6);
    const std::uint16_t onDisk = Little16(_archive, end + 8);
    const std::uint16_t count = Little16(_archive, end + 10);
    const std::uint32_t directorySize = Little32(_archive, end + 12);
    const std::uint32_t directoryOffset = Little32(_archive, end + 16);
    if (disk != 0 || directoryDisk != 0 || onDisk != count) {
        return Fail(Failure::UNSUPPORTED, "split over several disks");
    }
    // All ones in a field means that the real value is in a zip64 record.
    if (count == 0xffff || directorySize == 0xffffffffu || directoryOffset == 0xffffffffu) {
        return Fail(Failure::UNSUPPORTED, "zip64 archive");
    }
    // Added in 64 bits, since two 32-bit values can overflow their own type. The record reads
    // below rely on the directory ending at or before the end record.
    if (static_cast<std::uint64_t>(directoryOffset) + directorySize > end) {
        return Fail(Failure::DIRECTORY, "the directory runs past its end record");
    }

    ReadResult result;
    result.entries.reserve(count);
    std::size_t at = directoryOffset;
    const std::size_t directoryEnd = static_cast<std::size_t>(directoryOffset) + directorySize;
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::string which = "entry " + std::to_string(i);
        // The length test comes first: it guarantees the 46 fixed bytes that the reads below use.
        if (at + kCentralSize > directoryEnd || _archive.compare(at, 4, "PK\x01\x02") != 0) {
            return Fail(Failure::DIRECTORY, which + ": no directory record");
        }
        Entry entry;
        const std::uint16_t flags = Little16(_archive, at + 8);
        entry.method = Little16(_archive, at + 10);
        entry.encrypted = (flags & kEncryptedFlag) != 0;
        entry.crc = Little32(_archive, at + 16);
        entry.packedSize = Little32(_archive, at + 20);
        entry.size = Little32(_archive, at + 24);
        const std::size_t nameLength = Little16(_archive, at + 28);
        const std::size_t extraLength = Little16(_archive, at + 30);
        const std::size_t commentLength = Little16(_archive, at + 32);
        const std::uint32_t local = Little32(_archive, at + 42);
        // A record with the 18-byte name "master/MapData.csv" and no extra field or comment takes
        // 46 + 18 = 64 bytes.
        const std::size_t next = at + kCentralSize + nameLength + extraLength + commentLength;
        if (next > directoryEnd) {
            return Fail(Failure::DIRECTORY, which + ": record runs past the directory");
        }
        if (entry.packedSize == 0xffffffffu || entry.size == 0xffffffffu || local == 0xffffffffu) {
            return Fail(Failure::UNSUPPORTED, which + ": zip64 entry");
        }
        entry.path.assign(_archive.substr(at + kCentralSize, nameLength));

        // The local header must tell the same story.
        if (static_cast<std::uint64_t>(local) + kLocalSize > directoryOffset ||
            _archive.compare(local, 4, "PK\x03\x04") != 0) {
            return Fail(Failure::DIRECTORY, which + ": no local header");
        }
        // The local extra field may differ in length from the directory's, so the data offset has
        // to use the local one.
        const std::size_t localName = Little16(_archive, local + 26);
        const std::size_t localExtra = Little16(_archive, local + 28);
        const bool sizesAfter = (Little16(_archive, local + 6) & kSizesAfterDataFlag) != 0;
        entry.dataOffset = static_cast<std::uint64_t>(local) + kLocalSize + localName + localExtra;
        // The order matters: once the name lengths agree and the data offset lies before the
        // directory, the name comparison stays inside the archive.
        if (Little16(_archive, local + 8) != entry.method || localName != nameLength ||
            entry.dataOffset > directoryOffset ||
            _archive.compare(local + kLocalSize, nameLength, entry.path) != 0 ||
            (!sizesAfter && (Little32(_archive, local + 14) != entry.crc ||
                             Little32(_archive, local + 18) != entry.packedSize ||
                             Little32(_archive, local + 22) != entry.size))) {
            return Fail(Failure::DIRECTORY, which + ": local header does not match");
        }
        // After this check the packed bytes lie wholly between the local header and the directory.
        if (entry.dataOffset + entry.packedSize > directoryOffset) {
            return Fail(Failure::DIRECTORY, which + ": data runs past the directory");
        }
        result.entries.push_back(std::move(entry));
        at = next;
    }
    return result;
}

}  // namespace engine::detail
