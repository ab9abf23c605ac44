/*
 * Builds outside addresses from configuration and hands them to the device; a missing setting
 * yields an empty address, which Open turns into false.
 */
#include "game/home/OutsidePages.hpp"

#include "engine/core/Log.hpp"
#include "game/data/ConfigManager.hpp"
#include "sdk/device/Device.hpp"

namespace {
constexpr const char* kTag = "OutsidePages";
}  // namespace

std::string OutsidePages::StorePageUrl() {
    std::string prefix = ConfigManager::getInstance().Basic().StorePagePrefix;
    if (prefix.empty()) {
        eng::Log::Error(kTag, "StorePagePrefix is not configured; the store page is not opened");
        return {};
    }
    // Joined as it stands, so the configured prefix has to end where the identifier begins.
    return prefix + sdk::Device::Get().PackageId();
}

std::string OutsidePages::PolicyPageUrl(std::string_view page) {
    std::string site = ConfigManager::getInstance().Basic().PolicySite;
    if (site.empty()) {
        eng::Log::Error(kTag, "PolicySite is not configured; the page is not opened");
        return {};
    }
    // The site may be configured with or without its final slash.
    if (site.back() != '/') site += '/';
    return site + std::string(page);
}

bool OutsidePages::Open(const std::string& url) {
    if (url.empty()) return false;
    return sdk::Device::Get().OpenUrl(url);
}
