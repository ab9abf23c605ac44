#include "game/shell/GameHub.hpp"

#include "engine/core/Log.hpp"
#include "game/shell/Global.hpp"
#include "sdk/device/Device.hpp"

GameHub::GameHub()
    : mLocalLanguage{
          {"zh-Hans", LangID::简体中文}, {"zh-Hant", LangID::繁体中文}, {"en", LangID::英文},
          {"ja", LangID::日文},          {"ko", LangID::韩文},          {"id", LangID::印地文},
          {"ru", LangID::俄文},          {"pt", LangID::葡萄牙文},      {"de", LangID::德文},
          {"fr", LangID::法文},          {"es", LangID::西班牙文},
      } {}

std::string GameHub::CutTag(std::string_view tag) {
    size_t dash = tag.rfind('-');
    return std::string(dash == std::string_view::npos ? tag : tag.substr(0, dash));
}

LangID GameHub::LanguageOfTag(std::string_view deviceTag) const {
    auto it = mLocalLanguage.find(CutTag(deviceTag));
    return it == mLocalLanguage.end() ? LangID::简体中文 : it->second;
}

void GameHub::Awake() {
    Global::HUB = this;
    std::string tag = sdk::Device::Get().LocaleTag();
    eng::Log::Debug("GameHub", "安卓的当前语言：" + CutTag(tag));
    Global::langID = LanguageOfTag(tag);
}

void GameHub::Start() {
    Global::VM = &ViewManager::Instance();
    for (const char* screen : {"AudioView", "LoadingView", "AdvertView", "Extra3x02View"})
        Global::VM->OpenView(screen);
}

void GameHub::OnDestroy() {
    // The manager's layers live under this object; a new scene root needs a new manager.
    if (Global::HUB == this) {
        Global::HUB = nullptr;
        Global::VM = nullptr;
        ViewManager::Reset();
    }
}
