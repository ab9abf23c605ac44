#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace eng {

/// The typed key-value preferences store (integer, float, text) on SQLite. Every Set is committed
/// when it returns (WAL, synchronous NORMAL: it survives a killed process); every value read is
/// kept in memory and written through, so a Get costs a hash lookup. Main thread only.
///
/// A key holds one type: a Set of another type replaces it, and a Get of another type returns the
/// caller's default with a log line.
class Prefs final {
public:
    /// Opens (or creates) the database at `dbPath` (":memory:" for a throw-away store). A corrupt or
    /// unreadable database is moved aside as `<dbPath>.broken-N` with an error line and a fresh one
    /// is started. A database that is only busy (another process holds it) is left alone. Opening
    /// proves the store can write: a -shm or journal left read-only by an earlier run is made
    /// writable when no other process has the store open. Returns false when no durable store could
    /// be opened; values then live in memory for this run (a read-only store's values are read
    /// first, "the database is read-only" says why) and every Set returns false.
    static bool Open(const std::string& dbPath);
    /// Closes the database; values already read stay readable, later Sets are not stored.
    static void Close();
    /// Close and forget everything held in memory (test fixtures).
    static void Reset();
    static bool IsOpen();
    /// True when values written now reach the disk.
    static bool IsDurable();

    static int GetInt(std::string_view key, int def = 0);
    static float GetFloat(std::string_view key, float def = 0);
    static std::string GetString(std::string_view key, std::string_view def = "");

    /// True when the value is on disk. False (logged) when it could not be stored: the value is then
    /// held in memory for this run only, and the next Set of the key tries the disk again.
    static bool SetInt(std::string_view key, int value);
    static bool SetFloat(std::string_view key, float value);
    static bool SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    /// Deleting a key that is absent does nothing. False when the delete could not be stored.
    static bool DeleteKey(std::string_view key);
    static bool DeleteAll();

    /// Every key whose last write reached the disk (or that was read from it), with its value as
    /// ValueText gives it: what the game has been told is saved. Empty when nothing was opened.
    static std::map<std::string, std::string> DurableValues();
    /// The text DurableValues uses for a value of the store's form: type 0 integer, 1 float, 2 text
    /// ("i:5", "f:0.25", "s:Mia"); a float is written in the shortest form that reads back exactly.
    static std::string IntText(long long value);
    static std::string FloatText(float value);
    static std::string StringText(std::string_view value);
    /// Called just before each write reaches the database, with the key and the value as ValueText
    /// gives it ("" for a delete, "*" for a delete of everything): a process killed during the write
    /// leaves the old value or this one. Empty to stop (tests that kill the game).
    using WriteWatcher = std::function<void(std::string_view key, std::string_view valueText)>;
    static void WatchWrites(WriteWatcher watcher);
};

}  // namespace eng
