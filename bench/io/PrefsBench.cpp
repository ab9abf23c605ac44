// Preference store latency against bare SQLite on the same table, in the same run. The raw side is
// the best the store could do per operation: a prepared SELECT of one key, and a prepared upsert in
// its own transaction (WAL, synchronous NORMAL), each on its own connection and database file.
#include "bench/BenchSupport.hpp"
#include "engine/core/Log.hpp"
#include "engine/io/Prefs.hpp"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kKeys = 2000;  // about the size of a well-played store: one key per unlocked item

std::string KeyOf(int i) { return "Atelierdress_item_" + std::to_string(10600000 + i); }

void OpenStore() {
    eng::Log::SetMinLevel(eng::LogLevel::Warn);
    eng::Prefs::Reset();
    std::string path = BenchFolder() + "/prefs.db";
    if (!eng::Prefs::Open(path)) std::abort();
    for (int i = 0; i < kKeys; ++i) eng::Prefs::SetInt(KeyOf(i), 1);
}

struct RawStore {
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;

    RawStore() {
        std::string path = BenchFolder() + "/raw.db";
        std::filesystem::remove(path);
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::abort();
        sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                     "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"
                     " WITHOUT ROWID;",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db, "SELECT type, value FROM prefs WHERE key = ?1", -1, &select, nullptr);
        sqlite3_prepare_v2(db,
                           "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3)"
                           " ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                           -1, &upsert, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 0; i < kKeys; ++i) Upsert(KeyOf(i), 1);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    ~RawStore() {
        sqlite3_finalize(select);
        sqlite3_finalize(upsert);
        sqlite3_close(db);
    }
    void Upsert(const std::string& key, int value) {
        sqlite3_bind_text(upsert, 1, key.data(), int(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, 0);
        sqlite3_bind_int(upsert, 3, value);
        if (sqlite3_step(upsert) != SQLITE_DONE) std::abort();
        sqlite3_reset(upsert);
    }
    int Select(const std::string& key) {
        sqlite3_bind_text(select, 1, key.data(), int(key.size()), SQLITE_STATIC);
        int value = sqlite3_step(select) == SQLITE_ROW ? sqlite3_column_int(select, 1) : 0;
        sqlite3_reset(select);
        return value;
    }
};

void BM_PrefsRead(benchmark::State& state) {
    OpenStore();
    std::string key = KeyOf(kKeys / 2);
    for (auto _ : state) benchmark::DoNotOptimize(eng::Prefs::GetInt(key));
    eng::Prefs::Reset();
}
BENCHMARK(BM_PrefsRead);

void BM_SqliteRawSelect(benchmark::State& state) {
    RawStore raw;
    std::string key = KeyOf(kKeys / 2);
    for (auto _ : state) benchmark::DoNotOptimize(raw.Select(key));
}
BENCHMARK(BM_SqliteRawSelect);

void BM_PrefsWrite(benchmark::State& state) {
    OpenStore();
    std::string key = KeyOf(kKeys / 2);
    int value = 0;
    // A new value every time: an unchanged value is not written at all.
    for (auto _ : state) benchmark::DoNotOptimize(eng::Prefs::SetInt(key, ++value));
    eng::Prefs::Reset();
}
BENCHMARK(BM_PrefsWrite);

void BM_SqliteRawUpsert(benchmark::State& state) {
    RawStore raw;
    std::string key = KeyOf(kKeys / 2);
    int value = 0;
    for (auto _ : state) raw.Upsert(key, ++value);
}
BENCHMARK(BM_SqliteRawUpsert);

}  // namespace
