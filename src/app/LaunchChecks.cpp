#include "app/LaunchChecks.h"

#include <limits>
#include <system_error>

#include "data/IntText.h"

namespace kw {

namespace {

namespace fs = std::filesystem;

// An optional sign and digits: a number, whatever its size.
bool IsInteger(std::string_view _text) {
    if (!_text.empty() && (_text.front() == '-' || _text.front() == '+')) {
        _text.remove_prefix(1);
    }
    return !_text.empty() && _text.find_first_not_of("0123456789") == std::string_view::npos;
}

// _text as a whole number from _min to _max; nothing with *_error in the words of _flag.
std::optional<std::int64_t> Ranged(std::string_view _flag, std::string_view _text,
                                   std::int64_t _min, std::int64_t _max, std::string* _error) {
    std::int64_t value = 0;
    if (!IsInteger(_text)) {
        *_error = std::string(_flag) + " \"" + std::string(_text) + "\" is not a whole number";
        return std::nullopt;
    }
    if (ParseInt(_text, _min, _max, value)) {
        return value;
    }
    // Without an upper limit of its own, a count is told only its lower one unless it is past
    // what the count can hold.
    const bool below = _text.front() == '-' ||
                       ParseInt(_text, std::numeric_limits<std::int64_t>::min(), _min - 1, value);
    const std::string range = _max == std::numeric_limits<std::int64_t>::max() && below
                                  ? std::to_string(_min) + " or more"
                                  : std::to_string(_min) + " to " + std::to_string(_max);
    *_error = std::string(_flag) + " " + std::string(_text) + ": must be " + range;
    return std::nullopt;
}

}  // namespace

std::optional<std::int32_t> LaunchChecks::Seed(std::string_view _text, std::string* _error) {
    const auto seed = Ranged("--seed", _text, 0, kMaxSeed, _error);
    if (!seed) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*seed);
}

std::optional<std::int64_t> LaunchChecks::FrameCount(std::string_view _flag, std::string_view _text,
                                                     std::string* _error) {
    return Ranged(_flag, _text, 1, std::numeric_limits<std::int64_t>::max(), _error);
}

std::string LaunchChecks::OutputFile(std::string_view _flag, const fs::path& _file) {
    const std::string flag = std::string(_flag) + " " + _file.string();
    std::error_code error;
    if (_file.empty()) {
        return std::string(_flag) + ": needs a file name";
    }
    if (fs::is_directory(_file, error)) {
        return flag + ": is a folder, not a file";
    }
    const fs::path folder = _file.parent_path().empty() ? fs::path(".") : _file.parent_path();
    const fs::file_status status = fs::status(folder, error);
    if (!fs::exists(status)) {
        return flag + ": no folder " + folder.string();
    }
    if (!fs::is_directory(status)) {
        return flag + ": " + folder.string() + " is not a folder";
    }
    return {};
}

std::string LaunchChecks::Folder(std::string_view _what, const fs::path& _folder) {
    std::error_code error;
    const fs::file_status status = fs::status(_folder, error);
    if (fs::exists(status) && !fs::is_directory(status)) {
        return std::string(_what) + " folder " + _folder.string() + ": not a folder";
    }
    return {};
}

}  // namespace kw
