/*
 * Plays back ad outcomes queued beforehand for each unit. A load becomes a pending notice with a
 * due time, while a showing is reported as displayed or failed at once and leaves its reward and
 * hide pending. Advance reports the notices whose time has come, so a load is never answered
 * inside the call that started it.
 */
#include "sdk/ads/ScriptedAdNetwork.hpp"

#include "engine/core/Time.hpp"

#include <algorithm>

namespace sdk {

double ScriptedAdNetwork::CallTime() const { return eng::Time::realtimeSinceStartup(); }

int ScriptedAdNetwork::Count(const std::string& op, const std::string& unitId) const {
    return int(std::count_if(calls.begin(), calls.end(),
                             [&](const Call& c) { return c.op == op && (unitId.empty() || c.unitId == unitId); }));
}

// Unlike Count, an empty unitId is no wildcard here; it matches only calls recorded with an empty
// unit.
std::vector<double> ScriptedAdNetwork::TimesOf(const std::string& op, const std::string& unitId) const {
    std::vector<double> times;
    for (const Call& c : calls)
        if (c.op == op && c.unitId == unitId) times.push_back(c.at);
    return times;
}

void ScriptedAdNetwork::NoteCall(const std::string& op, AdFormat format, const std::string& unitId) {
    calls.push_back({CallTime(), op, format, unitId});
}

void ScriptedAdNetwork::StartLoad(AdFormat, const std::string& unitId) {
    auto& queue = loads_[unitId];
    if (queue.empty()) return;
    LoadStep step = std::move(queue.front());
    queue.pop_front();
    Pending p;
    // The later of the two times wins: a load called at 10 with `after` 2 is due at 15 when `at`
    // is 15, and at 12 when `at` is 11.
    p.due = std::max(CallTime() + step.after, step.at);
    p.unitId = unitId;
    p.kind = step.fills ? Pending::Kind::LoadOk : Pending::Kind::LoadFail;
    p.code = step.errorCode;
    p.error = step.error;
    pending_.push_back(std::move(p));
}

void ScriptedAdNetwork::StartShow(AdFormat format, const std::string& unitId) {
    ShowStep step;
    auto& queue = shows_[unitId];
    if (!queue.empty()) {
        step = queue.front();
        queue.pop_front();
    }
    // The failure is reported inside the call, and no hide follows it.
    if (step.outcome == ShowOutcome::FailsToDisplay) {
        ReportDisplayFailed(unitId, -23, "the scripted ad failed to display");
        return;
    }
    AdImpression info{"", AdFormatName(format), "Scripted", unitId, 0.001};
    ReportDisplayed(unitId, info);
    const double due = CallTime() + step.closeAfter;
    if (step.outcome == ShowOutcome::Completes && format == AdFormat::Rewarded)
        pending_.push_back({due, unitId, Pending::Kind::Reward, 0, ""});
    pending_.push_back({due, unitId, Pending::Kind::Hide, 0, ""});
}

void ScriptedAdNetwork::Advance(double now) {
    // In the order they were scheduled, so a reward due with its hidden notice comes first. The
    // tolerance absorbs the rounding of frame times summed on the manual clock.
    std::vector<Pending> due;
    std::vector<Pending> later;
    for (auto& p : pending_) (p.due <= now + 1e-4 ? due : later).push_back(std::move(p));
    // The list is replaced before anything is reported, so a load or show started from a report
    // joins the new list and waits for the next Advance.
    pending_ = std::move(later);
    std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) { return a.due < b.due; });
    for (const Pending& p : due) {
        switch (p.kind) {
            case Pending::Kind::LoadOk: ReportLoaded(p.unitId, AdImpression{"", "", "Scripted", p.unitId, 0}); break;
            case Pending::Kind::LoadFail: ReportLoadFailed(p.unitId, p.code, p.error); break;
            case Pending::Kind::Reward: ReportRewarded(p.unitId); break;
            case Pending::Kind::Hide: ReportHidden(p.unitId); break;
        }
    }
}

}  // namespace sdk
