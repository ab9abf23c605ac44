#pragma once
#include "engine/io/Json.hpp"
#include "game/data/AdjustEventType.hpp"

#include <optional>
#include <string>
#include <vector>

/// App identity, informational, plus the addresses of the store page and the policy pages.
struct BasicData {
    std::string Version, BIName, Platform, GameName, PackageName, CompanyName, SroteID, Email, InviteName,
        Adjust_attribute, Money_attribute, AdTestServer, FriendServer, GameIconUrl, VersionName, VersionCode;
    /// The store's app-details page without the package id ("...?id=").
    std::string StorePagePrefix;
    /// Folder of the policy and terms pages, ending in "/".
    std::string PolicySite;
    ENG_JSON_FIELDS(Version, BIName, Platform, GameName, PackageName, CompanyName, SroteID, Email, InviteName,
                    Adjust_attribute, Money_attribute, AdTestServer, FriendServer, GameIconUrl, VersionName, VersionCode,
                    StorePagePrefix, PolicySite)
};

/// One event token: Key is the name of an AdjustEventType member.
struct AdjustEventData {
    std::string Key, Value;
    ENG_JSON_FIELDS(Key, Value)
};

struct AdjustData {
    bool Vaild = false;
    std::string AppID;
    /// Where the attribution layer POSTs its events; "" keeps them in the local file only.
    std::string CollectorUrl;
    std::vector<AdjustEventData> events;
    ENG_JSON_FIELDS(Vaild, AppID, CollectorUrl, events)
};

struct IronSrcData {
    bool Vaild = false;
    std::string AppID;
    ENG_JSON_FIELDS(Vaild, AppID)
};

struct MaxData {
    bool Vaild = false;
    std::string SdkKey, InterstitialAdUnitId, RewardedAdUnitId, BannerAdUnitId, OpenAdUnitId, MRecAdUnitId;
    ENG_JSON_FIELDS(Vaild, SdkKey, InterstitialAdUnitId, RewardedAdUnitId, BannerAdUnitId, OpenAdUnitId, MRecAdUnitId)
};

struct FacebookData {
    bool Vaild = false;
    std::string AppID, Token;
    /// The deferred app link the desktop social layer answers with ("" for none).
    std::string DeferredLink;
    ENG_JSON_FIELDS(Vaild, AppID, Token, DeferredLink)
};

struct AdmobData {
    bool Vaild = false;
    std::string AppID;
    ENG_JSON_FIELDS(Vaild, AppID)
};

/// The house ad network of the desktop build: fill rate, load time, how long each format plays and
/// its pictures.
struct HouseAdData {
    bool Vaild = false;
    float FillRate = 0;
    float LoadSeconds = 0;
    float RewardedAdSeconds = 0;
    float InterstitialAdSeconds = 0;
    std::vector<std::string> Creatives;
    std::string CountdownRing, CloseButton;
    ENG_JSON_FIELDS(Vaild, FillRate, LoadSeconds, RewardedAdSeconds, InterstitialAdSeconds, Creatives, CountdownRing,
                    CloseButton)
};

/// One record per outside service.
struct JsonData {
    std::optional<BasicData> _basicData;
    std::optional<AdjustData> _adjustData;
    std::optional<IronSrcData> _ironsrcData;
    std::optional<MaxData> _maxData;
    std::optional<FacebookData> _facebookData;
    std::optional<AdmobData> _admobData;
    std::optional<HouseAdData> _houseAdData;
};

/// The SDK identifiers packed with the game ("Data/JsonDataConfig"), with the override the
/// preferences may hold under "_jsonconfig".
class JsonDataConfig final {
public:
    /// The asset's content; a missing or malformed asset leaves every record empty (logged).
    static JsonDataConfig FromAsset(const std::string& path = "Data/JsonDataConfig");
    /// Builds from already-parsed asset JSON (a discarded value: every record empty).
    static JsonDataConfig FromJson(const eng::OrderedJson& asset);

    /// Applies the override text of the preferences, when present and not empty. The override
    /// replaces only the members it names, so the packed collector, house ads and addresses stay
    /// unless it names them; text that is not JSON keeps the packed content (one log line, the
    /// text never quoted).
    void LoadConfig();
    /// The same with the text given (tests).
    void ApplyOverride(const std::string& text);

    /// The records; a missing one is created empty, stored and returned, so these never fail.
    JsonData& GetJsonData() { return _jsondata; }
    BasicData& Basic();
    AdjustData& Adjust();
    IronSrcData& IronSrc();
    MaxData& ApplovinMax();
    FacebookData& FaceBook();
    AdmobData& Admob();
    HouseAdData& HouseAd();

    /// The token of the first event entry whose Key is the member's name exactly; nullopt when none.
    std::optional<std::string> GetAdjustEvent(AdjustEventType type);

    /// Preference key text of the override (after the product-name prefix).
    static constexpr const char* kOverrideKey = "_jsonconfig";

private:
    JsonData _jsondata;
};
