// The layers of the program: game -> sdk -> engine -> SDL and libraries, and inside the engine one
// order of its folders (docs/architecture.md). An include that points the other way, two files that
// need each other, or game code reaching past the engine to SDL, SQLite or curl, fails here with
// the file and line, before it becomes a knot that is hard to undo.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <set>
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
    {"game/data/", false, R"(^\s*#\s*include\s*"game/ads/)", "the game's data does not depend on its ads"},
};

// The engine's folders from the bottom up: each may include its own files and those of the
// folders before it, never one after it.
const char* const kEngineOrder[] = {"core", "io", "render", "audio", "ui", "tween", "template", "app"};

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

struct Include {
    std::string from;  ///< the including file, below the source root
    int line;
    std::string to;  ///< the included file, as written
};

/// Every quoted include of an engine file in the engine's sources below `root`, in path order.
std::vector<Include> EngineIncludes(const fs::path& root) {
    std::vector<Include> out;
    const fs::path engine = root / "engine";
    if (!fs::is_directory(engine)) return out;
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(engine))
        if (e.is_regular_file() && IsSource(e.path())) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    const std::regex include(R"re(^\s*#\s*include\s*"(engine/[^"]+)")re");
    for (const auto& file : files) {
        std::ifstream in(file);
        std::string line;
        std::smatch m;
        for (int number = 1; std::getline(in, line); ++number) {
            const std::string code = WithoutComment(line);
            if (std::regex_search(code, m, include)) out.push_back({fs::relative(file, root).generic_string(), number, m[1].str()});
        }
    }
    return out;
}

std::string FolderOf(const std::string& path) {  // "engine/ui/Image.hpp" -> "ui"
    const size_t a = path.find('/'), b = path.find('/', a + 1);
    return b == std::string::npos ? std::string() : path.substr(a + 1, b - a - 1);
}

int RankOf(const std::string& folder) {
    for (int i = 0; i < int(std::size(kEngineOrder)); ++i)
        if (folder == kEngineOrder[i]) return i;
    return -1;
}

/// Includes against the written order of the engine's folders, and engine folders the order
/// does not name, as "path:line: why".
std::vector<std::string> EngineOrderFaults(const std::vector<Include>& includes) {
    std::vector<std::string> faults;
    for (const auto& inc : includes) {
        const std::string from = FolderOf(inc.from), to = FolderOf(inc.to);
        const int a = RankOf(from), b = RankOf(to);
        const std::string where = inc.from + ":" + std::to_string(inc.line) + ": ";
        if (a < 0) faults.push_back(where + "engine/" + from + " is not in the order of the engine's folders");
        else if (b < 0) faults.push_back(where + "engine/" + to + " is not in the order of the engine's folders");
        else if (b > a) faults.push_back(where + "engine/" + from + " may not include engine/" + to + ": " + inc.to);
    }
    return faults;
}

/// Circles of includes between the engine's files (a header that, through others, includes
/// itself: it compiles or not by which is included first). Each circle once, as "a -> b -> a",
/// starting at its first file in path order.
std::vector<std::string> EngineCircles(const std::vector<Include>& includes) {
    auto unit = [](const std::string& path) { return path; };
    std::map<std::string, std::set<std::string>> next;
    for (const auto& inc : includes) {
        const std::string a = unit(inc.from), b = unit(inc.to);
        if (a != b) next[a].insert(b), next[b];
    }
    // Strongly connected groups (Tarjan), then one circle through each group's first file.
    std::map<std::string, int> index, low;
    std::set<std::string> onStack;
    std::vector<std::string> stack;
    std::vector<std::vector<std::string>> groups;
    int counter = 0;
    std::function<void(const std::string&)> connect = [&](const std::string& v) {
        index[v] = low[v] = counter++;
        stack.push_back(v);
        onStack.insert(v);
        for (const auto& w : next[v]) {
            if (!index.count(w)) {
                connect(w);
                low[v] = std::min(low[v], low[w]);
            } else if (onStack.count(w)) {
                low[v] = std::min(low[v], index[w]);
            }
        }
        if (low[v] != index[v]) return;
        std::vector<std::string> group;
        std::string w;
        do {
            w = stack.back();
            stack.pop_back();
            onStack.erase(w);
            group.push_back(w);
        } while (w != v);
        if (group.size() > 1) groups.push_back(group);
    };
    for (const auto& [v, _] : next)
        if (!index.count(v)) connect(v);
    std::vector<std::string> circles;
    for (auto& group : groups) {
        std::sort(group.begin(), group.end());
        const std::set<std::string> in(group.begin(), group.end());
        // The shortest way from the first file back to itself inside its group.
        const std::string start = group.front();
        std::map<std::string, std::string> cameFrom;
        std::vector<std::string> frontier{start};
        std::string last;
        while (!frontier.empty() && last.empty()) {
            std::vector<std::string> more;
            for (const auto& v : frontier)
                for (const auto& w : next[v]) {
                    if (!in.count(w)) continue;
                    if (w == start) {
                        last = v;
                        break;
                    }
                    if (!cameFrom.count(w)) cameFrom[w] = v, more.push_back(w);
                }
            frontier = std::move(more);
        }
        std::vector<std::string> path{start};
        for (std::string v = last; v != start; v = cameFrom[v]) path.insert(path.begin() + 1, v);
        std::string text;
        for (const auto& v : path) text += v + " -> ";
        circles.push_back(text + start);
    }
    std::sort(circles.begin(), circles.end());
    return circles;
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

TEST(Layering, EngineFoldersIncludeOnlyFoldersBelowThemAndNoIncludeGoesInACircle) {
    const auto includes = EngineIncludes(ATELIER_SOURCE_DIR);
    ASSERT_GT(includes.size(), 100u) << "the engine's includes were not found";
    const auto order = EngineOrderFaults(includes);
    EXPECT_TRUE(order.empty()) << Lines(order);
    const auto circles = EngineCircles(includes);
    EXPECT_TRUE(circles.empty()) << Lines(circles);
}

// A small planted tree: one include against the order, one circle of three headers, one game
// data -> ads include; each fails with its own line, and the
// same tree without them passes.
TEST(Layering, PlantedIncludesAgainstTheOrderFail) {
    const fs::path root = fs::temp_directory_path() / ("atelier-layering-planted-" + std::to_string(::getpid()));
    fs::remove_all(root);
    auto write = [&](const std::string& file, const std::string& text) {
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file) << text;
    };
    // What is allowed: down the order, within a folder, and a comment naming anything.
    write("engine/core/Node.hpp", "#pragma once\n");
    write("engine/render/Texture.hpp", "#pragma once\n#include \"engine/core/Node.hpp\"\n");
    write("engine/ui/Image.hpp", "#pragma once\n#include \"engine/render/Texture.hpp\"\n// #include \"engine/app/App.hpp\"\n");
    write("engine/ui/Image.cpp", "#include \"engine/ui/Image.hpp\"\n");
    write("engine/app/App.cpp", "#include \"engine/ui/Image.hpp\"\n");
    write("game/data/Table.cpp", "#include \"game/data/Row.hpp\"\n");
    EXPECT_TRUE(EngineOrderFaults(EngineIncludes(root)).empty());
    EXPECT_TRUE(EngineCircles(EngineIncludes(root)).empty());
    EXPECT_TRUE(LayeringFaults(root).empty()) << Lines(LayeringFaults(root));

    write("engine/render/Texture.cpp", "#include \"engine/render/Texture.hpp\"\n#include \"engine/ui/Image.hpp\"\n");
    EXPECT_EQ(EngineOrderFaults(EngineIncludes(root)),
              std::vector<std::string>{"engine/render/Texture.cpp:2: engine/render may not include engine/ui: engine/ui/Image.hpp"});
    fs::remove(root / "engine/render/Texture.cpp");

    write("engine/ui/Button.hpp", "#pragma once\n#include \"engine/ui/Toggle.hpp\"\n");
    write("engine/ui/Toggle.hpp", "#pragma once\n#include \"engine/ui/Group.hpp\"\n");
    write("engine/ui/Group.hpp", "#pragma once\n#include \"engine/ui/Button.hpp\"\n");
    EXPECT_TRUE(EngineOrderFaults(EngineIncludes(root)).empty());
    EXPECT_EQ(EngineCircles(EngineIncludes(root)),
              std::vector<std::string>{"engine/ui/Button.hpp -> engine/ui/Toggle.hpp -> engine/ui/Group.hpp -> engine/ui/Button.hpp"});
    write("engine/ui/Group.hpp", "#pragma once\n");
    write("engine/ui/Group.cpp", "#include \"engine/ui/Group.hpp\"\n#include \"engine/ui/Button.hpp\"\n");
    EXPECT_TRUE(EngineCircles(EngineIncludes(root)).empty());

    write("engine/scene/Walk.cpp", "#include \"engine/core/Node.hpp\"\n");
    EXPECT_EQ(EngineOrderFaults(EngineIncludes(root)),
              std::vector<std::string>{"engine/scene/Walk.cpp:1: engine/scene is not in the order of the engine's folders"});
    fs::remove_all(root / "engine/scene");

    write("game/data/Config.hpp", "#pragma once\n#include \"game/ads/AdEvent.hpp\"\n");
    EXPECT_EQ(LayeringFaults(root), std::vector<std::string>{"game/data/Config.hpp:2: the game's data does not depend on its ads: "
                                                             "#include \"game/ads/AdEvent.hpp\""});
    fs::remove_all(root);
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
