/*
 * Wraps the scene test harness in the life of a game process: SetUp installs the fake phone and
 * clean statics, Boot builds the scene and steps a frame, and TearDown undoes it all. Input
 * helpers go through the harness, and screens are looked up in Global::VM.
 */
#include "tests/support/GameFixture.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/io/Files.hpp"
#include "engine/io/Prefs.hpp"
#include "engine/template/ComponentFactory.hpp"
#include "game/GameBoot.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/ViewBase.hpp"
#include "game/shell/ViewManager.hpp"

#include <SDL_keycode.h>

#include <memory>

void GameTest::SetUp() {
    device_ = StartGameProcess(false);
    SceneTest::SetUp();
}

void GameTest::TearDown() {
    // Scene resources are dropped while the scene still exists, and the process statics go after
    // it.
    DropSceneResources();
    SceneTest::TearDown();
    EndGameProcess();
    eng::Files::Reset();
    // EndGameProcess has reset the device that owned the fake, so the pointer would dangle.
    device_ = nullptr;
}

void GameTest::BootScene() { GameBootScene(scene(), h().dataDir()); }

void GameTest::Boot() {
    BootScene();
    h().Step();
}

void GameTest::Relaunch() {
    DropSceneResources();
    h().Relaunch([this](eng::Scene&) {
        // The old scene is gone: what it wrote is in the store, nothing else survives the process.
        eng::Prefs::Reset();
        // Leaves the installed device alone, so device() refers to the same phone after the
        // relaunch.
        ResetGameStatics();
        BootScene();
    });
    h().Step();
}

void GameTest::SetWallClock(int year, int month, int day, int hour, int minute, int second, int offsetSeconds) {
    eng::Harness::SetWallClock(year, month, day, hour, minute, second, offsetSeconds);
}

bool GameTest::StepUntil(const std::function<bool()>& done, float seconds) {
    // Adding a half rounds to the nearest frame: 0.5 seconds gives 30 frames. The condition is
    // tested before each step and once after the last, so zero seconds still tests it once.
    const int frames = int(seconds * 60.f + 0.5f);
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        h().Step();
    }
    return done();
}

bool GameTest::Tap(const std::string& path) {
    if (h().Tap(path)) return true;
    ADD_FAILURE() << "no active node to tap at " << path;
    return false;
}

ViewBase* GameTest::Screen(const std::string& screen) const {
    // A screen is fetched only once it is known to be created; before that, or without a view
    // manager, the answer is null.
    if (!Global::VM || !Global::VM->isCreated(screen)) return nullptr;
    return Global::VM->GetView(screen);
}

bool GameTest::TapIn(const std::string& screen, const std::string& path) {
    ViewBase* view = Screen(screen);
    eng::Node* n = view ? view->node().Find(path) : nullptr;
    if (!n) {
        ADD_FAILURE() << screen << " has no node " << path << " to tap";
        return false;
    }
    return h().TapNode(*n);
}

void GameTest::PressBack() {
    h().app().QueueKey(SDLK_ESCAPE);
    h().Step();
}

bool GameTest::Capture(const std::string& name) { return h().CaptureTo(CapturePath(name)); }
