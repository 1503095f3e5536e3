/*
 * Sends each line to two places: the active LogCapture, then a spdlog logger on stderr. The five
 * level helpers all go through Write, which filters by the global level for stderr only. Captures
 * form a stack through m_previous, with g_capture pointing at the newest.
 */
#include "engine/base/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace engine {

namespace {

Log::Level g_level = Log::Level::OFF;
LogCapture* g_capture = nullptr;

// Built by the first line that passes the level filter, so a run with the log off never makes it.
// It must stay a single static: spdlog registers loggers by name and throws on a second
// "kindlewood".
spdlog::logger& Logger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto made = spdlog::stderr_color_mt("kindlewood");
        made->set_pattern("[%H:%M:%S.%e] [%l] %v");
        // Lets everything through, leaving g_level as the one filter.
        made->set_level(spdlog::level::trace);
        return made;
    }();
    return *logger;
}

spdlog::level::level_enum ToSpd(Log::Level _level) {
    switch (_level) {
        case Log::Level::TRACE:
            return spdlog::level::trace;
        case Log::Level::DEBUG:
            return spdlog::level::debug;
        case Log::Level::INFO:
            return spdlog::level::info;
        case Log::Level::WARN:
            return spdlog::level::warn;
        case Log::Level::ERROR:
            return spdlog::level::err;
        case Log::Level::OFF:
            break;
    }
    return spdlog::level::off;
}

}  // namespace

void Log::Trace(const std::string& _text) {
    Write(Level::TRACE, _text);
}
void Log::Debug(const std::string& _text) {
    Write(Level::DEBUG, _text);
}
void Log::Info(const std::string& _text) {
    Write(Level::INFO, _text);
}
void Log::Warn(const std::string& _text) {
    Write(Level::WARN, _text);
}
void Log::Error(const std::string& _text) {
    Write(Level::ERROR, _text);
}

void Log::Write(Level _level, const std::string& _text) {
    // Comes before the level check, so a capture also sees lines that stderr drops.
    if (g_capture != nullptr) {
        g_capture->m_lines.push_back({_level, _text});
    }
    if (_level == Level::OFF || _level < g_level) {
        return;
    }
    // The text goes in as an argument, not as the format, so braces in it are printed as they are.
    Logger().log(ToSpd(_level), "{}", _text);
}

void Log::SetLevel(Level _level) {
    g_level = _level;
}
Log::Level Log::GetLevel() {
    return g_level;
}

// The match is exact and case-sensitive; an unknown name leaves the level as it was.
bool Log::SetLevel(const std::string& _name) {
    static const std::pair<const char*, Level> kNames[] = {
        {"trace", Level::TRACE}, {"debug", Level::DEBUG}, {"info", Level::INFO},
        {"warn", Level::WARN},   {"error", Level::ERROR}, {"off", Level::OFF}};
    for (const auto& [name, level] : kNames) {
        if (_name == name) {
            g_level = level;
            return true;
        }
    }
    return false;
}

// While a nested capture lives, the outer one receives nothing. Captures must end in reverse order
// of creation, or g_capture is left pointing at the wrong one.
LogCapture::LogCapture() : m_previous(g_capture) {
    g_capture = this;
}
LogCapture::~LogCapture() {
    g_capture = m_previous;
}

int LogCapture::Count(const std::string& _text) const {
    int count = 0;
    for (const auto& line : m_lines) {
        count += line.text == _text ? 1 : 0;
    }
    return count;
}

bool LogCapture::Contains(const std::string& _part) const {
    for (const auto& line : m_lines) {
        if (line.text.find(_part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace engine
