#pragma once
#include <fmt/format.h>

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Debug, Info, Warn, Error };

/// The one log of the game: SDL's log (stderr on desktop), an optional file in the data folder and
/// any number of sinks (tests capture through `LogCapture`). Keys, tokens and SDK identifiers
/// never reach it: callers mask them before logging.
class Log final {
public:
    using Sink = std::function<void(LogLevel, std::string_view tag, std::string_view message)>;

    static void Write(LogLevel level, std::string_view tag, std::string_view message);
    static void Debug(std::string_view tag, std::string_view message) { Write(LogLevel::Debug, tag, message); }
    static void Info(std::string_view tag, std::string_view message) { Write(LogLevel::Info, tag, message); }
    static void Warn(std::string_view tag, std::string_view message) { Write(LogLevel::Warn, tag, message); }
    static void Error(std::string_view tag, std::string_view message) { Write(LogLevel::Error, tag, message); }
    /// A line identical to the one before it (level, tag and text) is not written again; the
    /// number of such lines follows as "…repeated N times" when a different line comes, at Flush,
    /// and every 100000 repeats. Flush writes that count now (before a test reads its capture, at
    /// exit).
    static void Flush();

    /// Returns an id for RemoveSink. Sinks are called on the thread that logs.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    /// Appends every line to this file from now on; an empty path stops the file. Returns false
    /// (and logs) when the file cannot be opened.
    static bool SetFile(const std::string& path);
    /// Lines below this level are dropped (sinks included). Default: Debug.
    static void SetMinLevel(LogLevel level);
    /// Echo to SDL's log (stderr). Tests switch it off to keep their output readable.
    static void SetEcho(bool echo);
};

/// Collects every line logged while it lives; for tests that assert "exactly this line was written".
class LogCapture final {
public:
    struct Line {
        LogLevel level;
        std::string tag;
        std::string message;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// A copy: lines may arrive from worker threads while a test reads.
    std::vector<Line> Lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    /// True when some line's message contains `text` (at `level`, or at any level when omitted).
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    int Count(LogLevel level) const;
    void Clear() {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
    int id_ = 0;
};

}  // namespace eng

/// Reports misuse once where it is detected, with context, and returns a usable fallback.
/// Usage: ENG_FAIL_IF(tex == nullptr, nullptr, "Sprite", "no texture for {}", name);
#define ENG_FAIL_IF(cond, fallback, tag, ...)                      \
    do {                                                           \
        if (cond) {                                                \
            ::eng::Log::Error(tag, ::fmt::format(__VA_ARGS__));    \
            return fallback;                                       \
        }                                                          \
    } while (0)
