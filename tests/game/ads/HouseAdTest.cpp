/*
 * Runs the game with a network that draws its own ads and checks what the player sees and what the
 * game is told back. LaunchHouse has to come first: it sets house_, through which the overlay
 * helpers look at the ad. Tests then ask Global::AD for an ad, step the clock by hand, and compare
 * captions, taps, canvas order and callback results, saving pictures on the way. The expected
 * countdowns rest on the 6 and 4 second lengths set in LaunchHouse, so those numbers must change
 * together. One test uses the plain launch instead and looks at the mask shown while an ad is
 * awaited.
 */
#include "engine/app/App.hpp"
#include "engine/core/Screen.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/render/Font.hpp"
#include "engine/ui/Text.hpp"
#include "game/data/LanguageConfig.hpp"
#include "game/widgets/ToastTip.hpp"
#include "sdk/ads/HouseAdNetwork.hpp"
#include "tests/game/ads/AdsFixture.hpp"

namespace {

/// A label as it is drawn: whether its text, at the size its best fit picks, stays inside its box,
/// and that size.
struct LabelFit {
    // The defaults describe a label that was not found, so a missing node fails both the overflow
    // and the size check instead of crashing the test.
    bool inside = false;
    int pixelSize = 0;
};
// Repeats the label's layout outside the drawing: the wrap width is the box width, or 0 for a
// label that does not wrap, and best fit replaces the font size before measuring. One pixel over
// the box is allowed in each direction, so a text 301 wide still fits a box of 300.
LabelFit FitOf(const eng::Node* n) {
    const eng::Text* t = n ? n->GetComponent<eng::Text>() : nullptr;
    if (!t) return {};
    const eng::Vec2 box = n->Size();
    eng::FontChain& fonts = eng::FontChain::Default();
    eng::TextLayoutRequest req{t->text(), t->fontSize, t->bold, t->wrap ? int(box.x) : 0, t->alignment, t->lineSpacing};
    if (t->bestFit) req.pixelSize = fonts.FitSize(req, {int(box.x), int(box.y)}, t->minSize);
    const SDL_Point size = fonts.Measure(req);
    return {size.x <= int(box.x) + 1 && size.y <= int(box.y) + 1, req.pixelSize};
}

/// The game with the desktop build's house network, drawn at the given window size.
class HouseAdTest : public AdsTest {
protected:
    // A fill rate of 1 and a one-second load have both units ready by second 2, where this
    // returns. Calling it again relaunches the game and points house_ at the new network.
    void LaunchHouse() {
        sdk::HouseAdSettings s;
        s.fillRate = 1;
        s.loadSeconds = 1;
        s.rewardedSeconds = 6;
        s.interstitialSeconds = 4;
        s.creatives = {"HouseAd/ad_1", "HouseAd/ad_2", "HouseAd/ad_3"};
        s.texts = &AppLovinMaxSdk::HouseAdCaption;  // as the game hands them over
        auto net = std::make_unique<sdk::HouseAdNetwork>(s);
        // The plain pointer is taken before the move, because net is empty afterwards and
        // LaunchWith receives the ownership.
        house_ = net.get();
        LaunchWith(std::move(net));
        StepTo(2);  // both units loaded
    }
    /// A full-screen button on a canvas (above the guide layer unless told), to see whether taps
    /// get through.
    eng::Button* ProbeButton(int sortingOrder = 3900) {
        // The image is almost transparent, so the probe barely changes the captures. Its clicks
        // add up in probeClicks_ over the whole test.
        eng::Node* n = scene().CreateNode("probe");
        n->rect.Stretch();
        auto* canvas = n->AddComponent<eng::Canvas>();
        canvas->sortingOrder = sortingOrder;
        canvas->overrideSorting = true;
        n->AddComponent<eng::Image>()->color = eng::Color{1, 1, 1, 0.01f};
        auto* button = n->AddComponent<eng::Button>();
        button->onClick.AddListener([this] { ++probeClicks_; });
        return button;
    }
    void TapCentre() { h().TapAt({float(options_.width) / 2, float(options_.height) / 2}); }
    // False when there is no overlay or its close button is hidden, so asserting on the result
    // also proves that closing was on offer.
    bool TapClose() {
        eng::Node* overlay = house_->overlay();
        eng::Node* close = overlay ? overlay->Find("close") : nullptr;
        if (!close || !close->activeInHierarchy()) return false;
        return h().TapNode(*close);
    }
    eng::Node* OverlayPart(const char* path) { return house_->overlay() ? house_->overlay()->Find(path) : nullptr; }
    std::string Caption() {
        eng::Node* n = OverlayPart("captionBar/caption");
        return n ? n->GetComponent<eng::Text>()->text() : "";
    }
    /// What the toast shows; "" when nothing.
    static std::string Toast() { return ToastTip::Current() ? ToastTip::Current()->Shown() : "<no toast>"; }

    // Not owned, and null until LaunchHouse has run.
    sdk::HouseAdNetwork* house_ = nullptr;
    int probeClicks_ = 0;
};

TEST_F(HouseAdTest, ARewardedHouseAdCoversEverythingTakesEveryTapAndRewardsOnlyAtTheEnd) {
    LaunchHouse();
    // Created before the ad, so that its canvas at 3900 is among those the overlay must outrank
    // and its button is there to catch a tap that leaks through.
    ProbeButton();
    std::vector<bool> results;
    Global::AD->ShowReward([&](bool ok) { results.push_back(ok); }, "解锁相册");
    h().Step(2);
    eng::Node* overlay = house_->overlay();
    ASSERT_NE(overlay, nullptr);
    const int order = overlay->GetComponent<eng::Canvas>()->sortingOrder;
    for (eng::Canvas* c : scene().FindComponents<eng::Canvas>())
        if (&c->node() != overlay) {
            EXPECT_LT(c->sortingOrder, order) << c->node().name();
        }
    EXPECT_GE(order, 3000);
    TapCentre();
    EXPECT_EQ(probeClicks_, 0) << "the overlay takes the tap";

    // The two frames stepped since the request are taken off, which puts the ad about 3 seconds
    // into its 6.
    StepTo(Now() + 3 - 2.0 / 60);
    EXPECT_NEAR(house_->elapsed(), 3, 0.05);
    EXPECT_EQ(Caption(), "Reward in 3 s");
    EXPECT_TRUE(results.empty());
    h().Capture();
    ASSERT_TRUE(h().CaptureTo(CapturePath("ads_rewarded_halfway.png")));

    // Out of focus and minimised, the countdown stands still.
    for (auto& f : eng::AppEvents::onFocus) f(false);
    h().StepSeconds(2);
    EXPECT_NEAR(house_->elapsed(), 3, 0.05);
    // Focus returns before the pause begins, so the next wait tests the pause alone. The two
    // events have opposite senses: false means focus lost, true means paused.
    for (auto& f : eng::AppEvents::onFocus) f(true);
    for (auto& f : eng::AppEvents::onPause) f(true);
    h().StepSeconds(1);
    EXPECT_NEAR(house_->elapsed(), 3, 0.05);
    for (auto& f : eng::AppEvents::onPause) f(false);

    // About 3 seconds were counted before the interruptions, so 3.1 more pass the 6 second mark.
    h().StepSeconds(3.1f);
    EXPECT_EQ(Caption(), "Reward earned! You can close the ad");
    // Earning the reward and answering the request are separate steps: the listener is marked
    // finished here, while the callback waits for the close.
    EXPECT_TRUE(wrapper()->rvListener->PlayFinish);
    EXPECT_TRUE(results.empty()) << "the request ends when the ad is closed";
    ASSERT_TRUE(h().CaptureTo(CapturePath("ads_rewarded_after_reward.png")));
    ASSERT_TRUE(TapClose());
    h().Step(2);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(house_->overlay(), nullptr);
    EXPECT_FALSE(Global::AD->MaskShown());
    TapCentre();
    EXPECT_EQ(probeClicks_, 1) << "taps reach the game again";
}

TEST_F(HouseAdTest, ClosingARewardedHouseAdEarlyGivesNoRewardAndTheMusicGoesOn) {
    LaunchHouse();
    // The music has to be playing before the request, otherwise the pause and the resumption would
    // prove nothing.
    auto* music = scene().CreateNode("music")->AddComponent<eng::MusicSource>();
    ASSERT_TRUE(music->SetClip("Audio/BG"));
    music->Play();
    ASSERT_TRUE(music->isPlaying());
    std::vector<bool> results;
    Global::AD->ShowReward([&](bool ok) { results.push_back(ok); }, "随机装扮");
    h().StepSeconds(2);
    EXPECT_TRUE(music->isPaused()) << "no music under the ad";
    // Escape closes a rewarded ad about 2 seconds in, well before the reward, so the callback gets
    // false and the play count stays at 0.
    EscapeFrame();
    h().Step(2);
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_FLOAT_EQ(wrapper()->TotalVideoPlayCount(), 0);
    EXPECT_FALSE(music->isPaused());
    EXPECT_TRUE(music->isPlaying());

    // The player is told why nothing came of it, over the game, without holding up a tap.
    EXPECT_EQ(Toast(), LanguageConfig::GetTextOrEmpty(AdvertView::kClosedEarlyText));
    ASSERT_TRUE(h().CaptureTo(CapturePath("ads_closed_early_message.png")));
    const eng::Node& toast = ToastTip::Current()->node();
    const int toastOrder = toast.GetComponent<eng::Canvas>()->sortingOrder;
    for (eng::Canvas* c : scene().FindComponents<eng::Canvas>())
        if (&c->node() != &toast) {
            EXPECT_LT(c->sortingOrder, toastOrder) << c->node().name() << " would cover the message";
        }
    EXPECT_LT(toastOrder, sdk::HouseAdNetwork::kSortingOrder) << "an ad that shows covers it";
    ProbeButton(2650);  // just below the layer of the ad service, which carries the toast
    // The tap lands on the toast's own panel, yet the probe underneath counts it.
    ASSERT_TRUE(h().TapNode(*ToastTip::Current()->node().Find("panel")));
    EXPECT_EQ(probeClicks_, 1) << "the message takes no tap";
    h().StepSeconds(ToastTip::kHoldSeconds + ToastTip::kFadeSeconds + 0.1f);
    // An empty string means the toast object still exists but shows nothing. Without one, Toast()
    // would return "<no toast>" and this would fail.
    EXPECT_EQ(Toast(), "") << "it goes by itself";
}

TEST_F(HouseAdTest, TheAdAndItsEarlyCloseMessageSpeakThePlayersLanguageAndFit) {
    struct Case {
        const char* locale;
        LangID lang;
        const char* tag;
    };
    const Case cases[] = {{"zh-Hans-CN", LangID::简体中文, "zh-Hans"}, {"zh-Hant-TW", LangID::繁体中文, "zh-Hant"},
                          {"en-US", LangID::英文, "en"},             {"ja-JP", LangID::日文, "ja"},
                          {"ko-KR", LangID::韩文, "ko"},             {"id-ID", LangID::印地文, "id"},
                          {"ru-RU", LangID::俄文, "ru"},             {"pt-BR", LangID::葡萄牙文, "pt"},
                          {"de-DE", LangID::德文, "de"},             {"fr-FR", LangID::法文, "fr"},
                          {"es-ES", LangID::西班牙文, "es"}};
    // Checks with EXPECT, so one bad label does not hide the others. A missing part gives size 0
    // and fails too.
    const auto fits = [this](const char* part) {
        const LabelFit fit = FitOf(OverlayPart(part));
        EXPECT_TRUE(fit.inside) << part << " overflows";
        EXPECT_GE(fit.pixelSize, 30) << part << " is shrunk past easy reading";
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        // Must precede the launch, since the language is checked right after it.
        device_->systemLocale = c.locale;
        LaunchHouse();
        ASSERT_EQ(Global::langID, c.lang);

        Global::AD->ShowReward({}, "随机装扮");
        h().Step(2);
        StepTo(Now() + 2);
        ASSERT_NE(house_->overlay(), nullptr);
        // Rounds up as the caption does: about 2.03 seconds in, 3.97 remain and 4 is shown. The
        // tiny subtraction keeps rounding noise just above a whole number from adding a second.
        const int left = int(std::ceil(6 - house_->elapsed() - 1e-6));
        EXPECT_EQ(Caption(), LanguageConfig::Get_TextFormat("10332", {std::to_string(left)}));
        // The comparison above would also pass if both sides fell back to English, so the other
        // languages must differ from it.
        if (c.lang != LangID::英文) {
            EXPECT_NE(Caption(), fmt::format("Reward in {} s", left)) << "not the built-in English";
        }
        EXPECT_EQ(OverlayPart("badge/label")->GetComponent<eng::Text>()->text(), LanguageConfig::GetTextOrEmpty("10331"));
        fits("captionBar/caption");
        fits("badge/label");
        // The badge grows with its word but stays clear of the countdown ring on the same row.
        const eng::Node* badge = OverlayPart("badge");
        const eng::Node* ring = OverlayPart("ring");
        const float width = house_->overlay()->Size().x;
        // Compares the badge's right edge with the ring's left edge. The ring's x is counted from
        // the right side to its centre: with a width of 1080, an x of -80 and a size of 100, the
        // limit is 950.
        EXPECT_LT(badge->rect.anchoredPosition.x + badge->Size().x,
                  width + ring->rect.anchoredPosition.x - ring->Size().x / 2);
        ASSERT_TRUE(h().CaptureTo(CapturePath(fmt::format("ads_rewarded_{}.png", c.tag))));
        StepTo(Now() + 4.1);
        EXPECT_EQ(Caption(), LanguageConfig::GetTextOrEmpty("10333"));
        fits("captionBar/caption");
        ASSERT_TRUE(h().CaptureTo(CapturePath(fmt::format("ads_rewarded_after_reward_{}.png", c.tag))));
        ASSERT_TRUE(TapClose());
        h().Step(2);

        // The next one closed early: nothing granted, and the message is in the same language.
        std::vector<bool> results;
        // The ad watched to its end just before may have raised the count, so the early close is
        // compared with this value and not with 0.
        const float count = wrapper()->TotalVideoPlayCount();
        Global::AD->ShowReward([&](bool ok) { results.push_back(ok); }, "随机装扮");
        StepTo(Now() + 2);
        ASSERT_NE(house_->overlay(), nullptr);
        // A rewarded ad offers its close before the reward is earned, unlike an interstitial,
        // which holds it back.
        ASSERT_TRUE(TapClose());
        h().Step(2);
        EXPECT_EQ(results, std::vector<bool>{false});
        EXPECT_FLOAT_EQ(wrapper()->TotalVideoPlayCount(), count);
        EXPECT_EQ(Toast(), LanguageConfig::GetTextOrEmpty(AdvertView::kClosedEarlyText));
        const LabelFit message = FitOf(ToastTip::Current()->node().Find("panel/text"));
        EXPECT_TRUE(message.inside);
        EXPECT_GE(message.pixelSize, 30);
        ASSERT_TRUE(h().CaptureTo(CapturePath(fmt::format("ads_closed_early_{}.png", c.tag))));

        // An interstitial's countdown and its end.
        wrapper()->ivLastPlayTime = Now() - wrapper()->ivInterval - 1;
        Global::AD->ShowInterstitial({}, AdDes::换装界面返回主界面, 1);
        h().StepSeconds(1);
        ASSERT_NE(house_->overlay(), nullptr);
        // The same rounding against the 4 second interstitial: about 1 second in, the caption says
        // 3.
        const int closeIn = int(std::ceil(4 - house_->elapsed() - 1e-6));
        EXPECT_EQ(Caption(), LanguageConfig::Get_TextFormat("10334", {std::to_string(closeIn)}));
        fits("captionBar/caption");
        StepTo(Now() + 3.1);
        EXPECT_EQ(Caption(), LanguageConfig::GetTextOrEmpty("10335"));
        fits("captionBar/caption");
        EscapeFrame();
        h().Step(2);
    }
}

TEST_F(HouseAdTest, AnInterstitialOffersItsCloseOnlyAfterItsDelay) {
    LaunchHouse();
    wrapper()->ivLastPlayTime = -wrapper()->ivInterval;  // as if a minute had passed since the last one
    std::vector<IvPlayEvent> outcomes;
    Global::AD->ShowInterstitial([&](IvPlayEvent e) { outcomes.push_back(e); }, AdDes::换装界面返回主界面, 1);
    h().StepSeconds(1);
    ASSERT_NE(house_->overlay(), nullptr);
    // The close button is part of the overlay from the start and is only switched off, so the test
    // reads its own active flag.
    EXPECT_FALSE(house_->overlay()->Find("close")->activeSelf());
    EXPECT_EQ(Caption(), "You can close the ad in 3 s");
    ASSERT_TRUE(h().CaptureTo(CapturePath("ads_interstitial_before_close.png")));
    EscapeFrame();
    EXPECT_NE(house_->overlay(), nullptr) << "Escape does nothing while the close is not offered";
    // With the second already stepped this passes the 4 second delay, and the same Escape that was
    // ignored above now closes the ad.
    StepTo(Now() + 3.1);
    EXPECT_TRUE(house_->overlay()->Find("close")->activeSelf());
    ASSERT_TRUE(h().CaptureTo(CapturePath("ads_interstitial_close_shown.png")));
    EXPECT_TRUE(outcomes.empty());
    EscapeFrame();
    h().Step(2);
    EXPECT_EQ(outcomes, std::vector<IvPlayEvent>{IvPlayEvent::succeed});
    EXPECT_EQ(house_->overlay(), nullptr);
}

TEST_F(AdsTest, TheMaskWithItsLoadingTipCoversTheWaitForAnAd) {
    Launch();
    Global::AD->ShowReward({}, "随机装扮");
    h().StepSeconds(1.2f);
    ASSERT_TRUE(Global::AD->MaskShown());
    eng::Node* tip = Global::AD->node().Find(AdvertView::kTipPath);
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->activeInHierarchy());
    const std::string label = tip->Find("text")->GetComponent<eng::Text>()->text();
    EXPECT_EQ(label, "Loading...") << "two dots added after 1.2 s";
    ASSERT_TRUE(h().CaptureTo(CapturePath("ads_mask_loading_tip.png")));
    // By about 7.2 seconds after the request the mask must have gone by itself.
    StepTo(Now() + 6);
    EXPECT_FALSE(Global::AD->MaskShown());
}

class HouseAdTablet : public HouseAdTest {
protected:
    // Set in the constructor because the window size must be known before the fixture is set up
    // and the game launched.
    HouseAdTablet() {
        options_.width = 1536;
        options_.height = 2048;
    }
};

TEST_F(HouseAdTablet, TheOverlayFillsAWiderWindow) {
    LaunchHouse();
    Global::AD->ShowReward({}, "随机装扮");
    h().StepSeconds(2);
    ASSERT_NE(house_->overlay(), nullptr);
    ASSERT_TRUE(h().CaptureTo(CapturePath("ads_rewarded_1536x2048.png")));
    // The ad's own picture runs on into the window's sides, mirrored and dimmed: nothing of the
    // game behind it shows there.
    const SDL_Rect vp = eng::Screen::viewport();
    // Makes sure column 4 lies in the side strip, left of the game's viewport.
    ASSERT_GT(vp.x, 8);
    for (int y : {4, 700, 1400}) {
        // The second column is the first one mirrored at the viewport's left edge. With vp.x at
        // 192, column 4 pairs with 379: each is 187 columns from its side of the edge.
        const SDL_Color side = h().PixelAt(4, y), inside = h().PixelAt(2 * vp.x - 5, y);
        for (auto [out, in] : {std::pair{side.r, inside.r}, {side.g, inside.g}, {side.b, inside.b}}) {
            EXPECT_LE(out, in) << "dimmed at row " << y;
            // The side must keep more than two fifths of the inner brightness: for 200 inside, 81
            // to 200 passes. A channel that is 0 inside cannot meet both checks, so the sampled
            // rows need a picture with some of every colour there.
            EXPECT_GT(out, in * 2 / 5) << "the ad's picture, not black or the game, at row " << y;
        }
    }
}

}  // namespace
