#pragma once
#include "sdk/attribution/Attribution.hpp"

#include <vector>

namespace sdk {

/// The attribution layer of tests: records what the game configured and tracked; every event
/// succeeds unless `failEvents` is set.
class FakeAttribution final : public Attribution {
public:
    bool started = false;
    int configureCalls = 0;
    bool failEvents = false;
    std::vector<AttributionEvent> tracked;

    void Configure(AttributionConfig config) override {
        ++configureCalls;
        Attribution::Configure(std::move(config));
    }
    void Start() override {
        started = true;
        Notify(Result::SessionSuccess, "session started");
    }
    void TrackEvent(const AttributionEvent& event) override {
        tracked.push_back(event);
        Notify(failEvents ? Result::EventFailure : Result::EventSuccess, event.label + (failEvents ? ": refused" : ": tracked"));
    }
};

}  // namespace sdk
