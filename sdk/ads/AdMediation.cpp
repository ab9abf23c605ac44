/*
 * Keeps the state of each ad unit and turns a network's reports into notices for listeners. A unit
 * goes from Idle through Loading and Loaded to Showing and back to Idle. Load and Show check that
 * state before calling the network's StartLoad and StartShow, and the Report methods check it
 * again before queueing a notice. Poll lets the network advance, then delivers the queue, so a
 * listener may call Load or Show from inside a notice.
 */
#include "sdk/ads/AdMediation.hpp"

#include "engine/core/Log.hpp"
#include "sdk/ads/HouseAdNetwork.hpp"

namespace sdk {

namespace {
constexpr const char* kTag = "AdMediation";
std::unique_ptr<AdMediation>& Slot() {
    static std::unique_ptr<AdMediation> slot;
    return slot;
}
}  // namespace

const char* AdFormatName(AdFormat format) { return format == AdFormat::Rewarded ? "Rewarded" : "Interstitial"; }

const char* AdNoticeKindName(AdNoticeKind kind) {
    switch (kind) {
        case AdNoticeKind::Initialised: return "Initialised";
        case AdNoticeKind::Loaded: return "Loaded";
        case AdNoticeKind::LoadFailed: return "LoadFailed";
        case AdNoticeKind::Displayed: return "Displayed";
        case AdNoticeKind::DisplayFailed: return "DisplayFailed";
        case AdNoticeKind::Clicked: return "Clicked";
        case AdNoticeKind::RevenuePaid: return "RevenuePaid";
        case AdNoticeKind::Rewarded: return "Rewarded";
        case AdNoticeKind::Hidden: return "Hidden";
    }
    return "?";
}

// An id of two to four characters loses its first one, so "abcd" gives "…bcd"; a longer one keeps
// its last four.
std::string MaskId(std::string_view id) {
    if (id.empty()) return "";
    if (id.size() <= 4) return "…" + std::string(id.substr(id.size() > 1 ? 1 : 0));
    return "…" + std::string(id.substr(id.size() - 4));
}

void AdMediation::SetSdkKey(std::string key) {
    NoteCall("SetSdkKey", AdFormat::Interstitial, "");
    sdkKey_ = std::move(key);
}

void AdMediation::Initialise() {
    NoteCall("Initialise", AdFormat::Interstitial, "");
    // Repeated calls before the next Poll still give a single Initialised notice, and calls after
    // it give none.
    if (initialised_ || initialiseQueued_) return;
    initialiseQueued_ = true;
    Queue({AdNoticeKind::Initialised, AdFormat::Interstitial, "", 0, "", std::nullopt});
}

void AdMediation::Load(AdFormat format, const std::string& unitId) {
    NoteCall("Load", format, unitId);
    if (unitId.empty()) {
        eng::Log::Warn(kTag, fmt::format("a {} load without a unit id is ignored", AdFormatName(format)));
        return;
    }
    // The first load of an id creates its entry, which starts out Idle. Entries are not removed
    // afterwards.
    Unit& unit = units_[unitId];
    unit.format = format;
    if (unit.state != UnitState::Idle) {
        eng::Log::Debug(kTag, fmt::format("load of {} ignored: it is already loading, loaded or showing", MaskId(unitId)));
        return;
    }
    // Set before StartLoad, because a network may report from inside that call and ReportLoaded
    // accepts only a Loading unit.
    unit.state = UnitState::Loading;
    StartLoad(format, unitId);
}

bool AdMediation::IsReady(AdFormat format, const std::string& unitId) {
    NoteReadyQuery(format, unitId);
    auto it = units_.find(unitId);
    // An id loaded under the other format does not count as ready.
    return it != units_.end() && it->second.format == format && it->second.state == UnitState::Loaded;
}

void AdMediation::Show(AdFormat format, const std::string& unitId) {
    NoteCall("Show", format, unitId);
    auto it = units_.find(unitId);
    if (it == units_.end() || it->second.format != format || it->second.state != UnitState::Loaded) {
        // The refusal is queued like any other notice, with the format that was asked for, and the
        // unit's own state stays as it was.
        Queue({AdNoticeKind::DisplayFailed, format, unitId, -1, "the ad is not ready", std::nullopt});
        return;
    }
    // Showing must be set before StartShow: a network that fails at once calls ReportDisplayFailed
    // from there, and that is dropped in any other state. Clearing rewarded allows one reward for
    // this showing.
    it->second.state = UnitState::Showing;
    it->second.rewarded = false;
    StartShow(format, unitId);
}

bool AdMediation::IsShowing() const {
    for (const auto& [id, unit] : units_)
        if (unit.state == UnitState::Showing) return true;
    return false;
}

int AdMediation::Subscribe(Listener listener) {
    // Ids start at 1 and count up, so the id of a removed listener is not handed out again.
    int id = nextListener_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void AdMediation::Unsubscribe(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void AdMediation::Poll(double now) {
    now_ = now;
    // Runs before the queue is taken, so whatever the network reports here is delivered in this
    // same Poll.
    Advance(now);
    std::deque<AdNotice> due;
    // Swapping leaves queue_ empty while listeners run. Notices they cause land there and wait for
    // the next Poll, so a listener that loads again on every failure cannot keep this loop going.
    due.swap(queue_);
    for (const AdNotice& notice : due) {
        if (notice.kind == AdNoticeKind::Initialised) {
            // Set before the listeners are called, so IsInitialised already returns true inside
            // the Initialised notice.
            initialised_ = true;
            initialiseQueued_ = false;
        }
        // A copy: a listener may subscribe or unsubscribe while it runs.
        auto listeners = listeners_;
        for (auto& [id, listener] : listeners)
            if (listener) listener(notice);
    }
}

AdMediation::Unit* AdMediation::FindUnit(const std::string& unitId, const char* what) {
    auto it = units_.find(unitId);
    if (it == units_.end()) {
        eng::Log::Warn(kTag, fmt::format("{} for the unknown unit {} is dropped", what, MaskId(unitId)));
        return nullptr;
    }
    // The pointer survives later loads, since std::map does not move its elements.
    return &it->second;
}

void AdMediation::Queue(AdNotice notice) { queue_.push_back(std::move(notice)); }

void AdMediation::ReportLoaded(const std::string& unitId, std::optional<AdImpression> info) {
    Unit* unit = FindUnit(unitId, "a load result");
    if (!unit || unit->state != UnitState::Loading) return;
    unit->state = UnitState::Loaded;
    Queue({AdNoticeKind::Loaded, unit->format, unitId, 0, "", std::move(info)});
}

void AdMediation::ReportLoadFailed(const std::string& unitId, int code, std::string error) {
    Unit* unit = FindUnit(unitId, "a load result");
    if (!unit || unit->state != UnitState::Loading) return;
    unit->state = UnitState::Idle;
    Queue({AdNoticeKind::LoadFailed, unit->format, unitId, code, std::move(error), std::nullopt});
}

void AdMediation::ReportDisplayed(const std::string& unitId, std::optional<AdImpression> info) {
    Unit* unit = FindUnit(unitId, "a display notice");
    if (!unit || unit->state != UnitState::Showing) return;
    // The state stays Showing; only a hidden notice or a display failure ends the showing.
    Queue({AdNoticeKind::Displayed, unit->format, unitId, 0, "", std::move(info)});
}

void AdMediation::ReportDisplayFailed(const std::string& unitId, int code, std::string error) {
    Unit* unit = FindUnit(unitId, "a display failure");
    if (!unit || unit->state != UnitState::Showing) return;
    // Idle: a hidden notice can no longer follow.
    unit->state = UnitState::Idle;
    Queue({AdNoticeKind::DisplayFailed, unit->format, unitId, code, std::move(error), std::nullopt});
}

void AdMediation::ReportClicked(const std::string& unitId) {
    Unit* unit = FindUnit(unitId, "a click");
    if (!unit || unit->state != UnitState::Showing) return;
    Queue({AdNoticeKind::Clicked, unit->format, unitId, 0, "", std::nullopt});
}

void AdMediation::ReportRevenuePaid(const std::string& unitId, AdImpression info) {
    Unit* unit = FindUnit(unitId, "a revenue notice");
    // No state is required here, so revenue reported after the ad has been hidden still gets
    // through.
    if (!unit) return;
    Queue({AdNoticeKind::RevenuePaid, unit->format, unitId, 0, "", std::move(info)});
}

void AdMediation::ReportRewarded(const std::string& unitId) {
    Unit* unit = FindUnit(unitId, "a reward");
    // The rewarded flag lets one reward through per showing; Show clears it for the next.
    if (!unit || unit->state != UnitState::Showing || unit->format != AdFormat::Rewarded || unit->rewarded) return;
    unit->rewarded = true;
    Queue({AdNoticeKind::Rewarded, unit->format, unitId, 0, "", std::nullopt});
}

void AdMediation::ReportHidden(const std::string& unitId) {
    Unit* unit = FindUnit(unitId, "a hidden notice");
    if (!unit || unit->state != UnitState::Showing) return;
    // Back to Idle, so the unit needs a new Load before it can be shown again.
    unit->state = UnitState::Idle;
    Queue({AdNoticeKind::Hidden, unit->format, unitId, 0, "", std::nullopt});
}

AdMediation& AdMediation::Get() {
    if (!Slot()) Slot() = std::make_unique<HouseAdNetwork>(HouseAdSettings{});
    return *Slot();
}

// Listeners, units and queued notices belong to the network object, so replacing or resetting it
// drops them, and subscribers have to subscribe again on the new one.
void AdMediation::Install(std::unique_ptr<AdMediation> network) { Slot() = std::move(network); }
bool AdMediation::HasNetwork() { return Slot() != nullptr; }
void AdMediation::Reset() { Slot().reset(); }

}  // namespace sdk
