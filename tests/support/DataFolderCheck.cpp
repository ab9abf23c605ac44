/*
 * Inspects a data folder after the game has written to it. DataFolderProblems walks the tree and
 * picks a check by extension, handing .db files to ReadStoreFile, while LostValues compares two
 * value maps, such as one ReadStoreFile filled. Findings come back as text and not as test
 * failures, so the caller decides what they mean.
 */
#include "tests/support/DataFolderCheck.hpp"

#include "engine/io/Prefs.hpp"

#include <SDL_image.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// A file that cannot be opened reads as empty text: a .json file is then reported as unparsable,
// but a .jsonl file passes as having no lines.
std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool EndsWith(const std::string& s, std::string_view end) { return s.size() >= end.size() && s.ends_with(end); }

}  // namespace

// The map is cleared first, but a failure part way leaves the rows read so far in it, so use it
// only when the result is true.
bool ReadStoreFile(const std::string& dbPath, std::map<std::string, std::string>& values, std::string& problem) {
    values.clear();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        problem = fmt::format("{} does not open: {}", dbPath, db ? sqlite3_errmsg(db) : "no memory");
        // SQLite usually hands out a connection even when opening fails, and it must be closed all
        // the same; closing null does nothing.
        sqlite3_close_v2(db);
        return false;
    }
    bool ok = true;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) != SQLITE_OK ||
        sqlite3_step(stmt) != SQLITE_ROW ||
        std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) != "ok") {
        const unsigned char* said = stmt ? sqlite3_column_text(stmt, 0) : nullptr;
        problem = fmt::format("{} fails its integrity check: {}", dbPath,
                              said ? reinterpret_cast<const char*>(said) : sqlite3_errmsg(db));
        ok = false;
    }
    sqlite3_finalize(stmt);
    stmt = nullptr;
    if (ok && sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &stmt, nullptr) != SQLITE_OK) {
        problem = fmt::format("{} has no readable prefs table: {}", dbPath, sqlite3_errmsg(db));
        ok = false;
    }
    // Starts as done, so that a failure above, which skips the loop, is not reported a second time
    // as a read error.
    int rc = SQLITE_DONE;
    while (ok && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const int type = sqlite3_column_int(stmt, 1);
        const int valueType = sqlite3_column_type(stmt, 2);
        std::string text;
        // The type column says what the value was saved as, and the storage class must agree with
        // it. Type 0 needs an integer, type 1 takes an integer, real or null, and type 2 takes
        // anything but null.
        if (type == 0 && valueType == SQLITE_INTEGER) {
            text = eng::Prefs::IntText(sqlite3_column_int64(stmt, 2));
        } else if (type == 1 && valueType != SQLITE_TEXT && valueType != SQLITE_BLOB) {
            // SQLite stores NaN as NULL, so a null float is read back as NaN.
            text = eng::Prefs::FloatText(valueType == SQLITE_NULL ? std::nanf("") : float(sqlite3_column_double(stmt, 2)));
        } else if (type == 2 && valueType != SQLITE_NULL) {
            const char* s = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
            // The byte count is asked for after the text, since fetching the text may convert the
            // value. Using it keeps zero bytes inside a string.
            text = eng::Prefs::StringText(std::string_view(s ? s : "", size_t(sqlite3_column_bytes(stmt, 2))));
        } else {
            problem = fmt::format("{}: key {} holds a value of no known form", dbPath, key ? key : "");
            ok = false;
            break;
        }
        values[key ? key : ""] = text;
    }
    // The loop also ends on a read error, which must not pass for a shorter but complete table.
    if (ok && rc != SQLITE_DONE) {
        problem = fmt::format("{}: reading the values failed: {}", dbPath, sqlite3_errmsg(db));
        ok = false;
    }
    sqlite3_finalize(stmt);
    sqlite3_close_v2(db);
    return ok;
}

std::vector<std::string> DataFolderProblems(const std::string& dir) {
    namespace fs = std::filesystem;
    std::vector<std::string> problems;
    std::error_code ec;
    // The error_code forms report a listing failure through `ec` instead of throwing. The walk
    // stops there, and the failure is added after the loop, next to the problems already found.
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        const fs::path& path = it->path();
        const std::string name = path.filename().string();
        const std::string where = fs::relative(path, dir).string();
        if (name.starts_with(".atelier-tmp-") || EndsWith(name, "-wal") || EndsWith(name, "-shm") ||
            EndsWith(name, "-journal"))
            continue;
        const std::string ext = path.extension().string();
        if (ext == ".db") {
            std::map<std::string, std::string> values;
            std::string problem;
            if (!ReadStoreFile(path.string(), values, problem)) problems.push_back(problem);
        } else if (ext == ".json") {
            if (nlohmann::json::parse(Slurp(path), nullptr, false).is_discarded())
                problems.push_back(fmt::format("{} does not parse as JSON", where));
        } else if (ext == ".jsonl") {
            const std::string text = Slurp(path);
            size_t start = 0;
            int line = 1;
            while (start < text.size()) {
                size_t nl = text.find('\n', start);
                if (nl == std::string::npos) {
                    problems.push_back(fmt::format("{}: line {} has no line break (half written)", where, line));
                    break;
                }
                if (nlohmann::json::parse(text.substr(start, nl - start), nullptr, false).is_discarded())
                    problems.push_back(fmt::format("{}: line {} does not parse as JSON", where, line));
                start = nl + 1;
                ++line;
            }
        } else if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") {
            SDL_Surface* s = IMG_Load(path.string().c_str());
            if (!s) problems.push_back(fmt::format("{} does not decode: {}", where, IMG_GetError()));
            // SDL ignores a null surface, so a failed load needs no branch of its own.
            SDL_FreeSurface(s);
        }
    }
    if (ec) problems.push_back(fmt::format("{} cannot be listed: {}", dir, ec.message()));
    return problems;
}

std::vector<std::string> LostValues(const std::map<std::string, std::string>& said,
                                    const std::map<std::string, std::string>& disk) {
    std::vector<std::string> lost;
    // Checks one way only: keys found on disk but not in `said` are not reported.
    for (const auto& [key, value] : said) {
        auto it = disk.find(key);
        if (it == disk.end())
            lost.push_back(fmt::format("{}: saved as {}, absent on disk", key, value));
        else if (it->second != value)
            lost.push_back(fmt::format("{}: saved as {}, on disk {}", key, value, it->second));
    }
    return lost;
}
