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

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Language of a device tag: the tag is cut before its last "-" (zh-Hant-TW → zh-Hant, en-US →
    /// en) and looked up in the table; anything else is 简体中文 (0).
    LangID LanguageOfTag(std::string_view deviceTag) const;
    /// The tag without its last "-" part; a tag without "-" is kept whole.
    static std::string CutTag(std::string_view deviceTag);

    /// Language tag → text column; the eleven rows are filled at construction.
    std::unordered_map<std::string, LangID> mLocalLanguage;
    /// Every screen that may be opened and its layer (scene data from layouts/GameHub.json).
    std::vector<ViewConfig> _viewCache;
};
