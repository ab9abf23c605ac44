#pragma once

namespace eng {
class ComponentFactory;
}

/// Registers the ad service screen and its loading tip with the factory. Safe to call more than once.
void RegisterAdsComponents(eng::ComponentFactory& factory);

/// Back to the launch state: the ad wrapper's ids, the plug-ins, the configuration and the SDK
/// layers (test fixtures; a relaunch).
void ResetAdsStatics();
