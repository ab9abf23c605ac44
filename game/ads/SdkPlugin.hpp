#pragma once

/// A plug-in beside the ad wrapper, started by it.
class SdkPlugin {
public:
    virtual ~SdkPlugin() = default;
    virtual void OnInit() {}
};
