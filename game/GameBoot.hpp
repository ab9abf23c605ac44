#pragma once

namespace eng {
class Scene;
class App;
}  // namespace eng

/// Builds the game's scene: the scene root template and its start-up component.
void GameBoot(eng::Scene& scene, eng::App& app);
