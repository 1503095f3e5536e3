/*
 * Checks launch options and words the complaint when one cannot be used. Checks that produce a
 * value return an optional and fill *_error only on failure, so _error must point to a string; the
 * others return the message itself, with empty meaning accepted. Text is first tested for its form
 * and then for its range, which keeps "not a number" apart from "too large". MapStart needs loaded
 * master data, and the path checks only look at the file system, creating nothing.
 */
#include "app/LaunchChecks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

#include "data/IntText.h"
#include "data/MapData.h"
#include "data/MapOptionData.h"
#include "data/MapRandomData.h"
#include "data/MasterData.h"

namespace kw {

namespace {

// Digits only. Values past the largest side come back as one more than it, so that they are
// reported as too large rather than as no number.
std::optional<int> Side(std::string_view _text) {
    // Testing for digits first means that a failed parse below can only be a value that is too
    // large. A zero passes here and is turned down by Size.
    if (_text.empty() || _text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    return ParseInt(_text, 0, LaunchChecks::kMaxSide, value) ? static_cast<int>(value)
                                                               : LaunchChecks::kMaxSide + 1;
}

// %g keeps up to six significant digits and drops trailing zeros, so 0.50 reads "0.5" in a
// message.
std::string Number(double _value) {
    char text[64];
    std::snprintf(text, sizeof(text), "%g", _value);
    return text;
}

}  // namespace

std::optional<std::pair<int, int>> LaunchChecks::Size(std::string_view _text, std::string* _error) {
    const std::string quoted = "--size \"" + std::string(_text) + "\"";
    // Splits at the first small x: "540x960" gives 540 and 960. In "540x960x2" the height text is
    // "960x2", which is not all digits, so the form is refused; "0x960" has the right form and
    // fails on the range instead.
    const std::size_t x = _text.find('x');
    const auto width = x == std::string_view::npos ? std::nullopt : Side(_text.substr(0, x));
    const auto height = x == std::string_view::npos ? std::nullopt : Side(_text.substr(x + 1));
    if (!width || !height) {
        *_error = quoted + " is not WxH (e.g. 540x960)";
        return std::nullopt;
    }
    if (*width < 1 || *height < 1 || *width > kMaxSide || *height > kMaxSide) {
        *_error = quoted + ": each side must be 1 to " + std::to_string(kMaxSide) + " pixels";
        return std::nullopt;
    }
    return std::make_pair(*width, *height);
}

std::string LaunchChecks::FrameTime(double _seconds) {
    const std::string flag = "--frame-time " + Number(_seconds);
    if (std::isnan(_seconds)) {
        return flag + ": not a number of seconds";
    }
    // NaN has been answered above with its own wording. Infinities and negative values end here,
    // while both limits are allowed.
    if (!(_seconds >= 0.0 && _seconds <= kMaxFrameTime)) {
        return flag + ": must be 0 to " + Number(kMaxFrameTime) + " seconds";
    }
    return {};
}

// Returns the first problem found, or an empty string. A start number is accepted only if each
// layout that has a flag-0 table offers it, so it holds whichever of those layouts is used.
std::string LaunchChecks::MapStart(const MasterData& _master, int32_t _mapId, int32_t _startId,
                                   const std::string& _source) {
    const MapData* maps = _master.MapData();
    const MapData::Table* map = maps != nullptr && _mapId > 0 ? maps->Find(_mapId) : nullptr;
    if (map == nullptr) {
        return "--map " + std::to_string(_mapId) + ": no such map in " + _source;
    }
    const std::string start = "--start " + std::to_string(_startId) + ": ";
    if (_startId < 1) {
        return start + "start numbers count from 1";
    }
    const MapRandomData* layouts = _master.MapRandomData();
    const MapRandomData::Table* random =
        layouts != nullptr ? layouts->Find(map->RandomId()) : nullptr;
    if (random == nullptr) {
        return {};  // the board reports a map without layouts itself
    }
    // A fresh run has no scenario flags: the board reads the flag-0 table of every layout.
    for (const MapRandomData::Table::Map& layout : random->Maps()) {
        const auto sheet = _master.MapOptionDatas().find(layout.OptionName());
        const MapOptionData::Table* table =
            sheet != _master.MapOptionDatas().end() ? sheet->second.Find({}) : nullptr;
        // A layout without a sheet or a flag-0 table is skipped, not counted as having zero
        // starts.
        if (table == nullptr) {
            continue;
        }
        const auto starts = std::count_if(
            table->Datas().begin(), table->Datas().end(), [](const MapOptionData::Table::Data& _d) {
                return _d.Type() == MapOptionData::Table::Data::FormatType::PLAYER_BASIC;
            });
        // Starts count from 1, so a layout with two PLAYER_BASIC entries accepts 1 and 2; for 3
        // the test is 2 < 3 and the message names the layout.
        if (starts < _startId) {
            return start + "no such start on map " + std::to_string(_mapId) + " (layout " +
                   layout.OptionName() + " has " + std::to_string(starts) +
                   (starts == 1 ? " start" : " starts") + ") in " + _source;
        }
    }
    return {};
}

namespace {

namespace fs = std::filesystem;

// An optional sign and digits: a number, whatever its size.
bool IsInteger(std::string_view _text) {
    // At most one sign is removed, so "+" alone becomes empty and "--5" keeps a minus; neither
    // counts as a number.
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
    // For a count from 1 without an upper limit, "0" and "-5" get "1 or more", while twenty nines
    // fit no 64-bit number and get the full range. An option with a real maximum is always told
    // both limits. The _min - 1 above requires _min to be greater than the smallest 64-bit value.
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
    // The range check has already passed, so the narrowing loses nothing as long as kMaxSeed fits
    // in 32 bits.
    return static_cast<std::int32_t>(*seed);
}

std::optional<std::int64_t> LaunchChecks::FrameCount(std::string_view _flag, std::string_view _text,
                                                     std::string* _error) {
    return Ranged(_flag, _text, 1, std::numeric_limits<std::int64_t>::max(), _error);
}

// Looks at the path without opening the file, so a later write can still fail, for example for
// lack of permission. An existing file is accepted.
std::string LaunchChecks::OutputFile(std::string_view _flag, const fs::path& _file) {
    const std::string flag = std::string(_flag) + " " + _file.string();
    std::error_code error;
    if (_file.empty()) {
        return std::string(_flag) + ": needs a file name";
    }
    if (fs::is_directory(_file, error)) {
        return flag + ": is a folder, not a file";
    }
    // A bare name such as "out.png" has an empty parent path, which stands for the current folder;
    // "." makes it something that can be queried.
    const fs::path folder = _file.parent_path().empty() ? fs::path(".") : _file.parent_path();
    const fs::file_status status = fs::status(folder, error);
    // The error_code form of the query does not throw on a file system error. A folder whose
    // status cannot be determined is reported as missing too.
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
    // Unlike OutputFile, this accepts a path that does not exist; only something present that is
    // not a folder is refused.
    if (fs::exists(status) && !fs::is_directory(status)) {
        return std::string(_what) + " folder " + _folder.string() + ": not a folder";
    }
    return {};
}

}  // namespace kw
