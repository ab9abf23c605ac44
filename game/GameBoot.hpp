#pragma once

namespace eng {
class Scene;
class App;
class ComponentFactory;
}  // namespace eng

/// Builds the game's scene: the scene root template and its start-up component.
void GameBoot(eng::Scene& scene, eng::App& app);

/// Registers every game component with the template factory (each subsystem's registration).
void RegisterGameComponents(eng::ComponentFactory& factory);
