/*
 * Gathers the program's settings from layered sources and turns them into the storage
 * configuration. Load starts from Defaults, then passes the shipped JSON file, the environment and
 * the command-line flags through Apply in that order, so a later source replaces an earlier one.
 * Apply holds the rules of each setting, and the first fault ends Load with a message naming its
 * source. Storage credentials come from the environment alone, and StorageConfig combines them
 * with the stored values.
 */
#include "data/Settings.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/files/Files.h"
#include "engine/files/JsonValue.h"

namespace kw {

namespace {

// Keys that the JSON file must write as numbers; other keys must be texts there. A new numeric
// setting belongs here as well as in Options and Apply.
const char* const kNumberKeys[] = {"connectTimeout", "stallTimeout"};

bool IsNumberKey(const std::string& _key) {
    for (const char* key : kNumberKeys) {
        if (_key == key) {
            return true;
        }
    }
    return false;
}

// A number in JSON's form ("10", "2.5"), or false.
bool ParseNumber(const std::string& _text, double* _out) {
    std::istringstream in(_text);
    // The classic locale keeps the dot as decimal point. Under a global locale with a decimal
    // comma, "2.5" would stop after the 2.
    in.imbue(std::locale::classic());
    double number = 0;
    in >> number;
    // The number must run to the end of the text, so "10s" and "10 " are refused, and so is an
    // empty text.
    if (!in || !in.eof() || !std::isfinite(number)) {
        return false;
    }
    *_out = number;
    return true;
}

// Gives a JSON number the text form that ParseNumber reads, hence the same locale: 10 becomes "10"
// and 2.5 stays "2.5". The stream's default precision keeps six significant digits.
std::string NumberText(double _number) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << _number;
    return out.str();
}

}  // namespace

// Each row ties a key to its environment variable, its flag and its help text. A row with an empty
// flag cannot be set from the command line. The key also needs a branch in Apply, or it is
// answered with "unknown setting".
const std::vector<Settings::Option>& Settings::Options() {
    static const std::vector<Option> kOptions = {
        {"storage", "KINDLEWOOD_STORAGE_URL", "storage",
         "Where the content is stored: file://DIR or s3://BUCKET"},
        {"storageEndpoint", "KINDLEWOOD_STORAGE_ENDPOINT", "storage-endpoint",
         "S3-compatible service for s3:// storage, http(s)://host[:port]"},
        {"region", "KINDLEWOOD_STORAGE_REGION", "storage-region", "Storage region"},
        {"identityPool", "KINDLEWOOD_IDENTITY_POOL", "identity-pool",
         "Identity pool for temporary storage keys (empty: none)"},
        {"identityEndpoint", "KINDLEWOOD_IDENTITY_ENDPOINT", "identity-endpoint",
         "Identity service, http(s)://host[:port]"},
        {"connectTimeout", "KINDLEWOOD_CONNECT_TIMEOUT", "connect-timeout",
         "Seconds to wait for a storage connection"},
        {"stallTimeout", "KINDLEWOOD_STALL_TIMEOUT", "stall-timeout",
         "Whole seconds a storage transfer may stall before it fails"},
        {"saveKey", "KINDLEWOOD_SAVE_KEY", "", ""},
        {"saveIv", "KINDLEWOOD_SAVE_IV", "", ""},
        {"advertisingId", "KINDLEWOOD_ADVERTISING_ID", "", ""},
    };
    return kOptions;
}

const char* Settings::ProcessEnvironment(const char* _name) {
    return std::getenv(_name);
}

// The folder must be set before "storage" is applied, because Apply hands it to ParseStorageUrl.
Settings Settings::Defaults(const std::filesystem::path& _shippedFolder) {
    Settings settings;
    settings.m_shippedFolder = _shippedFolder;
    return settings;
}

// Returns an empty text on success, otherwise the fault, and then the field keeps its former
// value. The message does not name the key, since Load puts the file, variable or flag in front of
// it.
std::string Settings::Apply(const std::string& _key, const std::string& _value) {
    if (_key == "storage") {
        // This config serves only the check. The text itself is kept, and StorageConfig parses it
        // again.
        engine::StorageConfig config;
        std::string error = engine::ParseStorageUrl(_value, m_shippedFolder, &config);
        if (error.empty()) {
            m_storage = _value;
        }
        return error;
    }
    if (_key == "storageEndpoint" || _key == "identityEndpoint") {
        // An empty text skips the check and clears the endpoint, so a later source can undo an
        // earlier one.
        std::string error = _value.empty() ? "" : engine::CheckEndpointUrl(_value);
        if (error.empty()) {
            (_key == "storageEndpoint" ? m_storageEndpoint : m_identityEndpoint) = _value;
        }
        return error;
    }
    if (_key == "region") {
        if (_value.empty()) {
            return "the region must not be empty";
        }
        m_region = _value;
        return {};
    }
    if (_key == "identityPool") {
        m_identityPool = _value;
        return {};
    }
    if (_key == "connectTimeout" || _key == "stallTimeout") {
        double seconds = 0;
        const bool whole = _key == "stallTimeout";
        // For example, 0.5 passes as connectTimeout but not as stallTimeout, where floor gives 0.
        // The limit of 3600 also keeps the cast to long in range.
        if (!ParseNumber(_value, &seconds) || seconds <= 0 || seconds > 3600 ||
            (whole && std::floor(seconds) != seconds)) {
            return std::string("expected ") + (whole ? "a whole number" : "a number") +
                   " of seconds from " + (whole ? "1" : "0") + " to 3600, found \"" + _value + "\"";
        }
        if (whole) {
            m_stallTimeout = static_cast<long>(seconds);
        } else {
            m_connectTimeout = seconds;
        }
        return {};
    }
    if (_key == "saveKey" || _key == "saveIv") {
        // The value itself stays out of the message: it is the save file's secret.
        if (_value.size() != 16) {
            return "expected 16 characters, found " + std::to_string(_value.size());
        }
        (_key == "saveKey" ? m_saveKey : m_saveIv) = _value;
        return {};
    }
    if (_key == "advertisingId") {
        m_advertisingId = _value;
        return {};
    }
    return "unknown setting";
}

// _error tells success from failure: it is empty or holds the first fault. After a fault the
// returned settings still contain what was applied before it. With a null _error the message is
// dropped.
Settings Settings::Load(const std::filesystem::path& _shippedFolder,
                        const Environment& _environment, const Flags& _flags, std::string* _error) {
    Settings settings = Defaults(_shippedFolder);
    std::string ignored;
    std::string& error = _error != nullptr ? *_error : ignored;
    error.clear();

    const std::filesystem::path file = _shippedFolder / kFileName;
    // A missing file is no fault; the defaults then stand.
    if (engine::Files::Exists(file)) {
        const engine::Files::ReadResult read = engine::Files::Read(file);
        if (!read.Ok()) {
            error = read.error;
            return settings;
        }
        const engine::JsonParseResult parsed = engine::JsonValue::Parse(read.bytes, file.string());
        if (!parsed.ok) {
            error = parsed.error;
            return settings;
        }
        if (!parsed.value->IsObject()) {
            error = file.string() + ": expected an object, found " + parsed.value->Describe();
            return settings;
        }
        for (const auto& member : parsed.value->Members()) {
            const std::string where = file.string() + ": " + member.key + ": ";
            std::string text;
            // The JSON type must fit the key: a connectTimeout of "10" in quotes is refused here,
            // though Apply would take that text.
            if (IsNumberKey(member.key) && member.value.IsNumber()) {
                text = NumberText(member.value.Number());
            } else if (!IsNumberKey(member.key) && member.value.IsString()) {
                text = member.value.String();
            } else {
                error = where + "expected " + (IsNumberKey(member.key) ? "a number" : "a text") +
                        ", found " + member.value.Describe();
                return settings;
            }
            if (std::string fault = settings.Apply(member.key, text); !fault.empty()) {
                error = where + fault;
                return settings;
            }
        }
    }

    for (const Option& option : Options()) {
        const char* value = _environment ? _environment(option.environment) : nullptr;
        // Only an unset variable is skipped. An empty one is applied, which clears an endpoint but
        // is a fault for the region.
        if (value == nullptr) {
            continue;
        }
        if (std::string fault = settings.Apply(option.key, value); !fault.empty()) {
            error = std::string(option.environment) + ": " + fault;
            return settings;
        }
    }
    for (const auto& [flag, value] : _flags) {
        const Option* option = nullptr;
        for (const Option& candidate : Options()) {
            // The second test keeps an empty flag name from matching the rows that have no flag.
            if (flag == candidate.flag && candidate.flag[0] != '\0') {
                option = &candidate;
            }
        }
        if (option == nullptr) {
            error = "--" + flag + ": unknown setting";
            return settings;
        }
        if (std::string fault = settings.Apply(option->key, value); !fault.empty()) {
            error = "--" + flag + ": " + fault;
            return settings;
        }
    }

    auto variable = [&_environment](const char* _name) {
        const char* value = _environment ? _environment(_name) : nullptr;
        return std::string(value != nullptr ? value : "");
    };
    settings.m_credentials.accessKeyId = variable("AWS_ACCESS_KEY_ID");
    settings.m_credentials.secretAccessKey = variable("AWS_SECRET_ACCESS_KEY");
    settings.m_credentials.sessionToken = variable("AWS_SESSION_TOKEN");
    // Key id and secret must come together. Half a pair drops all three values, the session token
    // included.
    if (settings.m_credentials.accessKeyId.empty() !=
        settings.m_credentials.secretAccessKey.empty()) {
        error = settings.m_credentials.accessKeyId.empty()
                    ? "AWS_SECRET_ACCESS_KEY is set without AWS_ACCESS_KEY_ID"
                    : "AWS_ACCESS_KEY_ID is set without AWS_SECRET_ACCESS_KEY";
        settings.m_credentials = {};
        return settings;
    }
    return settings;
}

engine::StorageConfig Settings::StorageConfig() const {
    engine::StorageConfig config;
    // The URL was checked when it was set.
    engine::ParseStorageUrl(m_storage, m_shippedFolder, &config);
    config.endpoint = m_storageEndpoint;
    config.region = m_region;
    config.credentials = m_credentials;
    // The pool counts only without fixed credentials. A custom storage endpoint also needs an
    // identity endpoint, or the pool is left out.
    if (m_credentials.IsEmpty() && (m_storageEndpoint.empty() || !m_identityEndpoint.empty())) {
        config.identityPool = m_identityPool;
    }
    config.identityEndpoint = m_identityEndpoint;
    // Seconds become whole milliseconds by rounding, so 2.5 gives 2500.
    config.connectTimeoutMs = static_cast<long>(std::lround(m_connectTimeout * 1000.0));
    config.stallTimeoutS = m_stallTimeout;
    return config;
}

std::string Settings::BucketName() const {
    const engine::StorageConfig config = StorageConfig();
    return config.kind == engine::StorageConfig::Kind::S3 ? config.bucket : "";
}

}  // namespace kw
