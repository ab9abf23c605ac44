/*
 * Creates the shared configuration lazily; Reset destroys it, so references taken earlier dangle
 * and the next getInstance reloads.
 */
#include "game/data/ConfigManager.hpp"

ConfigManager& ConfigManager::getInstance() {
    if (!sInstance) {
        sInstance = std::make_unique<ConfigManager>();
        sInstance->_jsonConfig = JsonDataConfig::FromAsset();
        sInstance->_jsonConfig.LoadConfig();
    }
    return *sInstance;
}

void ConfigManager::Reset() { sInstance.reset(); }
