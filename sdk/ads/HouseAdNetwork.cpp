/*
 * Plays the desktop build's own ads: loads are answered after a delay, and a showing is a
 * full-screen overlay with a countdown. AdMediation calls StartLoad and StartShow; Advance, run by
 * Poll, settles due loads, moves the countdown and reads the back key. Results go back through the
 * Report methods, which queue notices for later delivery. A non-empty showingUnit_ marks a
 * showing: StartShow sets it before building the overlay and EndShowing clears it. Refresh redraws
 * the overlay from elapsed_ and countdownDone_, and PressClose serves both the close button and
 * the back key.
 */
#include "sdk/ads/HouseAdNetwork.hpp"

#include "engine/app/App.hpp"
#include "engine/app/Input.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/Scene.hpp"
#include "engine/template/Template.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace sdk {

namespace {
constexpr const char* kTag = "HouseAds";
constexpr const char* kCreativeFallback = "HouseAd/ad_1";

// The badge is as wide as its word ("Ad" is short; "Werbung" or "Реклама" are not), never narrower.
constexpr float kBadgeMinWidth = 120;
// Added on both sides of the word, so it counts twice in the badge's width.
constexpr float kBadgePadding = 24;
}  // namespace

// Also the fallback of TextOf. The switch has no default; a value outside the enum gives an empty
// string.
std::string HouseAdEnglish(HouseAdText text, int secondsLeft) {
    switch (text) {
        case HouseAdText::Badge: return "Ad";
        case HouseAdText::RewardIn: return fmt::format("Reward in {} s", secondsLeft);
        case HouseAdText::RewardEarned: return "Reward earned! You can close the ad";
        case HouseAdText::CloseIn: return fmt::format("You can close the ad in {} s", secondsLeft);
        case HouseAdText::CloseNow: return "You can close the ad now";
    }
    return "";
}

/// Whether the window is usable; shared with the app's notification lists, which keep their
/// callbacks for the whole run, so a callback must outlive this network harmlessly.
struct HouseAdNetwork::Focus {
    // Two flags, because a window can be out of focus and minimised at once: the end of one state
    // must not cancel the other.
    bool unfocused = false;
    bool minimised = false;
};

HouseAdNetwork::HouseAdNetwork(HouseAdSettings settings)
    : settings_(std::move(settings)), draw_(settings_.seed), focus_(std::make_shared<Focus>()) {
    // BuildOverlay takes the showing count modulo the number of creatives, so the list must never
    // be empty.
    if (settings_.creatives.empty()) settings_.creatives.push_back(kCreativeFallback);
    std::weak_ptr<Focus> weak = focus_;
    // The lists hold only a weak pointer; once the network is gone the lock fails and the callback
    // does nothing.
    eng::AppEvents::onFocus.push_back([weak](bool gained) {
        if (auto f = weak.lock()) f->unfocused = !gained;
    });
    eng::AppEvents::onPause.push_back([weak](bool paused) {
        if (auto f = weak.lock()) f->minimised = paused;
    });
}

HouseAdNetwork::~HouseAdNetwork() {
    if (eng::Node* n = overlay_.Get()) eng::Node::Destroy(n);
}

bool HouseAdNetwork::paused() const { return focus_->unfocused || focus_->minimised; }

void HouseAdNetwork::StartLoad(AdFormat, const std::string& unitId) {
    // Counted from the last Poll: with now() at 10 and a load time of 1 s, the load is due at 11.
    // The format is not kept, which is why the loaded notice's impression leaves it blank.
    loads_.push_back({unitId, now() + settings_.loadSeconds});
}

void HouseAdNetwork::StartShow(AdFormat format, const std::string& unitId) {
    if (!eng::Scene::Current()) {
        ReportDisplayFailed(unitId, -1, "no scene to show the ad in");
        return;
    }
    // Set before BuildOverlay, which copies the unit into the click handler and calls Refresh,
    // which in turn needs the format and a countdown starting from zero.
    showingUnit_ = unitId;
    showingFormat_ = format;
    elapsed_ = 0;
    countdownDone_ = false;
    BuildOverlay(format);
    // BuildOverlay has no return value; an overlay_ still null is its sign of failure. Clearing
    // the unit keeps Advance from treating this as a running showing.
    if (!overlay_) {
        showingUnit_.clear();
        ReportDisplayFailed(unitId, -2, "the ad overlay could not be built");
        return;
    }
    // The music stands still while the ad plays and goes on where it was afterwards.
    pausedMusic_.clear();
    for (eng::MusicSource* music : eng::Scene::Current()->FindComponents<eng::MusicSource>()) {
        // Music that is already paused is left out of the list, so EndShowing does not start
        // something the game had stopped itself.
        if (music->isPlaying() && !music->isPaused()) {
            music->Pause();
            pausedMusic_.emplace_back(music);
        }
    }
    // Counted only after a successful build, so a failed one does not use up a creative.
    ++shows_;
    ReportDisplayed(unitId, AdImpression{"", AdFormatName(format), "House", unitId, 0});
}

void HouseAdNetwork::BuildOverlay(AdFormat format) {
    // Creatives take turns: with three in the list, showings 1 to 4 use entries 0, 1, 2 and 0.
    const std::string creative = settings_.creatives[std::size_t(shows_) % settings_.creatives.size()];
    // A rewarded ad shows its close button from the start, so its ring moves left to -250, clear
    // of the button at -100. An interstitial's ring can sit in the button's corner at -110,
    // because Refresh never shows the two together.
    const bool rewarded = format == AdFormat::Rewarded;
    using nlohmann::json;
    // The lambda is called on the spot, so `text` is the finished caption node. At 84 high and 24
    // up, it sits centred in the 132-high bar (24 + 84 + 24).
    json text = [](const char* name, json rect, int size, const char* colour) {
        return json{{"name", name},
                    {"rect", std::move(rect)},
                    {"components",
                     json::array({{{"type", "Text"}, {"text", ""}, {"fontSize", size}, {"bold", true}, {"wrap", false},
                                   {"bestFit", true}, {"minSize", size / 2}, {"alignment", "MiddleCenter"},
                                   {"color", colour}, {"raycast", false}}})}};
    }("caption", json{{"anchor", {0.5, 0}}, {"pivot", {0.5, 0}}, {"pos", {0, 24}}, {"size", {960, 84}}}, 40, "#FFFFFF");
    json tree = {
        {"name", kOverlayName},
        {"rect", {{"stretch", true}}},
        {"components",
         json::array({{{"type", "Canvas"}, {"sortingOrder", kSortingOrder}, {"overrideSorting", true}},
                      {{"type", "CanvasScaler"}, {"referenceResolution", {1080, 1920}}}})},
        {"children",
         json::array({
             // Covers the whole window (letter-box bars too) and takes every tap meant for the game.
             {{"name", "shade"}, {"rect", {{"stretch", true}}}, {"components", json::array({{{"type", "Image"}, {"color", "#1A0F16FF"}}})}},
             {{"name", "creative"},
              {"rect", {{"stretch", true}}},
              {"components", json::array({{{"type", "Image"}, {"sprite", creative}, {"preserveAspect", true}},
                                          {{"type", "Button"}, {"transition", "None"}}})}},
             {{"name", "captionBar"},
              {"rect", {{"anchor", {0.5, 0}}, {"pivot", {0.5, 0}}, {"pos", {0, 0}}, {"size", {1080, 132}}}},
              {"components", json::array({{{"type", "Image"}, {"color", "#3A1E2EB8"}, {"raycast", false}}})},
              {"children", json::array({text})}},
             {{"name", "badge"},
              {"rect", {{"anchor", {0, 1}}, {"pivot", {0, 1}}, {"pos", {36, -44}}, {"size", {120, 68}}}},
              {"components", json::array({{{"type", "Image"}, {"color", "#3A1E2ECC"}, {"raycast", false}}})},
              {"children",
               json::array({{{"name", "label"},
                             {"rect", {{"stretch", true}}},
                             {"components", json::array({{{"type", "Text"}, {"text", ""}, {"fontSize", 44}, {"bold", true}, {"wrap", false},
                                                          {"alignment", "MiddleCenter"}, {"color", "#FFFFFF"}, {"raycast", false}}})}}})}},
             {{"name", "ring"},
              {"rect", {{"anchor", {1, 1}}, {"pivot", {0.5, 0.5}}, {"pos", {rewarded ? -250 : -110, -110}}, {"size", {150, 150}}}},
              {"children",
               json::array({
                   {{"name", "track"}, {"rect", {{"stretch", true}}}, {"components", json::array({{{"type", "Image"}, {"sprite", settings_.countdownTrack}, {"raycast", false}}})}},
                   {{"name", "fill"},
                    {"rect", {{"stretch", true}}},
                    {"components", json::array({{{"type", "Image"}, {"sprite", settings_.countdownRing}, {"imageType", "Filled"},
                                                 {"fillMethod", "Radial360"}, {"fillOrigin", 2}, {"fillAmount", 0}, {"raycast", false}}})}},
                   {{"name", "seconds"},
                    {"rect", {{"stretch", true}}},
                    {"components", json::array({{{"type", "Text"}, {"text", ""}, {"fontSize", 56}, {"bold", true},
                                                 {"alignment", "MiddleCenter"}, {"color", "#FFFFFF"}, {"raycast", false}}})}},
               })}},
             {{"name", "close"},
              {"rect", {{"anchor", {1, 1}}, {"pivot", {0.5, 0.5}}, {"pos", {-100, -110}}, {"size", {120, 120}}}},
              {"components", json::array({{{"type", "Image"}, {"sprite", settings_.closeButton}}, {{"type", "Button"}, {"transition", "None"}}})}},
         })}};
    std::unique_ptr<eng::Node> built = eng::Templates::Build(tree, kOverlayName);
    if (!built) return;
    // The scene's root takes ownership of the tree; the network keeps only references, which is
    // why Advance checks that the overlay is still there.
    eng::Node* node = eng::Scene::Current()->root().AdoptChild(std::move(built));
    overlay_ = eng::Ref<eng::Node>(node);
    // These paths repeat the names in the tree above: a node renamed there must be renamed here
    // too, and the ring also in Refresh.
    ringFill_ = eng::Ref<eng::Image>(node->Find("ring/fill")->GetComponent<eng::Image>());
    seconds_ = eng::Ref<eng::Text>(node->Find("ring/seconds")->GetComponent<eng::Text>());
    caption_ = eng::Ref<eng::Text>(node->Find("captionBar/caption")->GetComponent<eng::Text>());
    close_ = eng::Ref<eng::Node>(node->Find("close"));
    badge_ = eng::Ref<eng::Node>(node->Find("badge"));
    if (eng::Text* label = node->Find("badge/label")->GetComponent<eng::Text>()) {
        label->SetText(TextOf(HouseAdText::Badge, 0));
        // A word 60 wide needs 60 + 48 = 108 and gets the minimum of 120; one 130 wide gets 178.
        // The label stretches with its badge.
        badge_->rect.sizeDelta.x = std::max(kBadgeMinWidth, label->PreferredSize().x + 2 * kBadgePadding);
    }
    // The overlay lives in the scene, which may outlast this network: its buttons check first.
    std::weak_ptr<Focus> alive = focus_;
    // Copied by value, since showingUnit_ is emptied when the showing ends and a click must still
    // name its own unit.
    std::string unit = showingUnit_;
    close_->GetComponent<eng::Button>()->onClick.AddListener([this, alive] {
        if (alive.lock()) PressClose();
    });
    node->Find("creative")->GetComponent<eng::Button>()->onClick.AddListener([this, alive, unit] {
        if (alive.lock()) ReportClicked(unit);
    });
    Refresh();
}

void HouseAdNetwork::Refresh() {
    const double length = showingFormat_ == AdFormat::Rewarded ? settings_.rewardedSeconds : settings_.interstitialSeconds;
    const double left = std::max(0.0, length - elapsed_);
    // Rounds up, so 5.2 s left reads 6 and 0 appears only at the end. The small subtraction keeps
    // a rounding error such as 5.0000001 from reading 6.
    const int secondsLeft = int(std::ceil(left - 1e-6));
    // At 1.5 s of 6 the ring is a quarter full. A length of zero counts as full, which avoids the
    // division.
    if (eng::Image* fill = ringFill_.Get()) fill->fillAmount = length > 0 ? float(std::min(1.0, elapsed_ / length)) : 1.f;
    if (eng::Text* s = seconds_.Get()) s->SetText(countdownDone_ ? "" : std::to_string(secondsLeft));
    const HouseAdText caption = showingFormat_ == AdFormat::Rewarded
                                    ? (countdownDone_ ? HouseAdText::RewardEarned : HouseAdText::RewardIn)
                                    : (countdownDone_ ? HouseAdText::CloseNow : HouseAdText::CloseIn);
    if (eng::Text* c = caption_.Get()) c->SetText(TextOf(caption, secondsLeft));
    // An interstitial gets its button when the countdown ends; PressClose applies the same rule,
    // so the two must change together.
    if (eng::Node* close = close_.Get()) close->SetActive(showingFormat_ == AdFormat::Rewarded || countdownDone_);
    // A full ring says nothing the caption does not: it goes once the countdown has run out.
    if (eng::Node* ring = overlay_ ? overlay_->Find("ring") : nullptr) ring->SetActive(!countdownDone_);
}

std::string HouseAdNetwork::TextOf(HouseAdText text, int secondsLeft) const {
    if (settings_.texts) {
        std::string shown = settings_.texts(text, secondsLeft);
        if (!shown.empty()) return shown;
    }
    return HouseAdEnglish(text, secondsLeft);
}

// The back key arrives here without a visible button, so the conditions are checked again rather
// than left to the button's state.
bool HouseAdNetwork::PressClose() {
    if (showingUnit_.empty()) return false;
    if (showingFormat_ == AdFormat::Interstitial && !countdownDone_) return false;
    // EndShowing clears showingUnit_, so the name is copied first for the hidden notice.
    const std::string unit = showingUnit_;
    EndShowing();
    ReportHidden(unit);
    return true;
}

// Sends no notice itself: both callers report the unit hidden afterwards. elapsed_ and
// countdownDone_ keep their values until the next StartShow.
void HouseAdNetwork::EndShowing() {
    showingUnit_.clear();
    if (eng::Node* n = overlay_.Get()) eng::Node::Destroy(n);
    overlay_.Reset();
    for (auto& music : pausedMusic_)
        if (eng::MusicSource* m = music.Get()) m->UnPause();
    pausedMusic_.clear();
}

void HouseAdNetwork::Advance(double now) {
    // lastAdvance_ starts at -1, so the first call counts no time; a clock that steps back counts
    // as 0 too.
    const double dt = lastAdvance_ < 0 ? 0 : std::max(0.0, now - lastAdvance_);
    // Moved on even while paused, so time polled during a pause is not added to the countdown
    // afterwards.
    lastAdvance_ = now;
    for (auto it = loads_.begin(); it != loads_.end();) {
        if (it->due > now + 1e-4) {
            ++it;
            continue;
        }
        // One draw for each due load, so the same seed and the same order of loads give the same
        // results. The draw lies in [0, 1): a fill rate of 1 fills every load, 0 fills none.
        const double roll = std::uniform_real_distribution<double>(0.0, 1.0)(draw_);
        if (roll < settings_.fillRate)
            ReportLoaded(it->unitId, AdImpression{"", "", "House", it->unitId, 0});
        else
            ReportLoadFailed(it->unitId, 204, "no fill");
        // The reports only queue notices, so no listener can add to loads_ during this loop and
        // upset the iterator.
        it = loads_.erase(it);
    }
    if (showingUnit_.empty()) return;
    if (!overlay_) {
        // Something outside removed the overlay: the showing is over, without its reward.
        eng::Log::Warn(kTag, "the ad overlay went away while showing");
        const std::string unit = showingUnit_;
        EndShowing();
        ReportHidden(unit);
        return;
    }
    if (!paused() && !countdownDone_) {
        elapsed_ += dt;
        const double length = showingFormat_ == AdFormat::Rewarded ? settings_.rewardedSeconds : settings_.interstitialSeconds;
        // The tolerance ends the countdown even if the summed frame times fall a hair short, such
        // as 5.99995 of 6.
        if (elapsed_ + 1e-4 >= length) {
            // Cut back to the exact length, so elapsed() never reports more than the countdown.
            elapsed_ = length;
            countdownDone_ = true;
            // countdownDone_ lets this run once per showing. It comes before the back key is read
            // below, so when both fall in one frame the reward is queued ahead of the hidden
            // notice.
            if (showingFormat_ == AdFormat::Rewarded) ReportRewarded(showingUnit_);
        }
    }
    Refresh();
    // The back key belongs to the ad while it shows, even before its close is offered: the game
    // under it never sees the press.
    if (eng::Input::TakeBackKeyDown()) PressClose();
}

}  // namespace sdk
