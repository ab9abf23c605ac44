#pragma once
#include "tests/harness/Harness.hpp"
#include "engine/core/Log.hpp"

#include <set>
#include <string>
#include <vector>

class ViewBase;

/// What opening one screen or cell showed. `problems` are what breaks the contract: an Error or
/// Warning line, a bound path the template lacks, a screen that could not be created or was opened
/// while open, a handler left behind by a destroyed screen. `notBuilt` names screens it asked for
/// that are listed in GameHub.json but have no template yet (logged, and not its fault).
struct ScreenVisit {
    std::string name;
    bool cell = false;
    std::vector<std::string> boundPaths;
    std::vector<std::string> problems;
    std::set<std::string> notBuilt;
    /// The screen or cell while its run lasts (null when it could not be made).
    ViewBase* view = nullptr;
    bool ok() const { return problems.empty(); }
};

/// Opens the game's screens and cells one at a time, each in a fresh run of the game on the given
/// harness (statics reset, an empty in-memory save store, GameHub booted, the loading screen's
/// tables loaded), with its fixture record (ScreenFixtures.hpp). Shared by the screen contract test
/// and the contact sheet, so that what a reviewer looks at is what the test passed.
class ScreenWalk final {
public:
    explicit ScreenWalk(eng::Harness& harness) : h_(harness) {}

    /// A fresh run, judged as a whole: what booting and the first frame logged.
    ScreenVisit Boot();
    /// The registered screens (listed in GameHub.json with a template), in name order; known after
    /// Boot.
    const std::vector<std::string>& Screens() const { return screens_; }
    /// The cell templates: every layout that is not a registered screen whose root carries a screen
    /// component (a widget shown in lists and pools), and every template a pool names.
    const std::vector<std::string>& Cells() const { return cells_; }

    /// In a fresh run: every other open screen off the ground layer closed (the loading screen
    /// among them), the screen opened with its record, half a second and the loads stepped.
    ScreenVisit OpenScreen(const std::string& name);
    /// In a fresh run: the template built on a full-screen canvas, its screen component (if any)
    /// shown with its record, half a second and the loads stepped.
    ScreenVisit OpenCell(const std::string& name);
    /// Ends the run (the scene destroyed) and raises every game event once: a handler that outlived
    /// its screen shows here. Adds what it finds to `visit`.
    void EndRun(ScreenVisit& visit);

private:
    void FreshRun();
    void CloseOthers(const std::string& keep);
    void Settle();
    void Judge(const std::vector<eng::LogCapture::Line>& lines, ScreenVisit& visit) const;
    void ListCells();

    eng::Harness& h_;
    std::vector<std::string> screens_;
    std::vector<std::string> cells_;
    std::set<std::string> listed_;  // every _viewCache name, built or not
};
