/*
 * Drives frames until a condition holds, finishing background work between them; SettleLoads is
 * PumpUntil with three idle checks.
 */
#include "tests/support/Pump.hpp"

#include "engine/io/WebRequest.hpp"
#include "engine/render/DecodeQueue.hpp"
#include "game/photo/TextureTool.hpp"

#include <chrono>

bool PumpUntil(eng::Harness& harness, const std::function<bool()>& done) {
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The condition is tested before the first frame, so one that already holds steps none.
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        harness.Step();
        // Decodes are finished here only once no download is in flight.
        if (eng::WebClient::InFlight() > 0)
            eng::WebClient::Wait(5);
        else if (eng::DecodeQueue::Pending() > 0)
            eng::DecodeQueue::Finish();
    }
    return true;
}

bool SettleLoads(eng::Harness& harness) {
    return PumpUntil(harness, [] {
        return TextureTool::getInstance().PendingLoads() == 0 && eng::DecodeQueue::Pending() == 0 &&
               eng::WebClient::InFlight() == 0;
    });
}
