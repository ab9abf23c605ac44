/*
 * Maps class names to functions that build the record a screen or cell opens with. The map is
 * built once, but a maker runs at each ScreenFixtureFor call that finds it, so each opening gets a
 * new record, made from the tables and save store as they are then.
 */
#include "tests/support/ScreenFixtures.hpp"

#include "game/character/RolePartIcon.hpp"
#include "game/data/DressConfig.hpp"
#include "game/data/LanguageConfig.hpp"
#include "game/data/RoleBodyData.hpp"
#include "game/data/RoleEditData.hpp"
#include "game/data/Storage.hpp"
#include "game/shell/Global.hpp"
#include "game/widgets/PromptBoxView.hpp"

#include <memory>

const std::map<std::string, ScreenFixtureMaker>& ScreenFixtures() {
    static const std::map<std::string, ScreenFixtureMaker> fixtures = {
        {PromptBoxView::kClassName,
         [] {
             // The character delete question, as the card list asks it.
             auto d = std::make_shared<PromptBoxViewData>();
             d->Content = LanguageConfig::GetTextOrEmpty("10085");
             d->btn1Text = LanguageConfig::GetTextOrEmpty("10038");
             d->btn1Color = popBtnColorType::blue;
             d->btn2Text = LanguageConfig::GetTextOrEmpty("10037");
             d->btn2Color = popBtnColorType::red;
             return ViewDataPtr(d);
         }},
        {"RoleEdit",
         [] {
             auto d = std::make_shared<RoleEditData>();
             // The ID comes from a Storage call made at opening, so the store must be open by
             // then.
             d->ID = Storage::AddRoleEditData();
             return ViewDataPtr(d);
         }},
        {"RoleBody",
         [] {
             auto d = std::make_shared<RoleBodyData>();
             d->scale = 0.9f;
             return ViewDataPtr(d);
         }},
        {"RolePartIcon",
         [] {
             const DressConfig* dress = Global::GetData<DressConfig>();
             // Takes the ID of the first row of the dress table, or 0 when the table is absent or
             // empty.
             const std::int32_t id = dress && !dress->data_cache.empty() ? dress->data_cache.front().ID : 0;
             return ViewDataPtr(std::make_shared<RolePartIconData>(id));
         }},
    };
    return fixtures;
}

ViewDataPtr ScreenFixtureFor(const std::string& className) {
    auto it = ScreenFixtures().find(className);
    // ScreenFixtures returns the same static map each time, so comparing with its end is valid.
    return it == ScreenFixtures().end() ? nullptr : it->second();
}
