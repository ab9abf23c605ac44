#pragma once
#include "sdk/device/FakeDevice.hpp"
#include "tests/support/GameStatics.hpp"
#include "tests/support/TestSupport.hpp"

#include <functional>
#include <string>

class ViewBase;

/// The whole game, booted headless as a player starts it: a fake phone, the save store on a data
/// folder of the test's own (fresh for each test), the manual clock of the harness (60 frames a
/// second, stepped by the test), a wall clock the test sets, taps by node path, captures, and a
/// relaunch on the same data folder as a new process would find it.
class GameTest : public SceneTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Builds layouts/GameHub.json on the data folder (the save store opened on it) and runs the
    /// first frame, in which the start sequence opens its screens.
    void Boot();
    /// Ends the run (store closed, every static reset, scene gone) and boots again on the same data
    /// folder and the same phone.
    void Relaunch();

    /// The wall clock: local date and time with the given offset from UTC (it stays still).
    static void SetWallClock(int year, int month, int day, int hour, int minute, int second, int offsetSeconds = 0);
    /// Steps frames of 1/60 s until `done` holds or `seconds` have passed; whether it held.
    bool StepUntil(const std::function<bool()>& done, float seconds);

    /// A real tap on the active node at `path` from the scene root ("GameHub/PopUI/..."); a test
    /// failure naming the path when there is none.
    bool Tap(const std::string& path);
    /// A tap on the node at `path` below the created screen `screen`.
    bool TapIn(const std::string& screen, const std::string& path);
    /// The phone's back key (Escape) pressed in the next frame, which is stepped; it reaches the
    /// game as a real key press does.
    void PressBack();
    /// The created screen of that class name, or null.
    ViewBase* Screen(const std::string& screen) const;

    /// Renders the frame and writes <build>/captures/<name>.
    bool Capture(const std::string& name);

    sdk::FakeDevice& device() { return *device_; }

private:
    void BootScene();
    sdk::FakeDevice* device_ = nullptr;
};
