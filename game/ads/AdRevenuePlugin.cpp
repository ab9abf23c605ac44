/*
 * Creates the shared plug-in on first use; after Reset, earlier references are dangling.
 */
#include "game/ads/AdRevenuePlugin.hpp"

AdRevenuePlugin& AdRevenuePlugin::Instance() {
    if (!_instance) _instance = std::make_unique<AdRevenuePlugin>();
    return *_instance;
}

void AdRevenuePlugin::Reset() { _instance.reset(); }
