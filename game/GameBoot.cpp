/*
 * Boots the game in a fixed order: data folder, save store, component registration, then the root
 * template. GameBoot only takes the data folder from the app's options and hands over to
 * GameBootScene, which logs a failed step and carries on.
 */
#include "game/GameBoot.hpp"

#include "engine/app/App.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/io/Files.hpp"
#include "engine/io/Prefs.hpp"
#include "engine/template/ComponentFactory.hpp"
#include "engine/template/Template.hpp"
#include "game/ads/AdsComponents.hpp"
#include "game/character/CharacterComponents.hpp"
#include "game/dressup/DressupComponents.hpp"
#include "game/home/HomeComponents.hpp"
#include "game/photo/PhotoComponents.hpp"
#include "game/shell/GameHub.hpp"
#include "game/shell/ShellComponents.hpp"
#include "game/widgets/WidgetsComponents.hpp"

#include <iterator>

namespace {
// The error text in GameBootScene spells this name out again, so change both together.
constexpr const char* kRootTemplate = "GameHub";
constexpr const char* kPrefsFile = "prefs.db";
}  // namespace

void RegisterGameComponents(eng::ComponentFactory& factory) {
    RegisterShellComponents(factory);
    RegisterCharacterComponents(factory);
    RegisterDressupComponents(factory);
    RegisterWidgetsComponents(factory);
    RegisterAdsComponents(factory);
    RegisterHomeComponents(factory);
    RegisterPhotoComponents(factory);
}

void GameBootScene(eng::Scene& scene, const std::string& dataDir) {
    // Must come before PathOf, which resolves the save file against the data folder.
    if (!dataDir.empty()) eng::Files::SetDataFolder(dataDir);
    // A store that is already open is kept, so a second boot does not reopen it.
    if (!eng::Prefs::IsOpen()) {
        // On failure the store still answers for this run, from memory (Prefs logs why).
        std::string path = eng::Files::PathOf(kPrefsFile);
        if (path.empty() || !eng::Prefs::Open(path))
            eng::Log::Error("GameBoot", "the save store is not on disk; progress of this run will not be kept");
    }
    // The template is built from registered components, so registration has to come before
    // InstantiateUnder.
    RegisterGameComponents(eng::ComponentFactory::Instance());
    if (!eng::Templates::InstantiateUnder(kRootTemplate, scene.root()))
        eng::Log::Error("GameBoot", "the scene root template layouts/GameHub.json could not be built");
}

std::vector<std::string> GameFirstTemplates() {
    // Each screen is built from the template of its name.
    return {std::begin(GameHub::kStartScreens), std::end(GameHub::kStartScreens)};
}

void GameBoot(eng::Scene& scene, eng::App& app) { GameBootScene(scene, app.options().dataDir); }
