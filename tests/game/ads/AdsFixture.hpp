#pragma once
#include "engine/app/Input.hpp"
#include "engine/core/Time.hpp"
#include "game/ads/AdJustManager.hpp"
#include "game/ads/AdJustManagerExtent.hpp"
#include "game/ads/FacebookPlugin.hpp"
#include "game/ads/AdsComponents.hpp"
#include "game/ads/AdvertView.hpp"
#include "game/ads/AppLovinMaxSdk.hpp"
#include "sdk/ads/ScriptedAdNetwork.hpp"
#include "sdk/attribution/FakeAttribution.hpp"
#include "sdk/social/FakeSocial.hpp"
#include "tests/game/shell/ShellFixture.hpp"

#include <functional>
#include <string>
#include <vector>

/// The whole game booted on the manual clock with the scripted ad network, a recording attribution
/// layer and the social layer of tests.
class AdsTest : public ShellTest {
protected:
    using Net = sdk::ScriptedAdNetwork;

    void SetUp() override {
        ResetAdsStatics();
        ShellTest::SetUp();
    }
    void TearDown() override {
        ShellTest::TearDown();
        ResetAdsStatics();
    }

    /// A fresh launch: statics reset, new SDK layers scripted by `script`, the game booted and its
    /// first frames run (the wrapper started, the network initialised, the first loads asked for).
    void Launch(const std::function<void(Net&)>& script = {}) {
        auto net = std::make_unique<Net>();
        Net* scripted = net.get();
        if (script) script(*scripted);
        LaunchWith(std::move(net));
        net_ = scripted;
    }
    /// The same with another network (the house network).
    void LaunchWith(std::unique_ptr<sdk::AdMediation> network) {
        ResetGameStatics();
        ResetAdsStatics();
        seen_ = 0;
        net_ = nullptr;
        sdk::AdMediation::Install(std::move(network));
        auto attribution = std::make_unique<sdk::FakeAttribution>();
        attribution_ = attribution.get();
        sdk::Attribution::Install(std::move(attribution));
        auto social = std::make_unique<sdk::FakeSocial>();
        social_ = social.get();
        social_->deferredLink = deferredLink_;
        sdk::Social::Install(std::move(social));
        h().Relaunch([](eng::Scene& s) { GameBootScene(s, ""); });
        h().Step(3);
        ASSERT_NE(Global::AD, nullptr);
        ASSERT_NE(Global::AJ, nullptr);
        ASSERT_NE(wrapper(), nullptr);
    }

    static double Now() { return eng::Time::realtimeSinceStartup(); }
    /// Frames of 1/60 s until the clock reaches `t`.
    void StepTo(double t) {
        while (Now() < t - 1e-6) h().Step();
    }
    AppLovinMaxSdk* wrapper() { return AppLovinMaxSdk::Existing(); }

    /// The events sent since the last call, each as its name with the parameters that tell
    /// outcomes apart: "ad:1", "noads:0", "ad_analysis:RV:0".
    std::vector<std::string> TakeEvents() {
        std::vector<std::string> out;
        for (size_t i = seen_; i < attribution_->tracked.size(); ++i) {
            const auto& e = attribution_->tracked[i];
            std::string brief = e.label;
            for (const auto& [k, v] : e.parameters)
                if (k == "name" || k == "type") brief += ":" + v;
            out.push_back(brief);
        }
        seen_ = attribution_->tracked.size();
        return out;
    }
    /// Presses Escape during the next frame.
    void EscapeFrame() {
        int id = scene().AddFrameHook(eng::FramePhase::BeforeUpdate, [] { eng::Input::KeyDown(27); });
        h().Step();
        scene().RemoveFrameHook(id);
    }

    Net* net_ = nullptr;
    sdk::FakeAttribution* attribution_ = nullptr;
    sdk::FakeSocial* social_ = nullptr;
    size_t seen_ = 0;
    /// The link the social layer of the next Launch answers with.
    std::string deferredLink_;
};
