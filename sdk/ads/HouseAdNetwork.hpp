#pragma once
#include "engine/core/Ref.hpp"
#include "sdk/ads/AdMediation.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace eng {
class Node;
class Image;
class Text;
class MusicSource;
}  // namespace eng

namespace sdk {

/// The words the overlay shows, which the game puts in the player's language.
enum class HouseAdText {
    Badge,         ///< marks the overlay as an ad
    RewardIn,      ///< a rewarded ad's countdown, with the seconds left
    RewardEarned,  ///< a rewarded ad's end: the reward is earned and the ad may be closed
    CloseIn,       ///< an interstitial's countdown, with the seconds left
    CloseNow,      ///< an interstitial's end: the ad may be closed
};

/// Answers one text of the overlay; `secondsLeft` is filled in by the countdown texts. Called on
/// the main loop while the overlay shows. An empty answer falls back to the built-in English.
using HouseAdTextProvider = std::function<std::string(HouseAdText text, int secondsLeft)>;

/// The built-in English of a text, for a network without a provider.
std::string HouseAdEnglish(HouseAdText text, int secondsLeft);

/// How the house network behaves; the desktop build fills it from the SDK configuration.
struct HouseAdSettings {
    double fillRate = 1;
    double loadSeconds = 1;
    double rewardedSeconds = 6;
    double interstitialSeconds = 4;
    std::vector<std::string> creatives;
    std::string countdownRing = "HouseAd/countdown_ring";
    std::string countdownTrack = "HouseAd/countdown_track";
    std::string closeButton = "HouseAd/close";
    std::uint32_t seed = 20261224;
    /// The game's texts; without one the overlay speaks English.
    HouseAdTextProvider texts;
};

/// The network of the desktop build: our own ads. A load succeeds after the load time when a
/// seeded draw falls within the fill rate. A showing is a real full-screen overlay above every
/// layer of the game (the guide and the tap ripple included) that takes every tap: the creative,
/// an "Ad" badge, a countdown ring on real time that stands still while the window is minimised
/// or out of focus, and a close button. Music is paused while it shows. A rewarded ad rewards only
/// when its countdown ends and may be closed earlier without the reward; an interstitial offers its
/// close once its countdown ends. Escape (the phone's back button) presses the close button when
/// it is offered.
class HouseAdNetwork final : public AdMediation {
public:
    explicit HouseAdNetwork(HouseAdSettings settings);
    ~HouseAdNetwork() override;

    /// Above the game's highest layers (the guide and ripple draw at 3000 and above).
    static constexpr int kSortingOrder = 32000;
    static constexpr const char* kOverlayName = "HouseAdOverlay";

    /// The overlay on screen; null when none shows.
    eng::Node* overlay() const { return overlay_.Get(); }
    /// Seconds of countdown run so far in the current showing.
    double elapsed() const { return elapsed_; }
    bool paused() const;
    /// Presses the close button when it is offered (what a tap on it does). False when it is not.
    bool PressClose();

protected:
    void StartLoad(AdFormat format, const std::string& unitId) override;
    void StartShow(AdFormat format, const std::string& unitId) override;
    void Advance(double now) override;

private:
    struct PendingLoad {
        std::string unitId;
        double due = 0;
    };
    struct Focus;
    void BuildOverlay(AdFormat format);
    void Refresh();
    void EndShowing();
    std::string TextOf(HouseAdText text, int secondsLeft) const;

    HouseAdSettings settings_;
    std::mt19937 draw_;
    std::vector<PendingLoad> loads_;
    std::shared_ptr<Focus> focus_;
    double lastAdvance_ = -1;

    // The current showing.
    std::string showingUnit_;
    AdFormat showingFormat_ = AdFormat::Interstitial;
    double elapsed_ = 0;
    bool countdownDone_ = false;
    int shows_ = 0;
    eng::Ref<eng::Node> overlay_;
    eng::Ref<eng::Image> ringFill_;
    eng::Ref<eng::Text> seconds_;
    eng::Ref<eng::Text> caption_;
    eng::Ref<eng::Node> badge_;
    eng::Ref<eng::Node> close_;
    std::vector<eng::Ref<eng::MusicSource>> pausedMusic_;
};

}  // namespace sdk
