#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// Diagnostics only: the log is off unless asked for (--log LEVEL or KINDLEWOOD_LOG).
class Log {
public:
    // TRACE is the bookkeeping written many times a turn (every report of a kind, every part
    // lookup); DEBUG keeps the lines that follow a turn step by step.
    enum class Level { TRACE = 0, DEBUG = 1, INFO = 2, WARN = 3, ERROR = 4, OFF = 5 };

    static void Trace(const std::string& _text);
    static void Debug(const std::string& _text);
    static void Info(const std::string& _text);
    static void Warn(const std::string& _text);
    static void Error(const std::string& _text);
    static void Write(Level _level, const std::string& _text);

    static void SetLevel(Level _level);
    static Level GetLevel();
    // "trace", "debug", "info", "warn", "error" or "off"; false for anything else.
    static bool SetLevel(const std::string& _name);
};

// Records every line written while it is alive, whatever the level: tests assert on the
// diagnostics the game writes ("Not Found:id = 5") without switching the log on.
class LogCapture {
public:
    struct Line {
        Log::Level level;
        std::string text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return m_lines; }
    // Number of lines equal to _text.
    int Count(const std::string& _text) const;
    // Whether some line contains _part.
    bool Contains(const std::string& _part) const;
    void Clear() { m_lines.clear(); }

private:
    friend class Log;
    std::vector<Line> m_lines;
    LogCapture* m_previous = nullptr;
};

}  // namespace engine
