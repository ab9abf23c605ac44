/*
 * Builds the SDK configuration in two layers: the packed asset first, then an optional override
 * from the preferences, both merged by the same per-record overlay. LoadConfig must therefore
 * follow FromAsset or FromJson. The accessors create missing records on demand, so callers get a
 * reference in every case.
 */
#include "game/data/JsonDataConfig.hpp"

#include "engine/core/Log.hpp"
#include "engine/io/Prefs.hpp"
#include "engine/render/Resources.hpp"
#include "game/data/Storage.hpp"

namespace {

constexpr const char* kTag = "ConfigManager";

/// Reads the member `name` of `from` over the record in `slot` (created empty first), so members the
/// JSON does not name keep their values. A member that is not an object is logged and skipped.
template <class R>
void Overlay(const eng::OrderedJson& from, const char* name, std::optional<R>& slot) {
    auto it = from.find(name);
    if (it == from.end()) return;
    // Tested before the slot is created, so a malformed member does not leave an empty record
    // behind.
    if (!it->is_object()) {
        eng::Log::Warn(kTag, fmt::format("{} is a {}, not a record; it is left as it was", name, it->type_name()));
        return;
    }
    if (!slot) slot.emplace();
    eng::Json::FromJson(*it, *slot);
}

void OverlayAll(const eng::OrderedJson& data, JsonData& into) {
    Overlay(data, "_basicData", into._basicData);
    Overlay(data, "_adjustData", into._adjustData);
    Overlay(data, "_ironsrcData", into._ironsrcData);
    Overlay(data, "_maxData", into._maxData);
    Overlay(data, "_facebookData", into._facebookData);
    Overlay(data, "_admobData", into._admobData);
    Overlay(data, "_houseAdData", into._houseAdData);
}

// The reference points into the stored record. Overlay writes into an existing record in place, so
// a reference taken earlier also sees values from a later override.
template <class R>
R& OrEmpty(std::optional<R>& slot) {
    if (!slot) slot.emplace();
    return *slot;
}

}  // namespace

JsonDataConfig JsonDataConfig::FromAsset(const std::string& path) {
    // Starting from a discarded value lets a missing file and unparsable text share the error line
    // and the empty result below.
    eng::OrderedJson asset = eng::OrderedJson::value_t::discarded;
    if (auto text = eng::Resources::ReadFile(path + ".json")) asset = eng::Json::Parse(*text);
    if (asset.is_discarded()) eng::Log::Error(kTag, "the SDK configuration " + path + " could not be read; every service is off");
    return FromJson(asset);
}

JsonDataConfig JsonDataConfig::FromJson(const eng::OrderedJson& asset) {
    JsonDataConfig config;
    // Returns without logging, since FromAsset has already reported this case.
    if (asset.is_discarded()) return config;
    auto it = asset.find("_jsondata");
    if (!asset.is_object() || it == asset.end() || !it->is_object()) {
        eng::Log::Error(kTag, "the SDK configuration has no _jsondata record; every service is off");
        return config;
    }
    OverlayAll(*it, config._jsondata);
    return config;
}

void JsonDataConfig::LoadConfig() {
    // The key goes through Storage::Key for both the check and the read; the two must stay the
    // same.
    if (!eng::Prefs::HasKey(Storage::Key(kOverrideKey))) return;
    ApplyOverride(eng::Prefs::GetString(Storage::Key(kOverrideKey)));
}

void JsonDataConfig::ApplyOverride(const std::string& text) {
    if (text.empty()) return;
    // The last argument turns parse exceptions off, so bad text comes back as a discarded value
    // and is handled below.
    eng::OrderedJson parsed = eng::OrderedJson::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        // The text may hold keys: say how long it is, never what it says.
        eng::Log::Error(kTag, fmt::format("the configuration override ({} bytes) is not a JSON object; the packed "
                                          "configuration is used",
                                          text.size()));
        return;
    }
    // The override has its records at the top level, without the asset's _jsondata wrapper. For
    // example, {"_adjustData": {"AppID": "x"}} changes AppID and leaves CollectorUrl as packed.
    OverlayAll(parsed, _jsondata);
    eng::Log::Info(kTag, "the configuration override was applied");
}

BasicData& JsonDataConfig::Basic() { return OrEmpty(_jsondata._basicData); }
AdjustData& JsonDataConfig::Adjust() { return OrEmpty(_jsondata._adjustData); }
IronSrcData& JsonDataConfig::IronSrc() { return OrEmpty(_jsondata._ironsrcData); }
MaxData& JsonDataConfig::ApplovinMax() { return OrEmpty(_jsondata._maxData); }
FacebookData& JsonDataConfig::FaceBook() { return OrEmpty(_jsondata._facebookData); }
AdmobData& JsonDataConfig::Admob() { return OrEmpty(_jsondata._admobData); }
HouseAdData& JsonDataConfig::HouseAd() { return OrEmpty(_jsondata._houseAdData); }

// Matches by the enum member's name, so renaming an entry in the name table breaks the link to the
// configured Key. Adjust() may create the record, which is why this lookup is not const.
std::optional<std::string> JsonDataConfig::GetAdjustEvent(AdjustEventType type) {
    const std::string_view name = AdjustEventTypeName(type);
    for (const auto& entry : Adjust().events)
        if (entry.Key == name) return entry.Value;
    return std::nullopt;
}
