#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// Diagnostics only: the log is off unless asked for (--log LEVEL or KINDLEWOOD_LOG).
class Log {
public:
    enum class Level { DEBUG = 0, INFO = 1, WARN = 2, ERROR = 3, OFF = 4 };

    static void Debug(const std::string& _text);
    static void Info(const std::string& _text);
    static void Warn(const std::string& _text);
    static void Error(const std::string& _text);
    static void Write(Level _level, const std::string& _text);

    static void SetLevel(Level _level);
    static Level GetLevel();
    // "debug", "info", "warn", "error" or "off"; false for anything else.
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
