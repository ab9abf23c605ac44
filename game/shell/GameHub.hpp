#pragma once
#include "engine/core/Component.hpp"
#include "game/data/LangID.hpp"
#include "game/shell/ViewManager.hpp"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

/// The scene root's component and the game's entry point. On waking it publishes itself as HUB of
/// Global and picks the language from the device's tag; on starting it creates the screen manager
/// and opens the four screens that live for the whole run.
class GameHub final : public eng::Component {
public:
    static constexpr const char* kClassName = "GameHub";
    const char* TypeName() const override { return kClassName; }

    GameHub();

    /// The screens opened on starting, in this order.
    static constexpr const char* kStartScreens[] = {"AudioView", "LoadingView", "AdvertView", "Extra3x02View"};

    void Awake() override;
    void Start() override;
    /// The phone's back key goes to the screen in front, after every Update of the frame: an ad
    /// that shows takes it first in its own.
    void LateUpdate() override;
    void OnDestroy() override;

    /// The subtags of a device tag that can pick a column: the language (lower case), the script
    /// (title case) and the region (upper case), each empty when absent. Variants, extensions
    /// ("-u-ca-gregory") and private-use parts ("-x-lvariant-JP") are passed over, so the tag
    /// a phone sends for a calendar or number preference still finds its language.
    struct TagSubtags {
        std::string language, script, region;
    };
    static TagSubtags ReadTag(std::string_view deviceTag);
    /// The language and, when there is one, the script: "zh-Hant" of zh-Hant-TW-u-nu-hanidec, "en"
    /// of en-GB.
    static std::string LanguageKey(std::string_view deviceTag);

    /// Language of a device tag: the most specific of language-Script-Region, language-Script,
    /// language-Region and language that the table has; anything else is 简体中文 (0). A Chinese tag
    /// without a script (zh-TW) therefore selects 0, as the table has no plain "zh".
    LangID LanguageOfTag(std::string_view deviceTag) const;

    /// Language tag → text column; the eleven rows are filled at construction.
    std::unordered_map<std::string, LangID> mLocalLanguage;
    /// Every screen that may be opened and its layer (scene data from layouts/GameHub.json).
    std::vector<ViewConfig> _viewCache;
};
