#pragma once
#include "engine/core/Math.hpp"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace eng {

/// One scripted input line of the headless door, e.g. "at 30 tap 540 1700".
struct InputLine {
    int frame = 0;
    std::string verb;
    std::vector<std::string> args;
    int lineNumber = 0;
};

/// Parses an input script. A line that cannot be replayed as written (an unknown verb or key, a
/// missing or non-numeric argument, a bad touch phase, an unclosed quote) is left out and reported
/// in `errors` as one message naming its line number; every other line is kept.
std::vector<InputLine> ParseInputScript(const std::string& text, std::vector<std::string>& errors);

/// Reads and parses the script file at `path`, with one error line in the log for each line left
/// out (naming the file and the line number); an unreadable file logs one line and gives no lines.
std::vector<InputLine> ReadInputScript(const std::string& path);

/// Where replayed input goes: the app in the game, a recorder in tests. Coordinates are window
/// pixels.
class InputSink {
public:
    virtual ~InputSink() = default;
    virtual void PointerDown(int id, Vec2 pixel) = 0;
    virtual void PointerMove(int id, Vec2 pixel) = 0;
    virtual void PointerUp(int id, Vec2 pixel) = 0;
    /// An SDL keycode.
    virtual void Key(int keycode) = 0;
    virtual void Text(const std::string& text) = 0;
    /// Moves the wall clock.
    virtual void Clock(double seconds) = 0;
    virtual void Shot(const std::string& path) = 0;
    /// Waits for the work the game left to worker threads and web requests, so that what the
    /// next frames show does not depend on the machine's speed.
    virtual void Settle() = 0;
};

/// Replays parsed lines frame by frame: a tap releases in the next frame, a drag moves the first
/// finger a step each frame and releases on its last one.
class InputReplay final {
public:
    /// Replaces the script; its lines may come in any order and are replayed in frame order, lines
    /// of one frame in the order written.
    void Set(std::vector<InputLine> lines);
    /// Delivers what frame `frame` of the script holds (0 is the first). Frames are asked for in
    /// increasing order; a frame skipped over drops its lines.
    void Apply(int frame, InputSink& sink);

private:
    struct Drag {
        int endFrame;
        int startFrame;
        Vec2 from, to;
    };
    std::vector<InputLine> script_;  // in frame order
    size_t next_ = 0;                // the first line not yet replayed
    std::map<int, std::vector<std::pair<int, Vec2>>> pendingUps_;  // frame → pointers to release
    std::vector<Drag> drags_;
};

}  // namespace eng
