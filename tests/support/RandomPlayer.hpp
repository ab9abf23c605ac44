#pragma once
#include "tests/harness/Harness.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

/// Whether an Error line is one the game writes by its own definition in play that goes as it
/// should: a screen GameHub.json lists but whose template is not made yet, a tap before the ripple
/// layer opens (during loading), an ad that closed or did not fill. Any other Error line is a fault.
bool IsErrorLineOfNormalPlay(const std::string& message);

/// A seeded random player on the whole game booted in a harness: taps (mostly on buttons, toggles
/// and fields that a tap would reach now, found by walking the scene), drags, the back key and
/// other keys, typed text, a second finger, window resizes, wall-clock jumps, waits, relaunches, and
/// now and then a registered screen opened straight away, so that every screen is played even when
/// chance would not find the way there.
///
/// Every event is one line, written before it runs (so a crash still leaves it on file):
///     at <frame> tap|drag|key|text|touch|clock ...   as the headless door reads them
///     at <frame> resize W H | open <Screen> | wait N | relaunch
/// Replay() runs such a list again, so a failure found with a seed can be replayed from its file.
class RandomPlayer final {
public:
    struct Options {
        std::uint64_t seed = 1;
        /// Window sizes a resize picks from.
        std::vector<std::pair<int, int>> sizes = {{720, 1280}, {1080, 1920}, {1536, 2048}};
        /// Where the event lines go as they are played ("" keeps them in memory only).
        std::string journal;
        /// Ends the run and boots again on the same data folder (GameTest::Relaunch); no relaunch
        /// events without it.
        std::function<void()> relaunch;
        /// How long the player looks for screens on its own before it opens the ones not seen yet
        /// straight away (frames).
        int ownWayFrames = 1200;
    };
    RandomPlayer(eng::Harness& harness, Options options);

    /// Plays up to `events` events; after each, `keepGoing` decides whether to go on. Returns how
    /// many were played.
    int Play(int events, const std::function<bool()>& keepGoing);
    /// Every registered screen in name order, each opened straight away (unless open) and played
    /// for `eventsEach` events: a session that goes through them all. Returns the events played.
    int PlayEveryScreen(int eventsEach, const std::function<bool()>& keepGoing);
    /// Frames stepped since play began.
    int frame() const { return frame_; }
    /// Plays the event lines of `script` (as Lines() gives them); false with `error` on a line it
    /// cannot read.
    bool Replay(const std::string& script, const std::function<bool()>& keepGoing, std::string& error);

    const std::vector<std::string>& Lines() const { return lines_; }
    /// The registered screens seen open, each with how it was first reached ("open" when the player
    /// opened it straight away, else the verb of the event it opened after).
    const std::map<std::string, std::string>& Reached() const { return reached_; }
    /// Registered screens not seen open.
    std::vector<std::string> Unreached() const;
    /// Seed, event count, screens reached and not reached: one paragraph for a test's output.
    std::string Summary() const;

private:
    std::string Generate();
    void Run(const std::string& line);
    void Record(const std::string& line);
    void NoteOpenScreens(const std::string& how);
    void StepFrames(int n);
    std::vector<const eng::Node*> TapTargets(bool fieldsOnly) const;
    std::pair<int, int> RandomPixel();
    std::string RandomText();
    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    eng::Harness& h_;
    Options options_;
    std::mt19937_64 rng_;
    int frame_ = 0;  // frames stepped since play began: the "at" of each line
    std::vector<std::string> lines_;
    std::map<std::string, std::string> reached_;
    std::map<std::string, int> taps_;  // taps per node path, so that new buttons are preferred
    std::set<int> fingersDown_;
    size_t nextOpen_ = 0;
};
