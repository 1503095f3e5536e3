/*
 * Converts a version record, an app version text plus a version number and byte size for several
 * packages, to and from JSON and to and from a zip holding that JSON as an entry. One table of
 * members drives lookup, writing and parsing. Reading narrows step by step: a file or a byte
 * string is opened as a package, the entry is taken from it, and its bytes go through FromJson. A
 * failure at any step comes back as an error text without a record.
 */
#include "data/VersionData.h"

#include <cmath>
#include <limits>

#include "engine/files/JsonValue.h"
#include "engine/files/Package.h"
#include "engine/files/ZipWriter.h"

namespace kw {

namespace {

// Ties a JSON key and a package name to a field. The pointer to member belongs to no particular
// object, so the same row serves Find, ToJson and the record FromJson is building.
struct Member {
    const char* key;
    const char* package;
    std::shared_ptr<VersionData::Data> VersionData::*field;
};

// Row order is the order ToJson writes and the order in which FromJson meets the first error. The
// constructor and Copy name the fields themselves, so a new row needs a line there too.
constexpr Member kMembers[] = {
    {"m_bundleData", "bundledata", &VersionData::m_bundleData},
    {"m_masterData", "masterdata", &VersionData::m_masterData},
    {"m_ssData", "ssdata", &VersionData::m_ssData},
    {"m_soundData", "sounddata", &VersionData::m_soundData},
};

// A whole number within [_min, _max], or the reason it is not one.
std::string WholeNumber(const engine::JsonValue* _value, double _min, double _max,
                        const char* _what, double* _out) {
    if (_value == nullptr) {
        return "missing";
    }
    const double number = _value->Number();
    // Both bounds are allowed. A fraction differs from its floor, as 1.5 does from 1, and NaN
    // differs from itself, so both are turned down here.
    if (!_value->IsNumber() || std::floor(number) != number || number < _min || number > _max) {
        return std::string("expected ") + _what + ", found " +
               (_value->IsNumber() ? "another number" : _value->Describe());
    }
    *_out = number;
    // An empty text means success; on any other result *_out is left as it was.
    return {};
}

std::string JsonString(const std::string& _text) {
    std::string out = "\"";
    for (const char c : _text) {
        if (c == '"' || c == '\\') {
            // A backslash goes in front, then the character itself.
            out += '\\';
            // Bytes from 0x20 up, UTF-8 sequences included, are copied unchanged further down. The
            // cast above matters where char is signed: a byte such as 0xE3 would be negative and
            // pass for a control character.
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            static const char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[(c >> 4) & 0x0F];
            out += kHex[c & 0x0F];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace

// The fields start with Data of their own because ToJson dereferences them without a null check.
VersionData::VersionData()
    : m_bundleData(std::make_shared<Data>()),
      m_masterData(std::make_shared<Data>()),
      m_ssData(std::make_shared<Data>()),
      m_soundData(std::make_shared<Data>()) {}

const VersionData::Data* VersionData::Find(std::string_view _packageName) const {
    for (const auto& member : kMembers) {
        if (_packageName == member.package) {
            return (this->*member.field).get();
        }
    }
    // The lookup goes by package name, not by JSON key; an unknown name gives null.
    return nullptr;
}

VersionData::Data* VersionData::Find(std::string_view _packageName) {
    // Dropping const is allowed because this overload runs on a non-const record.
    return const_cast<Data*>(static_cast<const VersionData*>(this)->Find(_packageName));
}

void VersionData::Copy(const VersionData& _data) {
    m_appliVersion = _data.m_appliVersion;
    // The pointers are copied, not the Data behind them: afterwards both records share them, and a
    // change made through one shows in the other.
    m_bundleData = _data.m_bundleData;
    m_masterData = _data.m_masterData;
    m_ssData = _data.m_ssData;
    m_soundData = _data.m_soundData;
}

std::string VersionData::ToJson() const {
    std::string out = "{\n  \"m_appliVersion\": " + JsonString(m_appliVersion);
    for (const auto& member : kMembers) {
        const Data& data = *(this->*member.field);
        out += ",\n  \"" + std::string(member.key) +
               "\": {\"m_version\": " + std::to_string(data.m_version) +
               ", \"m_dataSize\": " + std::to_string(data.m_dataSize) + "}";
    }
    return out + "\n}\n";
}

VersionDataResult VersionData::FromJson(std::string_view _json, const std::string& _label) {
    VersionDataResult result;
    const engine::JsonParseResult parsed = engine::JsonValue::Parse(_json, _label);
    if (!parsed.ok) {
        result.error = parsed.error;
        return result;
    }
    const engine::JsonValue& root = *parsed.value;
    if (!root.IsObject()) {
        result.error = _label + ": expected an object, found " + root.Describe();
        return result;
    }
    // Filled apart from the result and moved there after the last check, so a caller does not get
    // a half-read record. Keys the table does not list are ignored.
    VersionData record;
    const engine::JsonValue* appli = root.Find("m_appliVersion");
    if (appli == nullptr || !appli->IsString()) {
        result.error =
            _label + ": m_appliVersion: " +
            (appli == nullptr ? "missing" : "expected a text, found " + appli->Describe());
        return result;
    }
    record.m_appliVersion = appli->String();
    for (const auto& member : kMembers) {
        const engine::JsonValue* object = root.Find(member.key);
        if (object == nullptr || !object->IsObject()) {
            result.error =
                _label + ": " + member.key + ": " +
                (object == nullptr ? "missing" : "expected an object, found " + object->Describe());
            return result;
        }
        double version = 0;
        double size = 0;
        std::string error = WholeNumber(
            object->Find("m_version"), std::numeric_limits<std::int32_t>::min(),
            std::numeric_limits<std::int32_t>::max(), "a whole 32-bit version number", &version);
        if (!error.empty()) {
            result.error = _label + ": " + member.key + ".m_version: " + error;
            return result;
        }
        // Sizes are exact in a double up to 2^53 bytes, far beyond any package.
        error = WholeNumber(object->Find("m_dataSize"), 0, 9007199254740992.0,
                            "a whole number of bytes", &size);
        if (!error.empty()) {
            result.error = _label + ": " + member.key + ".m_dataSize: " + error;
            return result;
        }
        // The range checks above make both casts lossless. The new Data replaces the default one
        // from the constructor.
        record.*member.field = std::make_shared<Data>(static_cast<std::int32_t>(version),
                                                      static_cast<std::int64_t>(size));
    }
    result.record = std::move(record);
    return result;
}

VersionDataResult VersionData::Read(const engine::Package& _package) {
    const engine::PackageReadResult read =
        _package.ReadNow(kEntryName, engine::PackageEntryType::JSON);
    const std::string label = _package.Label() + ": " + kEntryPath;
    // A failed read and an absent entry are told apart: the first carries an error text, the
    // second has neither error nor entry.
    if (!read.error.empty()) {
        return {std::nullopt, _package.Label() + ": " + read.error};
    }
    if (!read.entry) {
        return {std::nullopt, _package.Label() + ": no entry " + kEntryPath};
    }
    return FromJson(read.entry->Bytes(), label);
}

VersionDataResult VersionData::ReadFile(const std::filesystem::path& _path) {
    std::error_code error;
    // The error_code overload does not throw; a folder or a path that cannot be queried also ends
    // up as "no such file".
    if (!std::filesystem::is_regular_file(_path, error)) {
        return {std::nullopt, _path.string() + ": no such file"};
    }
    const engine::PackageOpenResult opened = engine::Package::OpenFile(_path.string());
    if (!opened.package) {
        return {std::nullopt, opened.error};
    }
    return Read(*opened.package);
}

VersionDataResult VersionData::ReadBytes(std::string _bytes, const std::string& _label) {
    const engine::PackageOpenResult opened = engine::Package::OpenBytes(std::move(_bytes), _label);
    if (!opened.package) {
        return {std::nullopt, opened.error};
    }
    return Read(*opened.package);
}

std::string VersionData::ToPackage() const {
    engine::ZipWriter zip;
    // Read asks for kEntryName with the JSON type while this writes kEntryPath; both must mean the
    // same entry for a round trip to work.
    zip.Add(kEntryPath, ToJson());
    return zip.ToBytes();
}

}  // namespace kw
