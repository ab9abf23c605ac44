/*
 * Keeps typed key-value settings in an SQLite table, with a full copy in memory. Opening a store
 * loads its rows into that cache; reads are answered from the cache alone, while a changed value
 * goes to the database first and then into the cache with a flag telling whether the write
 * succeeded. If the store cannot be opened, even after repairing its side files or moving a broken
 * file aside, the cache carries on alone. All calls share one static state and one connection
 * opened without a mutex, so they must not overlap between threads.
 */
#include "engine/io/Prefs.hpp"

#include "engine/core/Log.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {
namespace {

constexpr const char* kTag = "Prefs";

// These numbers are written to the type column and compared when rows are loaded, so changing one
// would make existing stores read wrongly.
enum class Kind : int { Int = 0, Float = 1, String = 2 };

const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::Int: return "an integer";
        case Kind::Float: return "a float";
        case Kind::String: return "a text";
    }
    return "?";
}

// Only the member matching `kind` has meaning; a Set that changes the kind may leave an old number
// behind in the others.
struct Entry {
    Kind kind = Kind::Int;
    int i = 0;
    float f = 0;
    std::string s;
    bool stored = false;  // false: the last write of this key did not reach the disk
};

// Together with KeyEqual this lets the cache be searched by string_view without building a
// std::string for each lookup. Both need `is_transparent`, and the standard guarantees that a
// string and a view of the same text hash alike.
struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};
struct KeyEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return a == b; }
};

struct State {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
    std::unordered_map<std::string, Entry, KeyHash, KeyEqual> cache;
    std::string path;
    // Stays true after Close and after a failed Open; only Reset clears it. Store uses it to tell
    // a closed store from one that was not opened yet.
    bool everOpened = false;
    // True only while a store other than ":memory:" is open and has passed the write test.
    bool durable = false;
    bool memoryOnly = false;  // Open failed: values live in memory for this run (logged once there)
    bool warnedUnopened = false;
    Prefs::WriteWatcher watcher;
};

State& S() {
    static State state;
    return state;
}

// The code decides what Open tries next; the text only goes into the log.
struct Failure {
    int code = SQLITE_OK;
    std::string what;
};

// The statements are finalized before their connection is closed. Finalizing null does nothing and
// every pointer is cleared, so this may be called on a half-opened state or twice. The cache is
// left alone on purpose: callers that want it empty clear it themselves.
void CloseDb(State& s) {
    sqlite3_finalize(s.upsert);
    sqlite3_finalize(s.remove);
    sqlite3_finalize(s.removeAll);
    s.upsert = s.remove = s.removeAll = nullptr;
    if (s.db) sqlite3_close_v2(s.db);
    s.db = nullptr;
    s.durable = false;
}

bool Exec(sqlite3* db, const char* sql, Failure& failure, std::string* firstValue = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            if (firstValue && firstValue->empty()) {
                const unsigned char* text = sqlite3_column_text(stmt, 0);
                *firstValue = text ? reinterpret_cast<const char*>(text) : "";
            }
        }
    }
    if (rc != SQLITE_DONE) failure = {sqlite3_extended_errcode(db), fmt::format("{}: {}", sql, sqlite3_errmsg(db))};
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

// Fills the cache row by row and may have added some entries before it fails, which is why TryOpen
// clears the cache afterwards.
bool LoadRows(State& s, Failure& failure) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(s.db, "SELECT key, type, value FROM prefs", -1, &stmt, nullptr);
    int skipped = 0, clamped = 0;
    while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        // The loop condition needs SQLITE_OK to step again, so it is restored here, before the
        // `continue` below can be reached. A failed prepare skips the loop with its error code
        // still in `rc`.
        rc = SQLITE_OK;
        const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        // The length comes from SQLite rather than from a terminator, so a key holding a zero byte
        // keeps its full length. The text is fetched first because the byte count refers to that
        // converted form.
        std::string key(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
        int type = sqlite3_column_int(stmt, 1);
        int valueType = sqlite3_column_type(stmt, 2);
        Entry entry;
        entry.stored = true;
        if (type == int(Kind::Int) && valueType == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
            entry.kind = Kind::Int;
            // A stored 3000000000 becomes 2147483647; the comparison below then sees the
            // difference.
            entry.i = int(std::clamp<sqlite3_int64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
            if (entry.i != v) {
                // Beyond 32 bits: read at the nearest limit, and written again by the next Set even
                // when it sets that limit.
                ++clamped;
                entry.stored = false;
            }
        } else if (type == int(Kind::Float) && (valueType == SQLITE_FLOAT || valueType == SQLITE_INTEGER)) {
            // The value column has no declared type, so SQLite keeps whatever number form was
            // bound; a whole number stored as an integer is accepted as a float as well.
            entry.kind = Kind::Float;
            entry.f = float(sqlite3_column_double(stmt, 2));
        } else if (type == int(Kind::Float) && valueType == SQLITE_NULL) {
            // SQLite stores NaN as NULL.
            entry.kind = Kind::Float;
            entry.f = std::numeric_limits<float>::quiet_NaN();
        } else if (type == int(Kind::String) && valueType != SQLITE_NULL) {
            entry.kind = Kind::String;
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
            entry.s.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 2)));
        } else {
            // An unknown type number, or a value that does not fit its type, costs only that row;
            // the rest of the store still loads.
            ++skipped;
            continue;
        }
        s.cache.insert_or_assign(std::move(key), std::move(entry));
    }
    if (rc != SQLITE_DONE)
        failure = {sqlite3_extended_errcode(s.db), fmt::format("reading the values: {}", sqlite3_errmsg(s.db))};
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return false;
    if (skipped > 0) Log::Warn(kTag, fmt::format("{} stored values of an unknown form were skipped", skipped));
    if (clamped > 0)
        Log::Warn(kTag, fmt::format("{} stored integers beyond 32 bits were read at the nearest limit", clamped));
    return true;
}

// The persistent flag tells SQLite the statement will be kept for long and reused; CloseDb
// finalizes it.
bool Prepare(State& s, const char* sql, sqlite3_stmt** stmt, Failure& failure) {
    if (sqlite3_prepare_v3(s.db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) == SQLITE_OK) return true;
    failure = {sqlite3_extended_errcode(s.db), fmt::format("{}: {}", sql, sqlite3_errmsg(s.db))};
    return false;
}

/// Writes the header's user version back unchanged: a real write transaction, committed.
bool CanWrite(State& s, Failure& failure) {
    std::string version;
    return Exec(s.db, "PRAGMA user_version", failure, &version) &&
           Exec(s.db, fmt::format("PRAGMA user_version = {}", version.empty() ? "0" : version).c_str(), failure);
}

/// Whether another process holds a lock on `file` (SQLite's readers and writers all do). Only
/// called while this process has no connection to the store: closing the descriptor would drop
/// this process's own locks on the file.
bool LockedByAnotherProcess(const std::string& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock lock{};
    // Asking about a write lock finds holders of either sort, since it conflicts with read locks
    // and write locks alike.
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;  // the whole file
    // fcntl overwrites `lock` with the conflicting lock, or sets its type to F_UNLCK when nothing
    // stands in the way. Nothing is actually locked by this query.
    bool held = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

/// A run against a read-only store leaves its -shm (or a journal) read-only; once the store is
/// writable again SQLite opens it but can never write. When nobody else has the store open, those
/// files are made writable again (a -shm that cannot be is removed: SQLite rebuilds it from the
/// WAL). Returns true when something was repaired.
bool RepairStaleSideFiles(const std::string& path) {
    namespace fs = std::filesystem;
    if (::access(path.c_str(), W_OK) != 0) return false;  // the store itself is read-only
    std::vector<std::string> stale;
    for (const char* suffix : {"-shm", "-wal", "-journal"}) {
        std::string file = path + suffix;
        std::error_code ec;
        if (fs::exists(file, ec) && ::access(file.c_str(), W_OK) != 0) stale.push_back(file);
    }
    // Both files are asked because in WAL mode SQLite takes its reader and writer locks on the
    // -shm file.
    if (stale.empty() || LockedByAnotherProcess(path) || LockedByAnotherProcess(path + "-shm")) return false;
    bool repaired = false;
    for (const auto& file : stale) {
        struct stat st{};
        // The mask drops the file type bits and keeps the permissions: mode 0444 becomes 0644. The
        // access check afterwards confirms that this process can really write.
        bool fixed = ::stat(file.c_str(), &st) == 0 && ::chmod(file.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0 &&
                     ::access(file.c_str(), W_OK) == 0;
        // Only the -shm may be deleted. A -wal can hold committed changes not yet in the main
        // file, and a -journal is needed to roll back an interrupted transaction.
        if (!fixed && file.ends_with("-shm")) fixed = ::unlink(file.c_str()) == 0;
        if (fixed) {
            Log::Warn(kTag, fmt::format("{} was left read-only by an earlier run; made writable again", file));
            repaired = true;
        }
    }
    return repaired;
}

/// Opens `path` into `s` and loads every value. On failure `s` holds no database (a read-only
/// store's values stay in the cache).
bool TryOpen(State& s, const std::string& path, Failure& failure) {
    int rc = sqlite3_open_v2(path.c_str(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands out a connection even when opening fails; it holds the error text
        // and must still be closed. It is null only when there was no memory for it.
        failure = {s.db ? sqlite3_extended_errcode(s.db) : rc,
                   fmt::format("open: {}", s.db ? sqlite3_errmsg(s.db) : sqlite3_errstr(rc))};
        CloseDb(s);
        return false;
    }
    // Failures then carry detailed codes, whose low byte is the general one; hence the `& 0xff`
    // where only the general kind matters.
    sqlite3_extended_result_codes(s.db, 1);
    // Short: only another process holding the file makes us wait, and the main loop must not stall.
    sqlite3_busy_timeout(s.db, 200);
    std::string mode;
    bool ok = Exec(s.db, "PRAGMA journal_mode=WAL", failure, &mode) &&
              Exec(s.db, "PRAGMA synchronous=NORMAL", failure);
    std::string check;
    if (ok) ok = Exec(s.db, "PRAGMA quick_check", failure, &check);
    // The check reports damage as rows of text, not as an error, so Exec succeeds on a damaged
    // file and the text has to be compared.
    if (ok && check != "ok") {
        failure = {SQLITE_CORRUPT, fmt::format("integrity check: {}", check)};
        ok = false;
    }
    // The order matters: the statements cannot be compiled before their table exists. The chain
    // stops at the first failure, so `failure` describes that step.
    ok = ok &&
         Exec(s.db,
              "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"
              " WITHOUT ROWID",
              failure) &&
         Prepare(s,
                 "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3)"
                 " ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                 &s.upsert, failure) &&
         Prepare(s, "DELETE FROM prefs WHERE key = ?1", &s.remove, failure) &&
         Prepare(s, "DELETE FROM prefs", &s.removeAll, failure) && LoadRows(s, failure);
    if (!ok) {
        s.cache.clear();
        CloseDb(s);
        return false;
    }
    // A store that opens but cannot write (a read-only file, or a read-only -shm or journal left
    // behind) must not pass for durable: every Set would fail while the game believes it saved.
    // Its values are still read, and kept in memory for this run.
    if (sqlite3_db_readonly(s.db, "main") == 1 || (path != ":memory:" && !CanWrite(s, failure))) {
        // This replaces whatever CanWrite recorded, even a busy error, so IsBrokenFile will not
        // let Open move the file aside. The cache is not cleared here, unlike in the failure
        // branch above.
        failure = {SQLITE_READONLY, "the database is read-only"};
        CloseDb(s);
        return false;
    }
    if (mode != "wal" && path != ":memory:")
        Log::Warn(kTag, fmt::format("WAL is not available here (journal mode {})", mode));
    s.durable = path != ":memory:";
    return true;
}

/// Faults of the file itself: moving it aside and starting afresh helps. Busy, locked, full and
/// out-of-memory are faults of the moment, and the player's values must not be thrown away for them.
bool IsBrokenFile(int code) {
    // An example: SQLITE_IOERR_NOMEM is 3082, whose low byte is 10, SQLITE_IOERR. It therefore
    // lands in that case, where the full code is compared to tell lack of memory from a real read
    // or write error.
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_FULL:
        case SQLITE_NOMEM:
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return false;
        case SQLITE_IOERR:
            return code != SQLITE_IOERR_NOMEM;
        default:
            return true;
    }
}

/// Renames the database (and its journal files) to the first free `<path>.broken-N`; returns the
/// new name, or "" when nothing could be moved.
std::string MoveAside(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        std::string target = fmt::format("{}.broken-{}", path, n);
        // A leftover -wal under the target name also rules that number out, since SQLite pairs the
        // two files by name and would apply it to the wrong database.
        if (fs::exists(target, ec) || fs::exists(target + "-wal", ec)) continue;
        // The main file goes first; if it cannot be moved, the side files have not been touched
        // and still match it.
        fs::rename(path, target, ec);
        if (ec) return "";
        // The side files follow because they may hold the old store's latest changes, and must not
        // be taken for part of the new one. Failing to move one does not undo the rest.
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            std::error_code ignored;
            if (fs::exists(path + suffix, ignored)) fs::rename(path + suffix, target + suffix, ignored);
        }
        return target;
    }
    return "";
}

// Logs once until Reset, however many calls come before Open.
void WarnUnopened(State& s) {
    if (s.everOpened || s.warnedUnopened) return;
    s.warnedUnopened = true;
    Log::Error(kTag, "used before Open: values are kept in memory only");
}

// The pointer refers into the cache and stays good until that entry is erased or the cache is
// cleared; adding other keys does not move it.
const Entry* Find(std::string_view key) {
    auto& s = S();
    WarnUnopened(s);
    auto it = s.cache.find(key);
    return it == s.cache.end() ? nullptr : &it->second;
}

// Kinds are not converted: a key set with SetInt gives GetFloat its default, plus a warning. A
// missing key gives null silently.
const Entry* FindKind(std::string_view key, Kind kind) {
    const Entry* entry = Find(key);
    if (entry && entry->kind != kind) {
        Log::Warn(kTag, fmt::format("key {} holds {}, read as {}; the default is returned", key,
                                    KindName(entry->kind), KindName(kind)));
        return nullptr;
    }
    return entry;
}

// Resetting makes the statement ready for its next use, and clearing the bindings drops the
// pointers into the caller's memory. SQLite's message still describes the failed step after the
// reset.
bool Step(State& s, sqlite3_stmt* stmt, std::string_view key, const char* action) {
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc == SQLITE_DONE) return true;
    Log::Error(kTag, fmt::format("could not {} key {}: {}", action, key, sqlite3_errmsg(s.db)));
    return false;
}

// Writes to the database only; the Set methods update the cache afterwards, whatever this returns.
// `bind` fills parameter 3, and `valueSize` matters only for texts, the one kind without a fixed
// size.
template <class Bind>
bool Store(std::string_view key, Kind kind, Bind bind, std::string_view valueText, std::size_t valueSize = 0) {
    auto& s = S();
    constexpr std::size_t kLimit = 512u << 20;  // far beyond any real value, well inside SQLite's int sizes
    // The limit is 536870912 bytes, below the int maximum of 2147483647, so the casts to int when
    // binding cannot overflow.
    if (key.size() > kLimit || valueSize > kLimit) {
        Log::Error(kTag, fmt::format("value of {} bytes not stored: too large", std::max(key.size(), valueSize)));
        return false;
    }
    if (!s.db) {
        // Silent in the other two cases, which have their own log line: use before Open in
        // WarnUnopened, and a failed Open in Open itself.
        if (s.everOpened && !s.memoryOnly) Log::Error(kTag, fmt::format("key {} not stored: the store is closed", key));
        return false;
    }
    // Called before the step, so the watcher also hears of writes that then fail. Values skipped
    // as unchanged do not get here.
    if (s.watcher) s.watcher(key, valueText);
    // SQLITE_STATIC makes no copy; the key and value only have to live until Step clears the
    // bindings, before this method returns.
    sqlite3_bind_text(s.upsert, 1, key.data(), int(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(s.upsert, 2, int(kind));
    bind(s.upsert);
    return Step(s, s.upsert, key, "store");
}

// Returns the key's entry, adding an empty one if needed; a std::string is built only for a new
// key.
Entry& Slot(std::string_view key) {
    auto& s = S();
    auto it = s.cache.find(key);
    if (it == s.cache.end()) it = s.cache.emplace(std::string(key), Entry{}).first;
    return it->second;
}

}  // namespace

// Makes up to three attempts: the plain open, one after repairing read-only side files, and one on
// a fresh file once a broken one was moved aside. Values from an earlier store are dropped first.
// A false result still leaves the getters and setters usable in memory.
bool Prefs::Open(const std::string& dbPath) {
    auto& s = S();
    if (s.db) Close();
    s.cache.clear();
    s.everOpened = true;
    s.memoryOnly = false;
    s.path = dbPath;
    Failure failure;
    if (TryOpen(s, dbPath, failure)) return true;

    std::error_code ec;
    bool exists = dbPath != ":memory:" && std::filesystem::exists(dbPath, ec);
    if (exists && (failure.code & 0xff) == SQLITE_READONLY && RepairStaleSideFiles(dbPath)) {
        // The read-only attempt left its values in the cache; they are loaded again by the next
        // one.
        s.cache.clear();
        Failure again;
        if (TryOpen(s, dbPath, again)) return true;
        failure = again;
    }
    // `failure` may by now come from the second attempt. Read-only errors do not count as broken,
    // so such a store stays where it is.
    if (exists && IsBrokenFile(failure.code)) {
        std::string moved = MoveAside(dbPath);
        if (!moved.empty()) {
            Log::Error(kTag, fmt::format("database {} is unreadable ({}); moved aside to {} and started afresh",
                                         dbPath, failure.what, moved));
            Failure again;
            if (TryOpen(s, dbPath, again)) return true;
            failure = again;
        }
    }
    if ((failure.code & 0xff) == SQLITE_READONLY) failure.what = "the database is read-only";
    Log::Error(kTag, fmt::format("cannot open database {} ({}); values are kept in memory for this run", dbPath,
                                 failure.what));
    // Tells Store to stay quiet about each write that cannot reach a database.
    s.memoryOnly = true;
    return false;
}

// The cache survives, so getters still answer; later changes stay in memory and return false.
void Prefs::Close() { CloseDb(S()); }

// Returns to the state before the first Open, including the one-time warning. The watcher stays
// registered.
void Prefs::Reset() {
    auto& s = S();
    CloseDb(s);
    s.cache.clear();
    s.path.clear();
    s.everOpened = false;
    s.memoryOnly = false;
    s.warnedUnopened = false;
}

// A ":memory:" store is open but not durable.
bool Prefs::IsOpen() { return S().db != nullptr; }
bool Prefs::IsDurable() { return S().durable; }

int Prefs::GetInt(std::string_view key, int def) {
    const Entry* entry = FindKind(key, Kind::Int);
    return entry ? entry->i : def;
}

float Prefs::GetFloat(std::string_view key, float def) {
    const Entry* entry = FindKind(key, Kind::Float);
    return entry ? entry->f : def;
}

std::string Prefs::GetString(std::string_view key, std::string_view def) {
    const Entry* entry = FindKind(key, Kind::String);
    return entry ? entry->s : std::string(def);
}

// An equal value is skipped only if its last write succeeded, so repeating a Set after a failure
// tries again. The cache takes the new value even when the write fails; the result tells whether
// the database accepted it. The watcher's text is built only when there is a watcher.
bool Prefs::SetInt(std::string_view key, int value) {
    const Entry* old = Find(key);
    if (old && old->stored && old->kind == Kind::Int && old->i == value) return true;
    bool ok = Store(key, Kind::Int, [value](sqlite3_stmt* stmt) { sqlite3_bind_int(stmt, 3, value); },
                    S().watcher ? IntText(value) : std::string());
    Entry& entry = Slot(key);
    entry.kind = Kind::Int;
    entry.i = value;
    entry.s.clear();
    entry.stored = ok;
    return ok;
}

bool Prefs::SetFloat(std::string_view key, float value) {
    const Entry* old = Find(key);
    // Bitwise, so that -0 replaces 0 and a NaN is not written again and again.
    if (old && old->stored && old->kind == Kind::Float && std::memcmp(&old->f, &value, sizeof value) == 0) return true;
    bool ok = Store(key, Kind::Float, [value](sqlite3_stmt* stmt) { sqlite3_bind_double(stmt, 3, double(value)); },
                    S().watcher ? FloatText(value) : std::string());
    Entry& entry = Slot(key);
    entry.kind = Kind::Float;
    entry.f = value;
    entry.s.clear();
    entry.stored = ok;
    return ok;
}

// Passes the value's size as well, so that Store can refuse an oversized text before it is bound.
bool Prefs::SetString(std::string_view key, std::string_view value) {
    const Entry* old = Find(key);
    if (old && old->stored && old->kind == Kind::String && old->s == value) return true;
    bool ok = Store(
        key, Kind::String,
        [value](sqlite3_stmt* stmt) { sqlite3_bind_text(stmt, 3, value.data(), int(value.size()), SQLITE_STATIC); },
        S().watcher ? StringText(value) : std::string(), value.size());
    Entry& entry = Slot(key);
    entry.kind = Kind::String;
    entry.s.assign(value);
    entry.stored = ok;
    return ok;
}

// True for a key of any kind, so a typed getter may still return its default.
bool Prefs::HasKey(std::string_view key) { return Find(key) != nullptr; }

// A key missing from the cache counts as deleted: true is returned without touching the database
// or calling the watcher.
bool Prefs::DeleteKey(std::string_view key) {
    auto& s = S();
    WarnUnopened(s);
    auto it = s.cache.find(key);
    if (it == s.cache.end()) return true;
    bool ok = false;
    if (s.db) {
        if (s.watcher) s.watcher(key, "");
        sqlite3_bind_text(s.remove, 1, key.data(), int(key.size()), SQLITE_STATIC);
        ok = Step(s, s.remove, key, "delete");
    }
    s.cache.erase(it);
    return ok;
}

bool Prefs::DeleteAll() {
    auto& s = S();
    WarnUnopened(s);
    bool ok = false;
    if (s.db) {
        // Value texts begin with "i:", "f:" or "s:", so "*" cannot be mistaken for one.
        if (s.watcher) s.watcher("", "*");
        ok = Step(s, s.removeAll, "(all)", "delete");
    }
    s.cache.clear();
    return ok;
}

std::map<std::string, std::string> Prefs::DurableValues() {
    std::map<std::string, std::string> out;
    for (const auto& [key, entry] : S().cache) {
        // Leaves out values whose last write failed and integers clamped while loading, as the
        // database holds something else for them.
        if (!entry.stored) continue;
        switch (entry.kind) {
            case Kind::Int: out.emplace(key, IntText(entry.i)); break;
            case Kind::Float: out.emplace(key, FloatText(entry.f)); break;
            case Kind::String: out.emplace(key, StringText(entry.s)); break;
        }
    }
    return out;
}

// Holds one watcher at a time; a new one replaces the last.
void Prefs::WatchWrites(WriteWatcher watcher) { S().watcher = std::move(watcher); }

// The prefix keeps kinds apart: the integer 1 is "i:1" and the text 1 is "s:1". The watcher and
// DurableValues use the same forms, so their results can be compared.
std::string Prefs::IntText(long long value) { return fmt::format("i:{}", value); }
// Every NaN gets the same text, whatever its sign or payload.
std::string Prefs::FloatText(float value) { return std::isnan(value) ? "f:nan" : fmt::format("f:{}", value); }
std::string Prefs::StringText(std::string_view value) { return fmt::format("s:{}", value); }

}  // namespace eng
