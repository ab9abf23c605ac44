#pragma once
#include <string>
#include <vector>

namespace eng {
class Scene;
class App;
class ComponentFactory;
}  // namespace eng

/// Builds the game's scene: opens the save store in the app's data folder, registers the game's
/// template components and puts the scene root (layouts/GameHub.json, carrying GameHub) into the
/// scene. GameHub takes it from there on the first frame.
void GameBoot(eng::Scene& scene, eng::App& app);
/// The same for a host without an App (tests): `dataDir` empty keeps the folder already set.
void GameBootScene(eng::Scene& scene, const std::string& dataDir);

/// The templates of the screens the game opens at start-up (GameHub's first screens), whose
/// pictures the app may decode while it starts.
std::vector<std::string> GameFirstTemplates();

/// Registers every game component with the template factory (each subsystem's registration).
void RegisterGameComponents(eng::ComponentFactory& factory);
