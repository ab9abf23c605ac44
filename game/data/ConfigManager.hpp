#pragma once
#include "game/data/JsonDataConfig.hpp"

#include <memory>

/// The single access point of the SDK configuration: loads the packed asset and its override on
/// first use and keeps them for the run.
class ConfigManager final {
public:
    static ConfigManager& getInstance();
    /// Forgets the loaded configuration (test fixtures; a relaunch).
    static void Reset();

    BasicData& Basic() { return _jsonConfig.Basic(); }
    AdjustData& Adjust() { return _jsonConfig.Adjust(); }
    MaxData& ApplovinMax() { return _jsonConfig.ApplovinMax(); }

    JsonDataConfig _jsonConfig;

private:
    static inline std::unique_ptr<ConfigManager> sInstance;
};
