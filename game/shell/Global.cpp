/*
 * Supplies the download prefix and restores the global settings to their launch values.
 */
#include "game/shell/Global.hpp"

#include "engine/render/Resources.hpp"

std::string Global::RemoteBaseUrl() {
    if (!ResBaseUrl.empty()) return ResBaseUrl;
    return "file://" + eng::Resources::Root() + "/remote/";
}

// The values repeat the initialisers in the header, so change both together. Clearing config_datas
// destroys the tables, which leaves pointers obtained from GetData dangling; the services are only
// unlinked.
void Global::Reset() {
    LocalIP = "127.0.0.1";
    LocalPort = 5526;
    BGColor = eng::Color{0, 0, 0, 0.6f};
    ScreenSize = eng::Vec2{1080, 1920};
    HUB = nullptr;
    VM = nullptr;
    T = nullptr;
    A = nullptr;
    AD = nullptr;
    AJ = nullptr;
    config_datas.clear();
    max_photo_bar_count = 15;
    max_fight_wait_time = 180;
    ResBaseUrl.clear();
    ResPath_Common = "Assets/Module/Common/Resources/";
    ResPath_Head = "Head";
    ResPath_Online_RoleModel = "RoleModel";
    ResPath_Online_ItemPath = "Assets/Module/OnlineRewardView/Resources/RoleModel/";
    local_head_icon_num = 19;
    rand_max_count = 3;
    langID = LangID::简体中文;
}
