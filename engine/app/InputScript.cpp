/*
 * Turns a text script of "at FRAME VERB ..." lines into checked input events and plays them into a
 * sink frame by frame. ParseInputScript splits the lines into words, has the helpers above it
 * check the arguments and keeps only what passes; ReadInputScript feeds it a file.
 * InputReplay::Set puts the lines in frame order, and Apply walks them with one cursor, converting
 * the argument strings again without checks, so they should have come through the parser. Taps and
 * drags outlive their line: the later moves and releases wait in pendingUps_ and drags_ and go out
 * ahead of a frame's own lines.
 */
#include "engine/app/InputScript.hpp"

#include "engine/core/Log.hpp"

#include <SDL_keyboard.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

namespace eng {

namespace {

/// The argument of a `text` line: a quoted text ("" is none; \" and \\ inside it stand for " and
/// \), or else the rest of the line as written, spaces included. False for an unclosed quote or
/// anything but a comment after the closing one.
bool ParseTextArgument(std::string_view rest, std::string& out) {
    // `rest` still begins with the blanks after the verb. Nothing but blanks means no argument at
    // all, which is refused, while "" is a valid empty text.
    size_t start = rest.find_first_not_of(" \t\r");
    if (start == std::string_view::npos) return false;
    rest.remove_prefix(start);
    if (rest.front() != '"') {
        size_t end = rest.find_last_not_of(" \t\r");
        out.assign(rest.substr(0, end + 1));
        return true;
    }
    out.clear();
    for (size_t i = 1; i < rest.size(); ++i) {
        char c = rest[i];
        // A backslash before any other character stays in the text, so "a\nb" gives the four
        // characters a, \, n and b. Stepping over the escaped character with ++i keeps an escaped
        // quote from ending the text.
        if (c == '\\' && i + 1 < rest.size() && (rest[i + 1] == '"' || rest[i + 1] == '\\')) {
            out += rest[++i];
        } else if (c == '"') {
            std::string_view after = rest.substr(i + 1);
            size_t next = after.find_first_not_of(" \t\r");
            return next == std::string_view::npos || after[next] == '#';
        } else {
            out += c;
        }
    }
    return false;
}

// strtod alone would read "12px" as 12 and accept "inf" and "nan", hence the tests that the whole
// word was used and the value is finite. errno is cleared first because strtod sets it on a range
// error but does not reset it on success.
bool IsNumber(const std::string& word) {
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(word.c_str(), &end);
    return end != word.c_str() && *end == 0 && errno != ERANGE && std::isfinite(v);
}

/// A whole number from `least` up to INT_MAX.
bool IsWholeNumber(const std::string& word, long least, int& out) {
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(word.c_str(), &end, 10);
    // The comparison with INT_MAX matters where long is wider than int; where both have the same
    // size, ERANGE catches the overflow. `out` keeps its old value on failure.
    if (end == word.c_str() || *end != 0 || errno == ERANGE || v < least || v > INT_MAX) return false;
    out = int(v);
    return true;
}

/// What is wrong with the arguments of a line whose verb and count are right; empty when nothing.
std::string CheckArguments(const InputLine& line) {
    const auto& a = line.args;
    // Checks the arguments from `from` up to but not including `to`: numbers(2, 4) looks at a[2]
    // and a[3], the position of a touch line after its finger and phase.
    auto numbers = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            if (!IsNumber(a[i])) return fmt::format("'{}' is not a number", a[i]);
        return std::string();
    };
    int whole = 0;
    if (line.verb == "tap" || line.verb == "down" || line.verb == "move" || line.verb == "up") return numbers(0, 2);
    if (line.verb == "drag") {
        if (std::string bad = numbers(0, 4); !bad.empty()) return bad;
        if (!IsWholeNumber(a[4], 0, whole)) return fmt::format("'drag' takes a whole number of frames, not '{}'", a[4]);
        return {};
    }
    if (line.verb == "key") {
        if (SDL_GetKeyFromName(a[0].c_str()) == SDLK_UNKNOWN) return fmt::format("unknown key {}", a[0]);
        return {};
    }
    if (line.verb == "touch") {
        if (!IsWholeNumber(a[0], 0, whole)) return fmt::format("'touch' takes a finger number, not '{}'", a[0]);
        if (a[1] != "down" && a[1] != "move" && a[1] != "up") return "touch phase must be down, move or up";
        return numbers(2, 4);
    }
    if (line.verb == "clock") return numbers(0, 1);
    return {};
}

}  // namespace

std::vector<InputLine> ParseInputScript(const std::string& text, std::vector<std::string>& errors) {
    std::vector<InputLine> lines;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    // The least and greatest number of arguments of each verb. The range for text refuses nothing,
    // because its words are replaced by a single string before the count is checked.
    static const std::map<std::string, std::pair<int, int>> arity = {
        {"tap", {2, 2}}, {"drag", {5, 5}}, {"key", {1, 1}}, {"text", {0, 1000}},
        {"touch", {4, 4}}, {"clock", {1, 1}}, {"shot", {1, 1}}, {"down", {2, 2}}, {"up", {2, 2}}, {"move", {2, 2}},
        {"settle", {0, 0}}};
    while (std::getline(in, raw)) {
        // Counted before blank and comment lines are skipped, so that the number in a message
        // matches the line in the script.
        ++number;
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string x; words >> x;) {
            // A '#' starts a comment even inside a word: "tap 5 6#x" keeps the 6, and a word that
            // begins with '#' is dropped whole.
            if (size_t hash = x.find('#'); hash != std::string::npos) {
                if (hash > 0) w.push_back(x.substr(0, hash));
                break;
            }
            w.push_back(x);
            // Everything after the verb of a text line is its text, '#' included.
            if (w.size() == 3 && x == "text") break;
        }
        if (w.empty()) continue;
        InputLine line;
        line.lineNumber = number;
        if (w.size() < 3 || w[0] != "at" || !IsWholeNumber(w[1], 0, line.frame)) {
            errors.push_back(fmt::format("input line {}: expected 'at FRAME VERB ...': {}", number, raw));
            continue;
        }
        line.verb = w[2];
        line.args.assign(w.begin() + 3, w.end());
        auto it = arity.find(line.verb);
        if (it == arity.end()) {
            errors.push_back(fmt::format("input line {}: unknown verb '{}'", number, line.verb));
            continue;
        }
        if (line.verb == "text") {
            std::string typed;
            // The word loop stopped right after the verb, so the stream's position is where the
            // text begins: for "at 5 text hi" it is 9 and `rest` is " hi". A line that ends with
            // the verb has no position to ask for, and the empty `rest` then makes
            // ParseTextArgument refuse it.
            std::streamoff at = words.eof() ? std::streamoff(-1) : std::streamoff(words.tellg());
            std::string_view rest = at < 0 ? std::string_view() : std::string_view(raw).substr(size_t(at));
            if (!ParseTextArgument(rest, typed)) {
                errors.push_back(fmt::format("input line {}: 'text' takes a text, or a quoted one (\"\" for none)",
                                             number));
                continue;
            }
            line.args = {std::move(typed)};
        }
        int n = int(line.args.size());
        if (n < it->second.first || n > it->second.second) {
            // Naming the lower bound is enough: it equals the upper one for every verb but text,
            // which cannot fail this test.
            errors.push_back(fmt::format("input line {}: '{}' takes {} argument(s)", number, line.verb, it->second.first));
            continue;
        }
        // Checked here rather than when replayed, so a script's mistakes are all reported at start-up
        // and no line is replayed with a guessed value (a word read as 0, a tap at the corner).
        if (std::string bad = CheckArguments(line); !bad.empty()) {
            errors.push_back(fmt::format("input line {}: {}", number, bad));
            continue;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<InputLine> ReadInputScript(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        Log::Error("App", fmt::format("cannot read input file {}", path));
        return {};
    }
    std::stringstream text;
    // An empty file sets the fail bit of `text`, which does no harm: str() still gives an empty
    // string and the script has no lines.
    text << in.rdbuf();
    std::vector<std::string> errors;
    std::vector<InputLine> lines = ParseInputScript(text.str(), errors);
    for (auto& e : errors) Log::Error("App", fmt::format("{}: {}", path, e));
    return lines;
}

void InputReplay::Set(std::vector<InputLine> lines) {
    // Replayed in frame order (lines of one frame in the order written), one cursor through them.
    // Scripts are nearly always written in order already; checking costs one pass.
    auto earlier = [](const InputLine& a, const InputLine& b) { return a.frame < b.frame; };
    if (!std::is_sorted(lines.begin(), lines.end(), earlier)) std::stable_sort(lines.begin(), lines.end(), earlier);
    script_ = std::move(lines);
    next_ = 0;
}

void InputReplay::Apply(int frame, InputSink& sink) {
    // Releases go first, so that a tap at frame 30 and another at 31 reach the sink as down, up,
    // down and not as two downs in a row.
    if (auto it = pendingUps_.find(frame); it != pendingUps_.end()) {
        for (auto& [id, px] : it->second) sink.PointerUp(id, px);
        pendingUps_.erase(it);
    }
    for (auto& d : drags_) {
        if (frame > d.startFrame && frame <= d.endFrame) {
            // A drag from frame 10 to 14 moves at 11, 12, 13 and 14 with t at 0.25, 0.5, 0.75 and
            // 1, then releases in that same last frame. Frame 10 itself had only the press.
            float t = float(frame - d.startFrame) / float(std::max(1, d.endFrame - d.startFrame));
            sink.PointerMove(0, Lerp(d.from, d.to, t));
            if (frame == d.endFrame) sink.PointerUp(0, d.to);
        }
    }
    // Done after the loop because erasing inside it would upset the iteration.
    std::erase_if(drags_, [frame](const Drag& d) { return frame >= d.endFrame; });
    // The script is in frame order: each frame looks only at its own lines.
    while (next_ < script_.size() && script_[next_].frame < frame) ++next_;
    for (; next_ < script_.size() && script_[next_].frame == frame; ++next_) {
        const InputLine& line = script_[next_];
        auto num = [&](size_t i) { return float(std::atof(line.args[i].c_str())); };
        if (line.verb == "tap") {
            Vec2 p{num(0), num(1)};
            sink.PointerDown(0, p);
            // The release goes out at the tapped position, whatever the pointer does in between.
            pendingUps_[frame + 1].push_back({0, p});
        } else if (line.verb == "down") {
            sink.PointerDown(0, {num(0), num(1)});
        } else if (line.verb == "move") {
            sink.PointerMove(0, {num(0), num(1)});
        } else if (line.verb == "up") {
            sink.PointerUp(0, {num(0), num(1)});
        } else if (line.verb == "drag") {
            Vec2 from{num(0), num(1)}, to{num(2), num(3)};
            sink.PointerDown(0, from);
            // endFrame comes first in Drag. A length of 0 is allowed by the parser and counts as
            // 1, so the release still falls in a later frame than the press.
            drags_.push_back({frame + std::max(1, std::atoi(line.args[4].c_str())), frame, from, to});
        } else if (line.verb == "key") {
            sink.Key(SDL_GetKeyFromName(line.args[0].c_str()));
        } else if (line.verb == "text") {
            // `text ""` is a valid line, but it delivers nothing.
            if (!line.args[0].empty()) sink.Text(line.args[0]);
        } else if (line.verb == "touch") {
            int id = std::atoi(line.args[0].c_str());
            Vec2 p{num(2), num(3)};
            const std::string& phase = line.args[1];
            // The parser lets only three phases through, so the last branch can only be "up".
            if (phase == "down") sink.PointerDown(id, p);
            else if (phase == "move") sink.PointerMove(id, p);
            else sink.PointerUp(id, p);
        } else if (line.verb == "clock") {
            // Not read through `num`: a float holds whole seconds exactly only up to 16777216, and
            // the sink takes a double.
            sink.Clock(std::atof(line.args[0].c_str()));
        } else if (line.verb == "shot") {
            sink.Shot(line.args[0]);
        } else if (line.verb == "settle") {
            sink.Settle();
        }
    }
}

}  // namespace eng
