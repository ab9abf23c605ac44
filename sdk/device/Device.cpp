/*
 * Keeps the one device and the one message shower of the process, and holds the text rules that
 * devices share: building a locale tag and judging an address. The device is created on first use,
 * so asking for it needs no set-up call. The shower has no such default: until one is installed,
 * messages are turned down.
 */
#include "sdk/device/Device.hpp"

#include "sdk/device/DesktopDevice.hpp"

#include <cctype>

namespace sdk {
namespace {

std::unique_ptr<Device>& Current() {
    static std::unique_ptr<Device> device;
    return device;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    // The cast matters: tolower is undefined for a negative char, which a byte above 0x7F can be.
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// True for empty text as well, so callers check for emptiness themselves.
bool IsAlnum(std::string_view text) {
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

std::string Device::LocaleTag() {
    if (!localeOverride_.empty()) return localeOverride_;
    return SystemLocaleTag();
}

Device& Device::Get() {
    auto& device = Current();
    if (!device) device = std::make_unique<DesktopDevice>();
    return *device;
}

// The old device is destroyed here, and a locale override set on it goes with it. Installing null
// has the same effect as Reset: the next Get makes a desktop device.
void Device::Install(std::unique_ptr<Device> device) { Current() = std::move(device); }

void Device::Reset() { Current().reset(); }

namespace {
Device::MessageShower& Shower() {
    static Device::MessageShower shower;
    return shower;
}
}  // namespace

void Device::SetMessageShower(MessageShower shower) { Shower() = std::move(shower); }

bool Device::ShowMessage(const std::string& text, float seconds) {
    if (!Shower()) return false;
    Shower()(text, seconds);
    return true;
}

std::string Device::TagFromParts(std::string_view language, std::string_view region) {
    // Drop an encoding or modifier that slipped through ("en_US.UTF-8", "de_DE@euro").
    auto cut = [](std::string_view part) { return part.substr(0, part.find_first_of(".@")); };
    language = cut(language);
    region = cut(region);
    std::string lang = Lower(language);
    if (lang.empty() || lang == "c" || lang == "posix" || !IsAlnum(lang)) return "";
    // A region with other characters is dropped and the language alone is kept.
    std::string reg = IsAlnum(region) ? Upper(region) : "";
    std::string tag = lang;
    if (lang == "zh") {
        if (reg == "TW" || reg == "HK" || reg == "MO")
            tag += "-Hant";
        else if (!reg.empty())
            tag += "-Hans";
    }
    // "zh" with "tw" gives "zh-Hant-TW", while "zh" without a region stays "zh", with no script
    // guessed.
    if (!reg.empty()) tag += "-" + reg;
    return tag;
}

bool Device::IsOpenableUrl(std::string_view url) {
    // Spaces and control characters rule an address out; UTF-8 bytes pass, as the cast keeps them
    // above 0x20.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    std::size_t colon = url.find(':');
    if (colon == std::string_view::npos) return false;
    std::string scheme = Lower(url.substr(0, colon));
    if (scheme == "http" || scheme == "https") return url.substr(colon).rfind("://", 0) == 0 && url.size() > colon + 3;
    return (scheme == "mailto" || scheme == "market") && url.size() > colon + 1;
}

}  // namespace sdk
