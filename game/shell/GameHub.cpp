/*
 * Turns the device's language tag into the game's text language and ties the screen manager to the
 * life of the scene root. ReadTag splits the tag into subtags, and LanguageOfTag tries
 * combinations of them against the table, longest first. Awake stores the result in Global before
 * Start opens the first screens, so they can already read it. OnDestroy undoes what Awake and
 * Start published.
 */
#include "game/shell/GameHub.hpp"

#include "engine/app/Input.hpp"
#include "engine/core/Log.hpp"
#include "game/shell/Global.hpp"
#include "game/widgets/ToastTip.hpp"
#include "sdk/device/Device.hpp"

#include <cctype>

GameHub::GameHub()
    : mLocalLanguage{
          {"zh-Hans", LangID::简体中文}, {"zh-Hant", LangID::繁体中文}, {"en", LangID::英文},
          {"ja", LangID::日文},          {"ko", LangID::韩文},          {"id", LangID::印地文},
          {"ru", LangID::俄文},          {"pt", LangID::葡萄牙文},      {"de", LangID::德文},
          {"fr", LangID::法文},          {"es", LangID::西班牙文},
      } {}

namespace {

bool IsAlpha(unsigned char c) { return std::isalpha(c) != 0; }
bool IsDigit(unsigned char c) { return std::isdigit(c) != 0; }

// The parameter type matters: the std::isalpha family is undefined for negative char values, so
// bytes above 127 must arrive as unsigned. Empty input gives false.
bool AllOf(std::string_view s, bool (*is)(unsigned char)) {
    for (unsigned char c : s)
        if (!is(c)) return false;
    return !s.empty();
}

// Table lookups compare exactly, so subtags are brought to the table's casing first: "hANT"
// becomes "Hant" with upperFirst alone.
std::string Cased(std::string_view s, bool upperFirst, bool upperRest) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        out += char((i == 0 ? upperFirst : upperRest) ? std::toupper(c) : std::tolower(c));
    }
    return out;
}

}  // namespace

GameHub::TagSubtags GameHub::ReadTag(std::string_view tag) {
    // language [-extlang]{0,3} [-Script] [-REGION] [-variant]* [-singleton-...]* [-x-...]; tags are
    // case-insensitive and some platforms write "_" for "-".
    std::vector<std::string_view> parts;
    // The <= lets an empty tag, or one ending in a separator, yield a final empty part.
    for (size_t start = 0; start <= tag.size();) {
        size_t end = tag.find_first_of("-_", start);
        if (end == std::string_view::npos) end = tag.size();
        parts.push_back(tag.substr(start, end - start));
        start = end + 1;
    }
    TagSubtags out;
    size_t i = 0;
    // A tag that starts with a singleton ("x-...", "i-...") has no language of ours.
    if (parts.empty() || parts[0].size() < 2 || parts[0].size() > 8 || !AllOf(parts[0], IsAlpha)) return out;
    out.language = Cased(parts[i++], false, false);
    // Extended language subtags are skipped so that what follows can still match: in zh-yue-HK, i
    // moves past "yue" and HK is read as the region. The digits in es-419 fail the letter test and
    // stay for the region.
    for (int ext = 0; ext < 3 && i < parts.size() && parts[i].size() == 3 && AllOf(parts[i], IsAlpha); ++ext) ++i;
    // From here each test looks only at the current part, so an unexpected one, such as the "u" of
    // en-u-ca-gregory, leaves both script and region empty.
    if (i < parts.size() && parts[i].size() == 4 && AllOf(parts[i], IsAlpha)) out.script = Cased(parts[i++], true, false);
    if (i < parts.size() && ((parts[i].size() == 2 && AllOf(parts[i], IsAlpha)) ||
                             (parts[i].size() == 3 && AllOf(parts[i], IsDigit))))
        out.region = Cased(parts[i++], true, true);
    return out;
}

std::string GameHub::LanguageKey(std::string_view deviceTag) {
    TagSubtags t = ReadTag(deviceTag);
    return t.script.empty() ? t.language : t.language + "-" + t.script;
}

LangID GameHub::LanguageOfTag(std::string_view deviceTag) const {
    TagSubtags t = ReadTag(deviceTag);
    if (t.language.empty()) return LangID::简体中文;
    std::vector<std::string> keys;
    // For zh-Hant-TW the keys are zh-Hant-TW, zh-Hant, zh-TW and zh; the second one hits.
    if (!t.script.empty() && !t.region.empty()) keys.push_back(t.language + "-" + t.script + "-" + t.region);
    if (!t.script.empty()) keys.push_back(t.language + "-" + t.script);
    if (!t.region.empty()) keys.push_back(t.language + "-" + t.region);
    keys.push_back(t.language);
    for (const auto& key : keys)
        if (auto it = mLocalLanguage.find(key); it != mLocalLanguage.end()) return it->second;
    return LangID::简体中文;
}

void GameHub::Awake() {
    Global::HUB = this;
    std::string tag = sdk::Device::Get().LocaleTag();
    eng::Log::Debug("GameHub", "安卓的当前语言：" + LanguageKey(tag));
    Global::langID = LanguageOfTag(tag);
    sdk::Device::SetMessageShower([](const std::string& text, float seconds) { ToastTip::Say(text, seconds); });
}

void GameHub::Start() {
    Global::VM = &ViewManager::Instance();
    for (const char* screen : kStartScreens)
        Global::VM->OpenView(screen);
}

void GameHub::LateUpdate() {
    // The VM test comes first, so the key is not taken while there is no manager.
    if (Global::VM && eng::Input::TakeBackKeyDown()) Global::VM->RouteBackKey();
}

void GameHub::OnDestroy() {
    // The manager's layers live under this object; a new scene root needs a new manager.
    if (Global::HUB == this) {
        sdk::Device::SetMessageShower(nullptr);
        Global::HUB = nullptr;
        Global::VM = nullptr;
        ViewManager::Reset();
    }
}
