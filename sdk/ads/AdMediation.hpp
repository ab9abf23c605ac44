#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sdk {

enum class AdFormat { Interstitial, Rewarded };
const char* AdFormatName(AdFormat format);

/// What a network knows about the ad it shows (revenue tracking).
struct AdImpression {
    std::string placement;
    std::string format;
    std::string network;
    std::string networkPlacement;
    double revenue = 0;
};

enum class AdNoticeKind { Initialised, Loaded, LoadFailed, Displayed, DisplayFailed, Clicked, RevenuePaid, Rewarded, Hidden };
const char* AdNoticeKindName(AdNoticeKind kind);

struct AdNotice {
    AdNoticeKind kind = AdNoticeKind::Initialised;
    AdFormat format = AdFormat::Interstitial;
    std::string unitId;
    int errorCode = 0;
    std::string error;
    std::optional<AdImpression> info;
};

/// An id as it may appear in a log line or a file: its last four characters at most ("…rded").
std::string MaskId(std::string_view id);

/// The ad mediation layer the game's ad wrapper talks to. Every call and every notification runs
/// on the main loop: notifications are queued and delivered by Poll, which the game calls once a
/// frame, so none ever arrives inside the call that caused it. The rules every network keeps are
/// enforced here, once: a load while the unit is loading, loaded or showing is ignored; a show of
/// a unit that is not ready fails to display; a reward comes only during a showing of a rewarded
/// unit and strictly before its hidden notice; after a display failure no hidden notice follows.
class AdMediation {
public:
    using Listener = std::function<void(const AdNotice&)>;
    virtual ~AdMediation() = default;

    /// Kept for the network; never logged.
    void SetSdkKey(std::string key);
    /// The Initialised notice follows on a later Poll.
    void Initialise();
    bool IsInitialised() const { return initialised_; }
    void Load(AdFormat format, const std::string& unitId);
    bool IsReady(AdFormat format, const std::string& unitId);
    void Show(AdFormat format, const std::string& unitId);
    /// Whether a showing of any unit is on screen.
    bool IsShowing() const;

    /// Returns an id for Unsubscribe.
    int Subscribe(Listener listener);
    void Unsubscribe(int id);

    /// Moves the network on to `now` (real seconds since start-up) and delivers, in order, the
    /// notices queued before this call. Notices raised while delivering wait for the next Poll.
    void Poll(double now);

    /// The network in use: the one installed, else the house network of the desktop build.
    static AdMediation& Get();
    static void Install(std::unique_ptr<AdMediation> network);
    /// Whether a network has been installed or created.
    static bool HasNetwork();
    /// Drops the network (test fixtures; a relaunch).
    static void Reset();

protected:
    virtual void StartLoad(AdFormat format, const std::string& unitId) = 0;
    virtual void StartShow(AdFormat format, const std::string& unitId) = 0;
    /// Called by Poll before delivery with the frame's time.
    virtual void Advance(double now) { (void)now; }
    /// A query a test may want to see (the scripted network records it).
    virtual void NoteReadyQuery(AdFormat, const std::string&) {}
    virtual void NoteCall(const std::string& op, AdFormat format, const std::string& unitId) {
        (void)op, (void)format, (void)unitId;
    }

    // Implementations report through these; each queues its notice for the next delivery and keeps
    // the unit's state. A report that breaks the rules above is dropped with a log line.
    void ReportLoaded(const std::string& unitId, std::optional<AdImpression> info = std::nullopt);
    void ReportLoadFailed(const std::string& unitId, int code, std::string error);
    void ReportDisplayed(const std::string& unitId, std::optional<AdImpression> info = std::nullopt);
    void ReportDisplayFailed(const std::string& unitId, int code, std::string error);
    void ReportClicked(const std::string& unitId);
    void ReportRevenuePaid(const std::string& unitId, AdImpression info);
    void ReportRewarded(const std::string& unitId);
    void ReportHidden(const std::string& unitId);

    const std::string& sdkKey() const { return sdkKey_; }
    /// Time of the last Poll (real seconds since start-up).
    double now() const { return now_; }

private:
    enum class UnitState { Idle, Loading, Loaded, Showing };
    struct Unit {
        AdFormat format = AdFormat::Interstitial;
        UnitState state = UnitState::Idle;
        bool rewarded = false;
    };
    Unit* FindUnit(const std::string& unitId, const char* what);
    void Queue(AdNotice notice);

    std::string sdkKey_;
    bool initialised_ = false;
    bool initialiseQueued_ = false;
    double now_ = 0;
    std::map<std::string, Unit> units_;
    std::deque<AdNotice> queue_;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextListener_ = 1;
};

}  // namespace sdk
