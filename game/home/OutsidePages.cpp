#include "game/home/OutsidePages.hpp"

#include "engine/core/Log.hpp"
#include "engine/io/Resources.hpp"
#include "sdk/device/Device.hpp"

namespace {

constexpr const char* kTag = "OutsidePages";

std::string BasicSetting(const char* key) {
    const nlohmann::json config = eng::Resources::LoadJson("Data/JsonDataConfig");
    if (config.is_discarded() || !config.is_object()) return {};
    auto data = config.find("_jsondata");
    if (data == config.end() || !data->is_object()) return {};
    auto basic = data->find("_basicData");
    if (basic == data->end() || !basic->is_object()) return {};
    auto value = basic->find(key);
    return value != basic->end() && value->is_string() ? value->get<std::string>() : std::string();
}

}  // namespace

std::string OutsidePages::StorePageUrl() {
    std::string prefix = BasicSetting("StorePagePrefix");
    if (prefix.empty()) {
        eng::Log::Error(kTag, "StorePagePrefix is not configured; the store page is not opened");
        return {};
    }
    return prefix + sdk::Device::Get().PackageId();
}

std::string OutsidePages::PolicyPageUrl(std::string_view page) {
    std::string site = BasicSetting("PolicySite");
    if (site.empty()) {
        eng::Log::Error(kTag, "PolicySite is not configured; the page is not opened");
        return {};
    }
    if (site.back() != '/') site += '/';
    return site + std::string(page);
}

bool OutsidePages::Open(const std::string& url) {
    if (url.empty()) return false;
    return sdk::Device::Get().OpenUrl(url);
}
