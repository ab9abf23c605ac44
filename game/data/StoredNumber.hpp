#pragma once
#include <cstdint>
#include <string_view>

/// The one rule for numbers read back from the save store: every counter, id and time has a range,
/// a value read outside it is clamped into it (one log line per key and run), the key is then
/// rewritten with the clamped value on its next write (with a log line), and arithmetic on them
/// saturates instead of overflowing. A store edited by hand, or written by a faulty build, must
/// not make the game overflow, loop or crash at every launch.
class StoredNumber final {
public:
    StoredNumber() = delete;

    struct Range {
        std::int64_t min, max;
    };
    /// Far more than any player reaches (a launch a second for thirty years), far enough below
    /// INT32_MAX that a step on it cannot overflow.
    static constexpr std::int32_t kCountMax = 1'000'000'000;
    /// Counters: launches, created characters, prompts shown, free dresses left, the guide step.
    static constexpr Range kCount{0, kCountMax};
    /// Edit-card ids (0: none yet).
    static constexpr Range kCardId{0, kCountMax};
    /// Seconds since 1970 (UTC) up to the end of year 9999, or -1 for "not started".
    static constexpr Range kUnixTime{-1, 253402300799};

    /// `value` within `range`. Out of range: the nearest limit, logged once per key and run, and
    /// the key is marked for repair.
    static std::int64_t Clamp(std::string_view key, std::int64_t value, Range range);
    /// The integer stored under the full key (`absent` when there is none), clamped.
    static std::int32_t GetInt(std::string_view key, std::int32_t absent, Range range);
    /// Stores `value` clamped; a key read out of range is now repaired (logged).
    static bool SetInt(std::string_view key, std::int64_t value, Range range);
    /// Marks `key` for repair and logs (once per key and run) that `value` was read as `readAs`.
    static void OutOfRange(std::string_view key, std::string_view value, std::string_view readAs);
    /// Logs the repair of a key marked by Clamp or OutOfRange (for keys written by a record's own writer).
    static void NoteWritten(std::string_view key, std::int64_t value);
    /// a + b, kept within `range` (no overflow whatever the operands).
    static std::int64_t Add(std::int64_t a, std::int64_t b, Range range);

    /// Forgets which keys were read out of range (test fixtures, a fresh store).
    static void Reset();
};
