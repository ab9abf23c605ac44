#pragma once
#include "engine/core/Math.hpp"
#include "game/data/DataTableBase.hpp"
#include "game/data/LangID.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

class GameHub;
class ViewManager;
class TextTool;
class AudioView;
class AdvertView;
class AdJustManager;

/// Game-wide settings, the long-lived services and the loaded data tables. The service pointers are
/// not owned: each service publishes itself and lives as long as the scene.
class Global final {
public:
    Global() = delete;

    static inline std::string LocalIP = "127.0.0.1";
    static inline std::int32_t LocalPort = 5526;
    static inline eng::Color BGColor{0, 0, 0, 0.6f};
    static inline eng::Vec2 ScreenSize{1080, 1920};
    static inline GameHub* HUB = nullptr;
    static inline ViewManager* VM = nullptr;
    static inline TextTool* T = nullptr;
    static inline AudioView* A = nullptr;
    static inline AdvertView* AD = nullptr;
    static inline AdJustManager* AJ = nullptr;
    /// The loaded tables, appended once per launch by the loading screen.
    static inline std::vector<std::unique_ptr<DataTableBase>> config_datas;
    static inline std::int32_t max_photo_bar_count = 15;
    static inline std::int32_t max_fight_wait_time = 180;
    /// Prefix of every remote picture download. Empty means the packed remote folder (a file://
    /// URL), so a fresh machine runs offline; a deployment sets an http(s) server here.
    static inline std::string ResBaseUrl;
    static inline std::string ResPath_Common = "Assets/Module/Common/Resources/";
    static inline std::string ResPath_Head = "Head";
    static inline std::string ResPath_Online_RoleModel = "RoleModel";
    static inline std::string ResPath_Online_ItemPath = "Assets/Module/OnlineRewardView/Resources/RoleModel/";
    static inline std::int32_t local_head_icon_num = 19;
    static inline std::int32_t rand_max_count = 3;
    static inline LangID langID = LangID::简体中文;

    /// The first loaded table whose run-time type is exactly T; null when none is loaded.
    template <class T>
    static T* GetData() {
        for (const auto& entry : config_datas) {
            if (!entry) continue;
            const auto& table = *entry;
            if (typeid(table) == typeid(T)) return static_cast<T*>(entry.get());
        }
        return nullptr;
    }

    /// `ResBaseUrl`, or the packed remote folder as a file:// URL (ending in "/") when it is empty.
    static std::string RemoteBaseUrl();

    /// Every field back to its launch value, tables dropped (test fixtures).
    static void Reset();
};
