#pragma once
#include "tests/harness/Harness.hpp"

#include <functional>

/// Runs frames until `done`, letting downloads and decodes finish between them; the real-time
/// bound (30 s) only stops a broken test. Returns false when it gave up.
bool PumpUntil(eng::Harness& harness, const std::function<bool()>& done);
/// Runs frames until the texture tool, the decode queue and the web client are idle.
bool SettleLoads(eng::Harness& harness);
