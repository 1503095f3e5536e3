#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kw {

class MasterData;

// Checks of the values a run is started with (the game's and the debug screens' flags, the
// simulator's options), made before anything is built on them: each says what is wrong with the
// value and what would be accepted, naming the flag, so that a bad value never reaches the
// renderer, the clock or the board.
class LaunchChecks {
public:
    // The largest side of a window or headless picture. Far past any screen, and small enough
    // that a picture's bytes (four a pixel) stay well inside what the renderer and the PNG
    // writer handle.
    static constexpr int kMaxSide = 8192;
    // The longest frame of the virtual clock, in seconds: longer than any wait of the game, and
    // short enough that the clocks counting it never overflow.
    static constexpr double kMaxFrameTime = 3600.0;

    // "540x960" to its sides; nothing, with *_error saying why ("--size \"0x5\": ..."), for text
    // that is not WxH or a side outside 1 to kMaxSide.
    static std::optional<std::pair<int, int>> Size(std::string_view _text, std::string* _error);

    // Empty, or why _seconds is no frame time: not a number, negative, infinite or past
    // kMaxFrameTime.
    static std::string FrameTime(double _seconds);

    // Empty, or why a fresh run cannot start at start _startId of map _mapId: the map is not in
    // the map table, or a layout of it has fewer player starts. _source names the master data in
    // the message ("--map 99: no such map in data/masterdata").
    static std::string MapStart(const MasterData& _master, int32_t _mapId, int32_t _startId,
                                const std::string& _source);

    // The board's seeds: the simulator's seeds, 0 to the int range's end.
    static constexpr std::int64_t kMaxSeed = 2147483647;

    // "--seed 7" to 7; nothing, with *_error saying why ("--seed 4294967296: must be 0 to
    // 2147483647"), for text that is no number or a number outside 0 to kMaxSeed.
    static std::optional<std::int32_t> Seed(std::string_view _text, std::string* _error);
    // A frame count of _flag ("--frames"): 1 or more; nothing with *_error otherwise.
    static std::optional<std::int64_t> FrameCount(std::string_view _flag, std::string_view _text,
                                                  std::string* _error);

    // Empty, or why _file cannot be written as _flag asks ("--screenshot out/a.png: no folder
    // out"): its folder is missing or no folder, or the path itself is a folder.
    static std::string OutputFile(std::string_view _flag, const std::filesystem::path& _file);
    // Empty, or why _folder, the _what folder of a run, cannot be used ("data folder
    // /etc/passwd: not a folder"): it is there but is no folder. A missing folder is fine: it
    // is made when it is first written to.
    static std::string Folder(std::string_view _what, const std::filesystem::path& _folder);
};

}  // namespace kw
