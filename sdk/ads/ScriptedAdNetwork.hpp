#pragma once
#include "sdk/ads/AdMediation.hpp"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace sdk {

/// The ad network of tests: each unit answers loads and shows from its own queue of outcomes, at
/// exact times of the manual clock, and every call is recorded.
class ScriptedAdNetwork final : public AdMediation {
public:
    /// The answer to one load: given once the clock reaches both `after` seconds past the load
    /// call and the time `at`.
    struct LoadStep {
        bool fills = true;
        double after = 0;
        double at = 0;
        int errorCode = 204;
        std::string error = "no fill";
    };
    enum class ShowOutcome { Completes, ClosedEarly, FailsToDisplay };
    /// The course of one showing: displayed at once; a completed rewarded one rewards and hides
    /// `closeAfter` seconds later, a closed-early one hides then without the reward.
    struct ShowStep {
        ShowOutcome outcome = ShowOutcome::Completes;
        double closeAfter = 5;
    };
    struct Call {
        double at = 0;
        std::string op;  // SetSdkKey, Initialise, Load, Show (IsReady only in readyQueries)
        AdFormat format = AdFormat::Interstitial;
        std::string unitId;
    };

    void QueueLoad(const std::string& unitId, LoadStep step) { loads_[unitId].push_back(std::move(step)); }
    void QueueShow(const std::string& unitId, ShowStep step) { shows_[unitId].push_back(step); }

    /// Calls in order. A load with nothing queued for its unit stays unanswered; a show with
    /// nothing queued completes after 5 s.
    std::vector<Call> calls;
    int readyQueries = 0;
    /// Calls of `op` for `unitId` (any unit when empty).
    int Count(const std::string& op, const std::string& unitId = "") const;
    /// Times of the calls of `op` for `unitId`.
    std::vector<double> TimesOf(const std::string& op, const std::string& unitId) const;
    /// The SDK key the game set (tests check that it went only here).
    const std::string& key() const { return sdkKey(); }

protected:
    void StartLoad(AdFormat format, const std::string& unitId) override;
    void StartShow(AdFormat format, const std::string& unitId) override;
    void Advance(double now) override;
    void NoteReadyQuery(AdFormat, const std::string&) override { ++readyQueries; }
    void NoteCall(const std::string& op, AdFormat format, const std::string& unitId) override;

private:
    struct Pending {
        double due = 0;
        std::string unitId;
        enum class Kind { LoadOk, LoadFail, Reward, Hide } kind = Kind::LoadOk;
        int code = 0;
        std::string error;
    };
    std::map<std::string, std::deque<LoadStep>> loads_;
    std::map<std::string, std::deque<ShowStep>> shows_;
    std::vector<Pending> pending_;
    double CallTime() const;
};

}  // namespace sdk
