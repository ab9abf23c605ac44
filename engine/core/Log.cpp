#include "engine/core/Log.hpp"

#include <SDL.h>

#include <cstdio>
#include <mutex>

namespace eng {
namespace {

/// A line held back because it repeats the one before it.
struct LastLine {
    bool any = false;  // false: the next line is written whatever it says
    LogLevel level = LogLevel::Debug;
    std::string tag, message;
    long repeats = 0;  // identical lines dropped since it was written
};

/// One summary line per this many repeats, so that a line repeating for ever still shows it lives.
constexpr long kRepeatSummaryEvery = 100000;

struct LogState {
    std::mutex mutex;
    LastLine last;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    FILE* file = nullptr;
    LogLevel minLevel = LogLevel::Debug;
    bool echo = true;
};

LogState& State() {
    static LogState state;
    return state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "D";
        case LogLevel::Info: return "I";
        case LogLevel::Warn: return "W";
        case LogLevel::Error: return "E";
    }
    return "?";
}

/// Writes one line to the echo and the file (under the lock) and adds it to `out` for the sinks.
void Emit(LogState& s, LogLevel level, std::string_view tag, std::string_view message,
          std::vector<std::pair<LogLevel, std::pair<std::string, std::string>>>& out) {
    if (s.echo) {
        SDL_LogPriority priority = level == LogLevel::Error  ? SDL_LOG_PRIORITY_ERROR
                                   : level == LogLevel::Warn ? SDL_LOG_PRIORITY_WARN
                                   : level == LogLevel::Info ? SDL_LOG_PRIORITY_INFO
                                                             : SDL_LOG_PRIORITY_DEBUG;
        // SDL drops debug lines by default; we route them ourselves, so raise them to info.
        if (priority == SDL_LOG_PRIORITY_DEBUG) priority = SDL_LOG_PRIORITY_INFO;
        SDL_LogMessage(SDL_LOG_CATEGORY_APPLICATION, priority, "[%.*s] %.*s", int(tag.size()), tag.data(),
                       int(message.size()), message.data());
    }
    if (s.file) {
        std::fprintf(s.file, "%s [%.*s] %.*s\n", LevelName(level), int(tag.size()), tag.data(), int(message.size()),
                     message.data());
        std::fflush(s.file);
    }
    if (!s.sinks.empty()) out.push_back({level, {std::string(tag), std::string(message)}});
}

std::string RepeatText(long n) { return fmt::format("\u2026repeated {} times", n); }

/// Writes the summary of the lines held back, if any.
void EmitRepeats(LogState& s, std::vector<std::pair<LogLevel, std::pair<std::string, std::string>>>& out) {
    if (s.last.repeats == 0) return;
    Emit(s, s.last.level, s.last.tag, RepeatText(s.last.repeats), out);
    s.last.repeats = 0;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view tag, std::string_view message) {
    auto& s = State();
    std::vector<std::pair<LogLevel, std::pair<std::string, std::string>>> lines;
    std::vector<Sink> sinks;
    {
        std::lock_guard lock(s.mutex);
        if (level < s.minLevel) return;
        // A fault hit in a loop must not flood the log (or the phone's storage): a line identical
        // to the one before it is counted, and the count is written when another line comes.
        if (s.last.any && level == s.last.level && tag == s.last.tag && message == s.last.message) {
            if (++s.last.repeats >= kRepeatSummaryEvery) EmitRepeats(s, lines);
        } else {
            EmitRepeats(s, lines);
            Emit(s, level, tag, message, lines);
            s.last.any = true;
            s.last.level = level;
            s.last.tag.assign(tag);
            s.last.message.assign(message);
        }
        if (lines.empty()) return;
        sinks.reserve(s.sinks.size());
        for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
    }
    // Sinks run outside the lock so that a sink may log or remove itself.
    for (auto& [lineLevel, text] : lines)
        for (auto& sink : sinks) sink(lineLevel, text.first, text.second);
}

void Log::Flush() {
    auto& s = State();
    std::vector<std::pair<LogLevel, std::pair<std::string, std::string>>> lines;
    std::vector<Sink> sinks;
    {
        std::lock_guard lock(s.mutex);
        EmitRepeats(s, lines);
        // The next line is written even when it repeats the last one: the reader of a flushed log
        // has seen everything before it.
        s.last.any = false;
        if (lines.empty()) return;
        for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
    }
    for (auto& [lineLevel, text] : lines)
        for (auto& sink : sinks) sink(lineLevel, text.first, text.second);
}

int Log::AddSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](const auto& entry) { return entry.first == id; });
}

bool Log::SetFile(const std::string& path) {
    auto& s = State();
    FILE* opened = nullptr;
    if (!path.empty()) {
        opened = std::fopen(path.c_str(), "a");
        if (!opened) {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "[Log] cannot open log file %s", path.c_str());
            return false;
        }
    }
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = opened;
    return true;
}

void Log::SetMinLevel(LogLevel level) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.minLevel = level;
}

void Log::SetEcho(bool echo) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

LogCapture::LogCapture() {
    // What is logged from now on is seen at least once, even when it repeats an earlier line.
    Log::Flush();
    id_ = Log::AddSink([this](LogLevel level, std::string_view tag, std::string_view message) {
        std::lock_guard lock(mutex_);
        lines_.push_back({level, std::string(tag), std::string(message)});
    });
}

LogCapture::~LogCapture() { Log::RemoveSink(id_); }

bool LogCapture::Contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    for (const auto& line : lines_)
        if (line.message.find(text) != std::string::npos) return true;
    return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    std::lock_guard lock(mutex_);
    for (const auto& line : lines_)
        if (line.level == level && line.message.find(text) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(LogLevel level) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& line : lines_)
        if (line.level == level) ++n;
    return n;
}

}  // namespace eng
