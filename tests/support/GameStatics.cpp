/*
 * Brings the game's process-wide state back to a fresh start, so that tests sharing one process do
 * not affect each other. StartGameProcess and EndGameProcess bracket a run, and ResetGameStatics
 * can also be called between them, since it leaves the store and the device in place.
 */
#include "tests/support/GameStatics.hpp"

#include "engine/core/Time.hpp"
#include "engine/core/WallClock.hpp"
#include "engine/io/Prefs.hpp"
#include "engine/io/WebRequest.hpp"
#include "engine/render/DecodeQueue.hpp"
#include "engine/tween/Tween.hpp"
#include "game/ads/AdsComponents.hpp"
#include "game/data/LanguageConfig.hpp"
#include "game/data/Storage.hpp"
#include "game/ads/AdGate.hpp"
#include "game/photo/LoadImageMgr.hpp"
#include "game/photo/TextureTool.hpp"
#include "game/shell/EventHub.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/Utils.hpp"
#include "game/shell/ViewManager.hpp"
#include "sdk/device/FakeDevice.hpp"

#include <memory>

void DropSceneResources() {
    TextureTool::Reset();
    LoadImageMgr::Reset();
    eng::DecodeQueue::Reset();
    eng::WebClient::Reset();
    eng::Tween::Reset();
}

void ResetGameStatics() {
    DropSceneResources();
    ViewManager::Reset();
    Global::Reset();
    EventHub::Reset();
    Storage::Reset();
    AdGate::Reset();
    LanguageConfig::ResetFormatReports();
    ResetAdsStatics();
    // A test may have changed the game speed or fixed the wall clock, so both go back to normal
    // here.
    eng::Time::SetTimeScale(1);
    eng::WallClock::UseSystem();
}

sdk::FakeDevice* StartGameProcess(bool memoryStore) {
    ResetGameStatics();
    auto device = std::make_unique<sdk::FakeDevice>();
    // Taken before the move: Device owns the fake, and the returned pointer is valid until the
    // device is reset.
    sdk::FakeDevice* phone = device.get();
    sdk::Device::Install(std::move(device));
    eng::Prefs::Reset();
    if (memoryStore) eng::Prefs::Open(":memory:");
    return phone;
}

void EndGameProcess() {
    ResetGameStatics();
    // The store and the device go last, after the statics that may use them.
    eng::Prefs::Reset();
    sdk::Device::Reset();
}

void StoreQuietHome() {
    Storage::GuideStep(1);
    Storage::createRoleCount(2);
    // These values go through Storage and Prefs, so the store has to be ready before this is
    // called.
    Storage::FirstLoginTime(Utils::FormatDateTime(Utils::GetCurDateTimep()));
    eng::Prefs::SetString(Utils::LastLoginDateKey(), Utils::TodayAtMidnight());
    Storage::IsOpenedSignInView(true);
    Storage::IsOpenedNoticesView(true);
}
