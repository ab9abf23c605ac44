/*
 * Checks the text format of input scripts and how a script is played back. ParseInputScript turns
 * text into a list of lines and collects messages for those it refuses; InputReplay holds the list
 * and, asked for one frame at a time, calls an InputSink for that frame's events. The tests put a
 * recording sink at the end of this path and compare what it heard with an expected timeline.
 * ReadInputScript is tested apart, because it takes a path and reports to the log instead of to a
 * list.
 */
#include "engine/app/InputScript.hpp"
#include "engine/core/Log.hpp"
#include "tests/support/TempFolder.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace eng;

namespace {

/// Every event a replay delivers, as "frame: what", so a case reads as the timeline it expects.
struct Recorder final : InputSink {
    // The sink's calls carry no frame number, so whoever drives the replay must set this before
    // each Apply; otherwise events are noted under the wrong frame.
    int frame = 0;
    std::vector<std::string> seen;
    // Numbers are written in their shortest form, so the expected strings say 25 and not 25.0, but
    // 905.5 keeps its fraction.
    void Note(const std::string& what) { seen.push_back(fmt::format("{}: {}", frame, what)); }
    void PointerDown(int id, Vec2 p) override { Note(fmt::format("down {} {} {}", id, p.x, p.y)); }
    void PointerMove(int id, Vec2 p) override { Note(fmt::format("move {} {} {}", id, p.x, p.y)); }
    void PointerUp(int id, Vec2 p) override { Note(fmt::format("up {} {} {}", id, p.x, p.y)); }
    void Key(int keycode) override { Note(fmt::format("key {}", keycode)); }
    void Text(const std::string& text) override { Note(fmt::format("text [{}]", text)); }
    void Clock(double seconds) override { Note(fmt::format("clock {}", seconds)); }
    void Shot(const std::string& path) override { Note(fmt::format("shot {}", path)); }
    void Settle() override { Note("settle"); }
};

/// Parses `script` and replays frames 0 .. frames-1 of it.
std::vector<std::string> Replay(const std::string& script, std::vector<std::string>& errors, int frames = 12) {
    InputReplay replay;
    replay.Set(ParseInputScript(script, errors));
    Recorder r;
    // The recorder's own field is the loop counter, so the frame asked for and the frame noted
    // cannot drift apart.
    for (r.frame = 0; r.frame < frames; ++r.frame) replay.Apply(r.frame, r);
    return r.seen;
}

using Timeline = std::vector<std::string>;

}  // namespace

// A tap presses in its frame and releases in the next. A drag presses in its frame, moves in equal
// steps and releases in the frame of its last move: from 0,10 to 100,50 over 4 frames starting at
// 1, each step adds 25 and 10, giving 25,20 in frame 2 and 100,50 with the release in frame 5. A
// drag over 0 frames behaves as one over 1.
TEST(InputScript, EveryVerbReplaysAsTheDoorDocumentsIt) {
    struct Case {
        const char* script;
        Timeline expected;
    } cases[] = {
        {"at 2 tap 540 1700", {"2: down 0 540 1700", "3: up 0 540 1700"}},
        {"at 1 drag 0 10 100 50 4",
         {"1: down 0 0 10", "2: move 0 25 20", "3: move 0 50 30", "4: move 0 75 40", "5: move 0 100 50", "5: up 0 100 50"}},
        {"at 1 drag 0 0 8 8 0", {"1: down 0 0 0", "2: move 0 8 8", "2: up 0 8 8"}},  // no frames: over one
        {"at 0 down 1 2\nat 1 move 3 4\nat 2 up 5 6", {"0: down 0 1 2", "1: move 0 3 4", "2: up 0 5 6"}},
        {"at 3 key Escape\nat 3 key a\nat 4 key Return", {"3: key 27", "3: key 97", "4: key 13"}},
        {"at 1 text Mia Rose", {"1: text [Mia Rose]"}},
        {"at 1 text \"\"", {}},  // types nothing
        {"at 5 touch 2 down 300 900\nat 6 touch 2 move 310 905.5\nat 7 touch 2 up 310 905.5",
         {"5: down 2 300 900", "6: move 2 310 905.5", "7: up 2 310 905.5"}},
        {"at 4 clock +86400\nat 4 clock -3600\nat 5 clock 0.5", {"4: clock 86400", "4: clock -3600", "5: clock 0.5"}},
        {"at 9 shot out/a.png   # the last frame", {"9: shot out/a.png"}},
        {"at 3 settle\nat 3 text x", {"3: settle", "3: text [x]"}},
        {"# a whole-line comment\n\n   \nat 0 tap 1 2#no space needed", {"0: down 0 1 2", "1: up 0 1 2"}},
        // Lines may come in any order; one frame's lines keep the order they were written in.
        {"at 4 text d\nat 2 text b\nat 1 text a\nat 2 text c\nat 0 text first",
         {"0: text [first]", "1: text [a]", "2: text [b]", "2: text [c]", "4: text [d]"}},
        // A tap and a drag of one frame: the drag's finger is the tap's, released with the tap.
        {"at 1 tap 5 5\nat 1 drag 0 0 10 0 2", {"1: down 0 5 5", "1: down 0 0 0", "2: up 0 5 5", "2: move 0 5 0",
                                                "3: move 0 10 0", "3: up 0 10 0"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> errors;
        // The default of 12 frames plays 0 to 11, enough for the latest event in the table, at
        // frame 9. A new case with later events needs a larger count.
        Timeline seen = Replay(c.script, errors);
        EXPECT_EQ(seen, c.expected) << c.script;
        EXPECT_TRUE(errors.empty()) << c.script << ": " << (errors.empty() ? "" : errors[0]);
    }
}

// A bad line is reported once, with its number, and is not replayed with a guessed value; the lines
// around it still run.
TEST(InputScript, ABadLineIsReportedWithItsNumberAndTheRestStillRuns) {
    struct Case {
        const char* line;
        const char* says;  // part of the one error message
    } cases[] = {
        {"at x tap 1 2", "expected 'at FRAME VERB"},
        {"at -1 tap 1 2", "expected 'at FRAME VERB"},
        {"at 3.5 tap 1 2", "expected 'at FRAME VERB"},
        {"at 99999999999 tap 1 2", "expected 'at FRAME VERB"},
        {"tap 1 2", "expected 'at FRAME VERB"},
        {"at 5", "expected 'at FRAME VERB"},
        {"at 5 jump 1 2", "unknown verb 'jump'"},
        {"at 5 resize 720 1280", "unknown verb 'resize'"},
        {"at 5 tap 1", "'tap' takes 2 argument(s)"},
        {"at 5 tap 1 2 3", "'tap' takes 2 argument(s)"},
        {"at 5 tap left 2", "'left' is not a number"},
        {"at 5 tap 1 nan", "'nan' is not a number"},
        {"at 5 tap 1 1e999", "'1e999' is not a number"},
        {"at 5 move 1 2px", "'2px' is not a number"},
        {"at 5 drag 0 0 1 1", "'drag' takes 5 argument(s)"},
        {"at 5 drag 0 0 1 1 -2", "whole number of frames"},
        {"at 5 drag 0 0 1 1 2.5", "whole number of frames"},
        {"at 5 drag 0 zero 1 1 2", "'zero' is not a number"},
        {"at 5 key NoSuchKey", "unknown key NoSuchKey"},
        {"at 5 key", "'key' takes 1 argument(s)"},
        {"at 5 touch 2 hover 1 1", "touch phase must be down, move or up"},
        {"at 5 touch -1 down 1 1", "finger number"},
        {"at 5 touch two down 1 1", "finger number"},
        {"at 5 touch 2 down 1", "'touch' takes 4 argument(s)"},
        {"at 5 touch 2 down 1 y", "'y' is not a number"},
        {"at 5 clock soon", "'soon' is not a number"},
        {"at 5 clock", "'clock' takes 1 argument(s)"},
        {"at 5 shot", "'shot' takes 1 argument(s)"},
        {"at 5 shot a b.png", "'shot' takes 1 argument(s)"},
        {"at 5 settle now", "'settle' takes 0 argument(s)"},
        {"at 5 text \"open", "'text' takes a text"},
        {"at 5 text \"a\" b", "'text' takes a text"},
        {"at 5 text", "'text' takes a text"},
        {"at 5 text   ", "'text' takes a text"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> errors;
        Timeline seen = Replay(fmt::format("at 1 text before\n{}\nat 6 text after\n", c.line), errors);
        // An exact match shows that nothing of the bad line got through: "tap 1 2 3" must not be
        // played as a tap at 1 2 with the extra number dropped.
        EXPECT_EQ(seen, (Timeline{"1: text [before]", "6: text [after]"})) << c.line;
        // Exactly one message, even if a line is wrong in several ways. This is an ASSERT because
        // the next checks read errors[0].
        ASSERT_EQ(errors.size(), 1u) << c.line;
        EXPECT_NE(errors[0].find("input line 2: "), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.says), std::string::npos) << c.line << " gave: " << errors[0];
    }
}

// Unquoted text runs to the end of the line with its trailing spaces removed, and a # inside it is
// kept, as in "C# is #1". Quotes keep the spaces at both ends, and after the closing quote a #
// starts a comment again. Without quotes, neither outer spaces nor an empty text can be written.
TEST(InputScript, TextTakesTheRestOfTheLineOrOneQuotedText) {
    struct Case {
        const char* line;
        const char* typed;
    } cases[] = {
        {"at 1 text Mia Rose  ", "Mia Rose"},
        {"at 1 text \"  two  spaces  \"", "  two  spaces  "},
        {"at 1 text \"say \\\"hi\\\" \\\\ bye\"  # a comment", "say \"hi\" \\ bye"},
        {"at 1 text \"a\\nb\"", "a\\nb"},  // only \" and \\ stand for something
        {"at 1 text C# is #1", "C# is #1"},
        {"at 1 text 名前 ✿", "名前 ✿"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> errors;
        // Looks at the parsed argument directly, without a replay, so a failure here points at the
        // parser.
        auto lines = ParseInputScript(c.line, errors);
        ASSERT_EQ(lines.size(), 1u) << c.line;
        EXPECT_TRUE(errors.empty()) << c.line;
        // The whole text is one argument, however many words it has.
        EXPECT_EQ(lines[0].args, (std::vector<std::string>{c.typed})) << c.line;
    }
}

// Frames are asked for in order and a frame looks only at its own lines: one the caller stepped
// over is dropped, not replayed late, and a new script counts its frames afresh.
TEST(InputScript, ASkippedFrameDropsItsLinesAndANewScriptStartsAtItsFrameZero) {
    std::vector<std::string> errors;
    InputReplay replay;
    replay.Set(ParseInputScript("at 1 text one\nat 3 text three\nat 5 text five\n", errors));
    Recorder r;
    // Frames 2 and 3 are left out on purpose. The line at 3 must vanish: it may not turn up when
    // frame 4 is asked for, and it must not hold back the line at 5.
    for (int f : {0, 1, 4, 5, 6}) {
        r.frame = f;
        replay.Apply(f, r);
    }
    EXPECT_EQ(r.seen, (Timeline{"1: text [one]", "5: text [five]"}));
    // The replay has already been asked for frame 6. Setting a script has to forget that, or the
    // line at frame 0 would count as passed.
    replay.Set(ParseInputScript("at 0 text again\n", errors));
    r.frame = 0;
    replay.Apply(0, r);
    EXPECT_EQ(r.seen.back(), "0: text [again]");
    EXPECT_TRUE(errors.empty());
}

TEST(InputScript, AScriptFileLogsEachBadLineWithTheFileAndAnUnreadableOneLogsOnce) {
    TempFolder dir;
    const std::string path = dir.Path("door.input");
    std::ofstream(path) << "at 1 tap 10 20\nat 2 tap ten 20\nat 3 key Nope\nat 4 shot x.png\n";
    {
        LogCapture log;
        auto lines = ReadInputScript(path);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1].verb, "shot");
        // One error for each bad line. Each block has its own capture, so these two are not added
        // to the single error of the unreadable file below.
        EXPECT_EQ(log.Count(LogLevel::Error), 2);
        EXPECT_TRUE(log.Contains(LogLevel::Error, path + ": input line 2: 'ten' is not a number"));
        EXPECT_TRUE(log.Contains(LogLevel::Error, path + ": input line 3: unknown key Nope"));
    }
    {
        LogCapture log;
        // An unreadable file gives an empty list, so a caller can tell it from an empty script
        // only by the log.
        EXPECT_TRUE(ReadInputScript(dir.Path("missing.input")).empty());
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot read input file " + dir.Path("missing.input")));
    }
}
