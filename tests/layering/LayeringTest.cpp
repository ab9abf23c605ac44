// The layers of the program: game -> sdk -> engine -> SDL and libraries. An include that points the
// other way, or game code reaching past the engine to SDL, SQLite or curl, fails here with the file
// and line, before it becomes a knot that is hard to undo.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Rule {
    const char* folder;     ///< below the source root, with a trailing "/"
    bool headersOnly;       ///< the rule holds for .hpp/.h files only
    const char* forbidden;  ///< matched against each line, comments removed
    const char* why;
};

// Quoted project includes are matched by their first folder; angle-bracket ones are the libraries the
// engine wraps.
const Rule kRules[] = {
    {"engine/", false, R"(^\s*#\s*include\s*["<](sdk|game|app|tests)/)", "the engine includes no sdk, game, app or test header"},
    {"sdk/", false, R"(^\s*#\s*include\s*["<](game|app|tests)/)", "the sdk includes no game, app or test header"},
    {"game/", false, R"(^\s*#\s*include\s*["<](app|tests)/)", "the game includes no app or test header"},
    {"game/", false, R"(^\s*#\s*include\s*[<"](SDL[^>"]*|sqlite3\.h|curl/[^>"]*)[>"])",
     "the game includes no SDL, SQLite or curl header"},
    {"game/", false, R"((^|[^A-Za-z0-9_])(SDL|IMG|Mix|TTF)_[A-Za-z0-9_]+\s*\()", "the game calls no SDL function"},
    {"game/", false, R"((^|[^A-Za-z0-9_])(sqlite3|curl)_[a-z0-9_]+\s*\()", "the game calls no SQLite or curl function"},
    {"app/", false, R"(^\s*#\s*include\s*["<]tests/)", "the game's executable includes no test header"},
    {"game/data/", true, R"(^\s*#\s*include\s*"game/shell/)", "the data records' headers do not depend on the shell"},
};

bool IsSource(const fs::path& p) {
    const std::string ext = p.extension().string();
    return ext == ".cpp" || ext == ".hpp" || ext == ".h" || ext == ".c";
}

bool IsHeader(const fs::path& p) { return p.extension() == ".hpp" || p.extension() == ".h"; }

// The line without a // comment (good enough for include lines and calls; block comments are rare).
std::string WithoutComment(const std::string& line) {
    const size_t at = line.find("//");
    return at == std::string::npos ? line : line.substr(0, at);
}

/// Every line of `root` that breaks a rule, as "path:line: why: text".
std::vector<std::string> LayeringFaults(const fs::path& root) {
    std::vector<std::string> faults;
    for (const Rule& rule : kRules) {
        const fs::path folder = root / rule.folder;
        if (!fs::is_directory(folder)) continue;
        const std::regex forbidden(rule.forbidden);
        std::vector<fs::path> files;
        for (const auto& e : fs::recursive_directory_iterator(folder))
            if (e.is_regular_file() && IsSource(e.path()) && (!rule.headersOnly || IsHeader(e.path()))) files.push_back(e.path());
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            std::ifstream in(file);
            std::string line;
            for (int number = 1; std::getline(in, line); ++number)
                if (std::regex_search(WithoutComment(line), forbidden))
                    faults.push_back(fs::relative(file, root).generic_string() + ":" + std::to_string(number) + ": " + rule.why +
                                     ": " + line);
        }
    }
    return faults;
}

std::string Lines(const std::vector<std::string>& faults) {
    std::string out;
    for (const auto& f : faults) out += "  " + f + "\n";
    return out;
}

TEST(Layering, EveryIncludeAndCallFollowsGameSdkEngine) {
    const auto faults = LayeringFaults(ATELIER_SOURCE_DIR);
    EXPECT_TRUE(faults.empty()) << Lines(faults);
}

// Each rule catches what it is for, and a comment that only names a function is no fault.
TEST(Layering, CatchesEachKindOfBreach) {
    const fs::path root = fs::temp_directory_path() / ("atelier-layering-" + std::to_string(::getpid()));
    fs::remove_all(root);
    struct Case {
        const char* file;
        const char* line;
        const char* caught;  ///< empty: no fault
    } cases[] = {
        {"engine/render/A.cpp", "#include \"game/shell/Global.hpp\"", "the engine includes no sdk, game, app or test header"},
        {"engine/render/B.hpp", "#include \"sdk/device/Device.hpp\"", "the engine includes no sdk, game, app or test header"},
        {"sdk/device/C.cpp", "#include \"game/data/Storage.hpp\"", "the sdk includes no game, app or test header"},
        {"game/photo/D.cpp", "#include <SDL_image.h>", "the game includes no SDL, SQLite or curl header"},
        {"game/photo/E.cpp", "#  include <curl/curl.h>", "the game includes no SDL, SQLite or curl header"},
        {"game/photo/F.cpp", "    Uint32 t = SDL_GetTicks();", "the game calls no SDL function"},
        {"game/data/G.cpp", "    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);", "the game calls no SQLite or curl function"},
        {"game/data/H.hpp", "#include \"game/shell/Global.hpp\"", "the data records' headers do not depend on the shell"},
        {"game/data/I.cpp", "#include \"game/shell/Global.hpp\"", ""},
        {"game/shell/J.cpp", "    // the engine calls SDL_RenderReadPixels() for us", ""},
        {"game/shell/K.cpp", "    eng::Log::Error(kTag, MySDL_Wrapper());", ""},
        {"engine/core/L.cpp", "#include <SDL.h>", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        fs::remove_all(root);
        fs::create_directories((root / c.file).parent_path());
        std::ofstream(root / c.file) << "// a file\n" << c.line << "\n";
        const auto faults = LayeringFaults(root);
        if (*c.caught == 0) {
            EXPECT_TRUE(faults.empty()) << Lines(faults);
        } else {
            ASSERT_EQ(faults.size(), 1u) << Lines(faults);
            EXPECT_EQ(faults[0], std::string(c.file) + ":2: " + c.caught + ": " + c.line);
        }
    }
    fs::remove_all(root);
}

}  // namespace
